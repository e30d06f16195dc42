/*
 * A table row view: a content view holding a text label, detail label and image view made on first
 * access, plus optional background, selected background, accessory, editing control, reorder grip,
 * delete confirmation button and separator around it. Every change of state ends in layoutCell,
 * which places the right-hand view first, then the editing control at the left, then the content
 * view between them, and layoutContent then sets the labels inside by cell style. Selection and
 * highlight both feed updateSelectionLook, which makes a gradient background when none exists and
 * fades it in or out. Taps on the accessory, editing control and confirmation button are sent on
 * as signals that carry the cell.
 */
#include "platform/ui/tables/TableViewCell.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/tables/OwnedSubview.h"
#include "platform/ui/tables/TableCellDeleteConfirmationButton.h"
#include "platform/ui/tables/TableCellEditingControl.h"
#include "platform/ui/tables/TableCellReorderControl.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <algorithm>

namespace ui {

namespace {

// Gap at each side of the content, between image and text, and between the rightmost view and the
// cell's edge.
constexpr qreal kMargin = 10.0;
// Fixed width of the Value2 main label; its detail label starts 6 points after it.
constexpr qreal kValue2LabelWidth = 67.0;
constexpr double kSelectionFade = 0.3;

// The Gray style gets a gray gradient and any other style a blue one; None never gets here because
// updateSelectionLook only calls this when a selection look is wanted.
View *makeSelectionBackground(TableViewCellSelectionStyle style)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // ObjectMode makes (0,0)-(0,1) mean the view's own top and bottom, so the gradient spans the
    // full height whatever size the view gets.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    if (style == TableViewCellSelectionStyle::Gray) {
        gradient.setColorAt(0, QColor(186, 186, 186));
        gradient.setColorAt(1, QColor(140, 140, 140));
    } else {
        gradient.setColorAt(0, QColor(5, 140, 245));
        gradient.setColorAt(1, QColor(1, 93, 230));
    }
    auto *view = new View;
    view->setBackgroundColor(QBrush(gradient));
    // The background lies under the content and controls and must not take their touches.
    view->setUserInteractionEnabled(false);
    return view;
}

// Height of one line in the label's font, or 0 without a label, so a Subtitle cell with only one
// label still centers it.
qreal lineHeight(const Label *label)
{
    return label ? QFontMetricsF(label->font()).height() : 0;
}

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier)
    : View(QRectF(0, 0, 320, 44)), m_style(style), m_reuseIdentifier(reuseIdentifier), m_contentView(new View)
{
    addSubview(m_contentView);
    // Placed at once so the content view has a frame before the first layout pass.
    layoutCell();
}

TableViewCell::~TableViewCell() = default;

// The detail flag picks the second label's font, color and alignment for the cell style.
Label *TableViewCell::makeLabel(bool detail)
{
    auto *label = new Label;
    label->setHighlightedTextColor(Qt::white);
    switch (m_style) {
    case TableViewCellStyle::Default:
        label->setFont(Font::boldSystemFont(20));
        break;
    case TableViewCellStyle::Value1:
        label->setFont(detail ? Font::systemFont(17) : Font::boldSystemFont(17));
        if (detail) {
            label->setTextColor(QColor(56, 84, 135));
            label->setTextAlignment(Qt::AlignRight);
        }
        break;
    case TableViewCellStyle::Value2:
        label->setFont(detail ? Font::boldSystemFont(15) : Font::boldSystemFont(12));
        if (!detail) {
            label->setTextColor(QColor(82, 102, 145));
            label->setTextAlignment(Qt::AlignRight);
        }
        break;
    case TableViewCellStyle::Subtitle:
        label->setFont(detail ? Font::systemFont(14) : Font::boldSystemFont(18));
        if (detail)
            label->setTextColor(QColor(128, 128, 128));
        break;
    }
    // A label made while the cell is already selected or highlighted starts highlighted too,
    // rather than waiting for the next selection change.
    label->setHighlighted(m_selectionStyle != TableViewCellSelectionStyle::None && (m_selected || m_highlighted));
    m_contentView->addSubview(label);
    setNeedsLayout();
    return label;
}

Label *TableViewCell::textLabel()
{
    if (!m_textLabel)
        m_textLabel = makeLabel(false);
    // Marks layout on every call, so changes made through the returned label get placed.
    setNeedsLayout();
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    // Default style cells have no detail label at all.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel)
        m_detailTextLabel = makeLabel(true);
    setNeedsLayout();
    return m_detailTextLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView;
        m_contentView->addSubview(m_imageView);
    }
    setNeedsLayout();
    return m_imageView;
}

