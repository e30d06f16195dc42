/*
 * Builds the form row: a plain text field and a bold, shrink-to-fit name label in the content
 * view, laid out from the name width and the margin. The cell is the field's delegate and turns
 * each field callback into the matching call on its own delegate, allowing everything when no
 * delegate is set. Text changes arrive through the notification center, observed for this field
 * only.
 */
#include "appearance/forms/GREditableTableViewCell.h"

#include "platform/ui/drawing/Font.h"

GREditableTableViewCell::GREditableTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier), m_textField(new ui::TextField),
      m_nameLabel(new ui::Label(QRectF(0, 0, 100, 44)))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);

    m_textField->setDelegate(this);
    m_textField->setTextColor(Qt::black);
    m_textField->setFont(ui::Font::systemFont(16));
    m_textField->setAutocorrects(false);
    m_textField->setKeyboardType(ui::KeyboardType::ASCIICapable);
    m_textField->setAutocapitalizationType(ui::TextAutocapitalization::None);
    m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_textField->setClearButtonMode(ui::TextFieldViewMode::Never);
    contentView()->addSubview(m_textField);

    m_nameLabel->setTextColor(Qt::black);
    m_nameLabel->setHighlightedTextColor(Qt::black);
    m_nameLabel->setFont(ui::Font::boldSystemFont(17));
    m_nameLabel->setAdjustsFontSizeToFitWidth(true);
    m_nameLabel->setMinimumFontSize(10);
    m_nameLabel->setTextAlignment(Qt::AlignHCenter);
    contentView()->addSubview(m_nameLabel);

    // Only this row's field: a change in another form's field is not this row's business.
    m_changes = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), m_textField,
        [this](const foundation::Notification &) {
            // Change notifications reach this row's delegate even when a form has made itself the
            // field's delegate, because they do not pass through the field's delegate.
            if (m_delegate)
                m_delegate->cellDidChangeCharacters(this);
        });
}

GREditableTableViewCell::~GREditableTableViewCell()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_changes);
    // A form that took over as the field's delegate keeps that role; the field's delegate is
    // cleared only while it still points at this cell.
    if (m_textField && m_textField->delegate() == this)
        m_textField->setDelegate(nullptr);
}

void GREditableTableViewCell::setMarginLabelText(qreal margin)
{
    m_marginLabelText = margin;
    setNeedsLayout();
}

void GREditableTableViewCell::setSizeOfNameLabel(qreal size)
{
    m_sizeOfNameLabel = size;
    setNeedsLayout();
}

void GREditableTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Keeps the label's highlight in step with selection; its highlighted colour is also black, so
    // the label looks the same either way.
    m_nameLabel->setHighlighted(selected);
}

void GREditableTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    m_nameLabel->setFrame(QRectF(area.x() + 8, area.y() + 8, m_sizeOfNameLabel, 30));
    // With the defaults (name 85, margin 8) in a 320-wide content view, the label sits at x 8 and
    // is 85 wide, and the field starts at x 93, is 227 wide and sits at y 14.
    const qreal x = m_sizeOfNameLabel + m_marginLabelText;
    m_textField->setFrame(QRectF(area.x() + x, area.y() + 14, area.width() - x, 22));
}

bool GREditableTableViewCell::textFieldShouldBeginEditing(ui::TextField *)
{
    return !m_delegate || m_delegate->cellShouldBeginEditing(this);
}

bool GREditableTableViewCell::textFieldShouldEndEditing(ui::TextField *)
{
    return !m_delegate || m_delegate->cellShouldEndEditing(this);
}

void GREditableTableViewCell::textFieldDidEndEditing(ui::TextField *)
{
    if (m_delegate)
        m_delegate->cellDidEndEditing(this);
}

bool GREditableTableViewCell::textFieldShouldChangeCharactersInRange(ui::TextField *, const ui::TextRange &range,
                                                                     const QString &text)
{
    // The delegate takes the replacement text before the range, the reverse of the field's order.
    return !m_delegate || m_delegate->cellShouldChangeCharactersInRange(this, text, range);
}

bool GREditableTableViewCell::textFieldShouldReturn(ui::TextField *)
{
    return !m_delegate || m_delegate->cellShouldReturn(this);
}