void TableViewCell::setBackgroundView(View *view)
{
    // Sent to the back so it lies behind everything, including the selected background.
    replaceOwnedSubview(*this, m_backgroundView, view);
    if (view)
        sendSubviewToBack(view);
    layoutCell();
}

void TableViewCell::setSelectedBackgroundView(View *view)
{
    placeSelectedBackground(view);
    // Clearing the flag keeps a style change from replacing this view; passing null lets
    // updateSelectionLook make a standard one again if the cell is selected.
    m_madeSelectedBackground = false;
    updateSelectionLook(false);
}

void TableViewCell::placeSelectedBackground(View *view)
{
    replaceOwnedSubview(*this, m_selectedBackgroundView, view);
    // Stacking from the bottom is background view, selected background, then the rest.
    if (view) {
        if (m_backgroundView)
            insertSubviewAbove(view, m_backgroundView);
        else
            sendSubviewToBack(view);
    }
    layoutCell();
}

void TableViewCell::prepareForReuse()
{
    // Editing state, labels and image stay; only the transient states are reset, without
    // animation.
    setHighlighted(false);
    setSelected(false);
    setShowingDeleteConfirmation(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    m_highlighted = highlighted;
    updateSelectionLook(animated);
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    // Leaving editing drops the confirmation flag; updateEditingControls then hides its button.
    if (!editing)
        m_showingDeleteConfirmation = false;
    updateEditingControls();
    if (animated)
        ViewAnimation::animate({}, [this] { layoutCell(); });
    else
        layoutCell();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    if (m_selectionStyle == style)
        return;
    m_selectionStyle = style;
    // A background made for the old style gives way to one of the new.
    if (m_madeSelectedBackground)
        placeSelectedBackground(nullptr);
    updateSelectionLook(false);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (m_accessoryType == type)
        return;
    m_accessoryType = type;
    // A new standard accessory is built for each type change; its tap goes out as
    // accessoryButtonTapped.
    if (m_standardAccessory) {
        m_standardAccessory->removeFromSuperview();
        m_standardAccessory->deleteLater();
    }
    if (type != TableViewCellAccessoryType::None) {
        m_standardAccessory = new TableCellAccessoryView(type);
        m_standardAccessory->addTarget(ControlEvent::TouchUpInside, this,
                                       [this](Control *) { emit accessoryButtonTapped(this); });
        insertSubviewAbove(m_standardAccessory, m_contentView);
    }
    layoutCell();
    // So a new accessory starts inverted if the cell is selected.
    updateSelectionLook(false);
}

void TableViewCell::setAccessoryView(View *view)
{
    replaceOwnedSubview(*this, m_accessoryView, view);
    // A custom accessory wins over the standard one; see shownAccessory.
    if (view)
        insertSubviewAbove(view, m_contentView);
    layoutCell();
}

View *TableViewCell::shownAccessory() const
{
    if (m_accessoryView)
        return m_accessoryView;
    return m_standardAccessory;
}

void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorderControl = shows;
    updateEditingControls();
    layoutCell();
}

void TableViewCell::setMovable(bool movable)
{
    if (m_movable == movable)
        return;
    m_movable = movable;
    updateEditingControls();
    layoutCell();
}

void TableViewCell::setShowingDeleteConfirmation(bool showing, const QString &title)
{
    // A confirmation can only show while editing with the Delete style.
    showing = showing && showsEditingControl();
    const bool sameButton = m_deleteConfirmation && m_deleteConfirmation->title() == title;
    // Returns early when nothing changes: same state and either hidden or the same title. Showing
    // "Delete" and then asking for "Remove" replaces the button; hiding deletes it.
    if (showing == m_showingDeleteConfirmation && (!showing || sameButton))
        return;
    m_showingDeleteConfirmation = showing;
    if (m_deleteConfirmation && !(showing && sameButton)) {
        m_deleteConfirmation->removeFromSuperview();
        m_deleteConfirmation->deleteLater();
        m_deleteConfirmation = nullptr;
    }
    if (showing && !m_deleteConfirmation) {
        m_deleteConfirmation = new TableCellDeleteConfirmationButton(title);
        m_deleteConfirmation->addTarget(ControlEvent::TouchUpInside, this,
                                        [this](Control *) { emit deleteConfirmationTapped(this); });
        addSubview(m_deleteConfirmation);
    }
    updateEditingControls();
    layoutCell();
}

void TableViewCell::setGroupedInset(qreal inset)
{
    if (m_groupedInset == inset)
        return;
    m_groupedInset = inset;
    layoutCell();
}

TableCellEditingControl *TableViewCell::editingControl() const
{
    // These return null while their control is hidden, so callers only get what is on screen.
    return showsEditingControl() ? m_editingControl.data() : nullptr;
}

TableCellReorderControl *TableViewCell::reorderControl() const
{
    return showsReorderControlNow() ? m_reorderControl.data() : nullptr;
}

TableCellDeleteConfirmationButton *TableViewCell::deleteConfirmationButton() const
{
    return m_showingDeleteConfirmation ? m_deleteConfirmation.data() : nullptr;
}

bool TableViewCell::showsEditingControl() const
{
    return m_editing && m_editingStyle == TableViewCellEditingStyle::Delete;
}

bool TableViewCell::showsReorderControlNow() const
{
    // The grip gives way while a confirmation shows, since both sit at the right edge.
    return m_editing && m_showsReorderControl && m_movable && !m_showingDeleteConfirmation;
}

// The editing control and grip are made the first time they are needed and afterwards only hidden
// or shown.
void TableViewCell::updateEditingControls()
{
    if (showsEditingControl() && !m_editingControl) {
        m_editingControl = new TableCellEditingControl;
        m_editingControl->addTarget(ControlEvent::TouchUpInside, this,
                                    [this](Control *) { emit editingControlTapped(this); });
        addSubview(m_editingControl);
    }
    if (m_editingControl) {
        m_editingControl->setViewHidden(!showsEditingControl());
        m_editingControl->setConfirming(m_showingDeleteConfirmation);
    }
    if (showsReorderControlNow() && !m_reorderControl) {
        m_reorderControl = new TableCellReorderControl;
        addSubview(m_reorderControl);
    }
    if (m_reorderControl)
        m_reorderControl->setViewHidden(!showsReorderControlNow());
    if (m_deleteConfirmation)
        m_deleteConfirmation->setViewHidden(!m_showingDeleteConfirmation);
}

View *TableViewCell::rightView() const
{
    // Order of precedence for the right edge: confirmation, then grip, then accessory.
    if (TableCellDeleteConfirmationButton *confirmation = deleteConfirmationButton())
        return confirmation;
    if (TableCellReorderControl *grip = reorderControl())
        return grip;
    return shownAccessory();
}

void TableViewCell::setFrame(const QRectF &frame)
{
    View::setFrame(frame);
    // Emitted after every frame change.
    emit frameChanged(this);
}

void TableViewCell::setShouldIndentWhileEditing(bool indent)
{
    m_indentWhileEditing = indent;
    layoutCell();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style)
{
    m_editingStyle = style;
    // Only the Delete style may show a confirmation.
    if (style != TableViewCellEditingStyle::Delete)
        m_showingDeleteConfirmation = false;
    updateEditingControls();
    layoutCell();
}

void TableViewCell::setIndentationLevel(int level)
{
    m_indentationLevel = level;
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(qreal width)
{
    m_indentationWidth = width;
    setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const QColor &color)
{
    const bool shown = style == TableViewCellSeparatorStyle::SingleLine;
    // Made on the first SingleLine request; afterwards other styles just hide it.
    if (shown && !m_separator) {
        m_separator = new View;
        m_separator->setUserInteractionEnabled(false);
        addSubview(m_separator);
    }
    if (m_separator) {
        m_separator->setViewHidden(!shown);
        m_separator->setBackgroundColor(color);
    }
    layoutCell();
}

void TableViewCell::boundsSizeChanged(const QSizeF &oldSize)
{
    View::boundsSizeChanged(oldSize);
    layoutCell();
}

void TableViewCell::layoutSubviews()
{
    layoutCell();
}

void TableViewCell::layoutCell()
{
    const QSizeF size = bounds().size();
    // With a shown separator the selected background and content stop one point short, e.g. a
    // 44-high cell gives them height 43 above the line.
    const qreal line = m_separator && !m_separator->isViewHidden() ? 1.0 : 0.0;
    const qreal height = std::max<qreal>(0, size.height() - line);
    if (m_backgroundView)
        m_backgroundView->setFrame(QRectF(QPointF(), size));
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(QRectF(0, 0, size.width(), height));
    View *rightmost = rightView();
    // Of the accessory views and grip, only the one chosen by rightView stays visible; the
    // confirmation's visibility comes from updateEditingControls.
    for (View *candidate : {static_cast<View *>(m_standardAccessory.data()), m_accessoryView.data(),
                            static_cast<View *>(m_reorderControl.data())})
        if (candidate)
            candidate->setViewHidden(candidate != rightmost);
    // Example: width 320, inset 10, a 20-wide accessory: right starts at 310, the accessory's x is
    // 280, and right becomes 280 for the content view.
    qreal right = size.width() - m_groupedInset;
    if (rightmost) {
        // The grip sits at the very edge; everything else keeps the margin.
        const qreal margin = rightmost == m_reorderControl ? 0 : kMargin;
        const QSizeF a = rightmost->bounds().size();
        rightmost->setFrame(QRectF(QPointF(right - margin - a.width(), (height - a.height()) / 2), a));
        right -= margin + a.width();
    }
    if (m_editingControl) {
        const QSizeF c = m_editingControl->bounds().size();
        // Centered in a kEditingIndent-wide column just inside the left inset.
        m_editingControl->setFrame(
            QRectF(QPointF(m_groupedInset + (kEditingIndent - c.width()) / 2, (height - c.height()) / 2), c));
    }
    // The content only moves right while editing, when indenting is on and the style is not None.
    const bool indented = m_editing && m_indentWhileEditing && m_editingStyle != TableViewCellEditingStyle::None;
    const qreal left = m_groupedInset + (indented ? kEditingIndent : 0);
    m_contentView->setFrame(QRectF(left, 0, std::max<qreal>(0, right - left), height));
    if (m_separator)
        m_separator->setFrame(QRectF(0, size.height() - 1, size.width(), 1));
    layoutContent();
}

void TableViewCell::layoutContent()
{
    const QSizeF size = m_contentView->bounds().size();
    // Example: indentation level 1, width 10 and a 30-wide image: x starts at 20 and the labels
    // start at 60; in a 280-wide content view they get 210.
    qreal x = kMargin + m_indentationLevel * m_indentationWidth;
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF image = m_imageView->image().size();
        m_imageView->setFrame(QRectF(QPointF(x, (size.height() - image.height()) / 2), image));
        x += image.width() + kMargin;
    }
    const qreal width = std::max<qreal>(0, size.width() - x - kMargin);
    Label *text = m_textLabel, *detail = m_detailTextLabel;
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (text)
            text->setFrame(QRectF(x, 0, width, size.height()));
        break;
    case TableViewCellStyle::Subtitle: {
        const qreal textHeight = lineHeight(text), detailHeight = lineHeight(detail);
        // Text and detail are stacked and centered as a pair.
        const qreal top = (size.height() - textHeight - detailHeight) / 2;
        if (text)
            text->setFrame(QRectF(x, top, width, textHeight));
        if (detail)
            detail->setFrame(QRectF(x, top + textHeight, width, detailHeight));
        break;
    }
    case TableViewCellStyle::Value1: {
        // Example: width 200 and a detail fitting 80: the detail sits at x+120, the text gets 110.
        const qreal detailWidth = detail ? std::min(width, detail->sizeThatFits().width()) : 0;
        if (detail)
            detail->setFrame(QRectF(x + width - detailWidth, 0, detailWidth, size.height()));
        if (text)
            text->setFrame(QRectF(x, 0, std::max<qreal>(0, width - detailWidth - kMargin), size.height()));
        break;
    }
    case TableViewCellStyle::Value2:
        if (text)
            text->setFrame(QRectF(x, 0, kValue2LabelWidth, size.height()));
        if (detail)
            detail->setFrame(QRectF(x + kValue2LabelWidth + 6, 0, std::max<qreal>(0, width - kValue2LabelWidth - 6),
                                    size.height()));
        break;
    }
}

void TableViewCell::updateSelectionLook(bool animated)
{
    // The background made here is kept when off, only faded to alpha 0.
    const bool on = m_selectionStyle != TableViewCellSelectionStyle::None && (m_selected || m_highlighted);
    if (on && !m_selectedBackgroundView) {
        placeSelectedBackground(makeSelectionBackground(m_selectionStyle));
        m_madeSelectedBackground = true;
    }
    if (View *background = m_selectedBackgroundView) {
        if (animated) {
            ViewAnimation::animate({kSelectionFade, 0, Curve::EaseInOut}, [background, on] { background->setAlpha(on ? 1 : 0); });
        } else {
            // A fade still running would otherwise finish at the old alpha.
            background->layer().removeAnimationForKey(QStringLiteral("opacity"));
            background->setAlpha(on ? 1 : 0);
        }
    }
    // Labels, image and standard accessory follow the same state; a custom accessory view is left
    // alone.
    for (Label *label : {m_textLabel.data(), m_detailTextLabel.data()})
        if (label)
            label->setHighlighted(on);
    if (m_imageView)
        m_imageView->setHighlighted(on);
    if (m_standardAccessory)
        m_standardAccessory->setInverted(on);
}

} // namespace ui
