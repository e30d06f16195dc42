/*
 * Creates settings rows from specifiers and gives them a shared layout, value keeping and
 * selection look. cellFromConfiguration picks a subclass by "Type", or a registered class for
 * "Custom". The protected constructor builds the bold title and, optionally, a right-aligned value
 * label. layoutSubviews places the title at the left and the value view at the right, using the
 * frames kept by cellDidInit. setValue records changes into the shared pending-changes object once
 * a first value is held. setSelected and setHighlighted act only when takesSelection is true, and
 * then recolour the labels.
 */
#include "settings/form/SettingsCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Assert.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/Label.h"
#include "settings/form/ChildPaneCell.h"
#include "settings/form/GRSettingsLook.h"
#include "settings/form/GRTitleCell.h"
#include "settings/form/MultiValueCell.h"
#include "settings/form/NumberCell.h"
#include "settings/form/SliderCell.h"
#include "settings/form/TextfieldCell.h"
#include "settings/form/TimeIntervalCell.h"
#include "settings/form/TitleValueCell.h"
#include "settings/form/ToggleSwitchCell.h"

#include <cmath>
#include <functional>

namespace {

const QString TypeKey = QStringLiteral("Type");
const QString CustomType = QStringLiteral("Custom");
const QString CustomCellKey = QStringLiteral("CustomCell");
const QString AccountTitleType = QStringLiteral("PSGRAccountTitleSpecifier");
const QString AccountTitleCellClass = QStringLiteral("GRAccountTitleCell");

using CellMaker = std::function<SettingsCell *(const QString &)>;

template <typename Cell>
CellMaker maker()
{
    // Each maker returns a new cell that the caller then owns.
    return [](const QString &identifier) { return new Cell(identifier); };
}

// The row classes by type, in the order they are tested.
const QList<std::pair<QString, CellMaker>> &cellTypes()
{
    // Built once, on first use. Names compare exactly and the first match wins.
    static const QList<std::pair<QString, CellMaker>> types = {
        {QStringLiteral("PSTextFieldSpecifier"), maker<TextfieldCell>()},
        {QStringLiteral("Integer"), maker<NumberCell>()},
        {QStringLiteral("PSSliderSpecifier"), maker<SliderCell>()},
        {QStringLiteral("PSGRTitleSpecifier"), maker<GRTitleCell>()},
        {AccountTitleType,
         [](const QString &identifier) {
             // The account title row is made through the registry by class name; if the registry
             // gives no cell, the unknown-type failure below reports it.
             return SettingsCellRegistry::shared().create(AccountTitleCellClass, identifier).release();
         }},
        {QStringLiteral("TimeInterval"), maker<TimeIntervalCell>()},
        {QStringLiteral("PSToggleSwitchSpecifier"), maker<ToggleSwitchCell>()},
        {QStringLiteral("PSMultiValueSpecifier"), maker<MultiValueCell>()},
        {QStringLiteral("PSChildPaneSpecifier"), maker<ChildPaneCell>()},
        {QStringLiteral("PSTitleValueSpecifier"), maker<TitleValueCell>()},
    };
    return types;
}

// Reports the message as an assertion with this file and line, and is declared not to return.
[[noreturn]] void failWith(const QString &message)
{
    foundation::assertionFailed(message.toUtf8().constData(), __FILE__, __LINE__);
}

} // namespace

// Construction

SettingsCell::SettingsCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
}

// Title-and-value rows get a right-aligned label as their value view, which subclasses may replace
// through setValueView.
SettingsCell::SettingsCell(const QString &reuseIdentifier, Parts parts) : SettingsCell(reuseIdentifier)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_titlelabel = new ui::Label;
    m_titlelabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titlelabel->setFont(ui::Font::boldSystemFont(17));
    m_titlelabel->setShadowColor(theme.settingShadowTextColor());
    m_titlelabel->setShadowOffset(theme.settingTextShadowSize());
    m_titlelabel->setBackgroundColor(Qt::transparent);
    m_titlelabel->setLineBreakMode(Qt::ElideMiddle);
    m_titlelabel->setTextColor(GRSettingsLook::titleColor());
    contentView()->addSubview(m_titlelabel);
    // The label colours are read here and refreshed on each layout through updateTextColors.
    setBackgroundColor(GRSettingsLook::rowBackground());
    if (parts == Parts::TitleAndValueLabel) {
        m_valuelabel = new ui::Label;
        m_valuelabel->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
        m_valuelabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_valuelabel->setTextColor(GRSettingsLook::valueColor());
        m_valuelabel->setFont(ui::Font::systemFont(17));
        m_valuelabel->setBackgroundColor(Qt::transparent);
        setValueView(m_valuelabel);
    }
}

SettingsCell::~SettingsCell() = default;

QString SettingsCell::reuseIdentifierFor(const QVariantMap &specifier)
{
    const QString type = specifier.value(TypeKey).toString();
    // For "Custom" the identifier is the class name, so different custom classes never share reuse
    // identifiers.
    return type == CustomType ? specifier.value(CustomCellKey).toString() : type;
}

SettingsCell *SettingsCell::cellFromConfiguration(const QVariantMap &specifier)
{
    return cellFromConfiguration(specifier, reuseIdentifierFor(specifier));
}

SettingsCell *SettingsCell::cellFromConfiguration(const QVariantMap &specifier, const QString &reuseIdentifier)
{
    const QString type = specifier.value(TypeKey).toString();
    SettingsCell *cell = nullptr;
    // A custom class's cell is returned as made, without the title erasure applied below.
    if (type == CustomType) {
        const QString className = specifier.value(CustomCellKey).toString();
        cell = SettingsCellRegistry::shared().create(className, reuseIdentifier).release();
        if (!cell)
            failWith(QStringLiteral("unknown custom cell class: %1").arg(className));
        return cell;
    }
    // An unknown type leaves cell null and fails, and so does a matching maker that returns null.
    for (const auto &[name, make] : cellTypes()) {
        if (name == type) {
            cell = make(reuseIdentifier);
            break;
        }
    }
    if (!cell)
        failWith(QStringLiteral("unknown settings type: %1").arg(type));
    // A text field or a slider without a title uses the whole width.
    if ((qobject_cast<TextfieldCell *>(cell) || qobject_cast<SliderCell *>(cell))
        && GRSettingsLook::text(specifier, QStringLiteral("Title")).isEmpty())
        cell->eraseTitleLabel();
    return cell;
}

// Specifier and value

void SettingsCell::setConfiguration(const QVariantMap &configuration)
{
    // The configuration is stored before the title is set, so subclasses calling this first can
    // read it through configuration().
    m_configuration = configuration;
    if (m_titlelabel)
        m_titlelabel->setText(GRSettingsLook::text(configuration, QStringLiteral("Title")));
}

void SettingsCell::setValue(const QVariant &value)
{
    // The first value after construction or prepareForReuse is not recorded, so filling a row from
    // stored settings is not a change. Every later value is recorded under "Key".
    if (!value.isValid())
        failWith(QStringLiteral("newvalue = nil"));
    if (m_value.isValid() && m_changedsettings)
        m_changedsettings->record(specifierString(QStringLiteral("Key")), value);
    m_value = value;
    // A wider value than the one laid out would be cut short.
    setNeedsLayout();
}

void SettingsCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Clearing the value makes the next setValue count as the first again, so a reused row is not
    // recorded as changed when it is refilled.
    m_value = QVariant();
}

void SettingsCell::cellDidInit()
{
    // Runs after a subclass has made its views. A kept frame with zero width or zero height tells
    // layoutSubviews to choose that dimension itself.
    if (m_titlelabel)
        m_titleframe = m_titlelabel->frame();
    if (m_valueview)
        m_valueframe = m_valueview->frame();
}

void SettingsCell::eraseTitleLabel()
{
    // The QPointer becomes null after deletion, so every later check of m_titlelabel skips the
    // title.
    delete m_titlelabel.data();
}

void SettingsCell::resetTitleLabel() {}

void SettingsCell::setValueView(ui::View *view)
{
    // Setting the current view again does nothing. Otherwise the old view is deleted, and if it
    // was the value label, m_valuelabel is cleared so value-label code stops touching it.
    if (m_valueview == view)
        return;
    if (m_valueview && m_valueview != view) {
        if (m_valueview == m_valuelabel)
            m_valuelabel = nullptr;
        delete m_valueview.data();
    }
    m_valueview = view;
    if (view)
        contentView()->addSubview(view);
}

// Selection

bool SettingsCell::takesSelection() const
{
    // Rows without a disclosure indicator ignore selection unless a subclass overrides this, as
    // action rows do.
    return accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator;
}

void SettingsCell::setSelected(bool selected, bool animated)
{
    // The base call is skipped entirely, so the table's selection never changes such a row's state
    // or look.
    if (!takesSelection())
        return;
    ui::TableViewCell::setSelected(selected, animated);
    updateTextColors();
}

void SettingsCell::setHighlighted(bool highlighted, bool animated)
{
    if (!takesSelection())
        return;
    ui::TableViewCell::setHighlighted(highlighted, animated);
    updateTextColors();
}

void SettingsCell::updateTextColors()
{
    const bool lit = isSelected() || isHighlighted();
    if (m_titlelabel)
        m_titlelabel->setTextColor(lit ? QColor(Qt::white) : GRSettingsLook::titleColor());
    // Skipped once another view has replaced the value label.
    if (m_valuelabel && m_valueview == m_valuelabel)
        m_valuelabel->setTextColor(lit ? QColor(Qt::white) : GRSettingsLook::valueColor());
}

// Layout

qreal SettingsCell::textWidth(const ui::Label *label)
{
    // Whole points, rounded up as text is measured on the tablet: a width cut below the text's
    // own would shorten it.
    return std::ceil(ui::TextDrawing::sizeWithFont(label->text(), label->font()).width());
}

std::pair<qreal, qreal> SettingsCell::verticalPlacement(const QRectF &made, qreal height)
{
    if (made.height() == 0)
        return {made.top(), height};
    // A kept frame at top 0 is centred: height 24 in a row 44 high gives top (44 - 24) / 2 = 10. A
    // frame kept at top 11 stays at 11.
    return {made.top() == 0 ? (height - made.height()) / 2 : made.top(), made.height()};
}

void SettingsCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const QSizeF content = contentView()->bounds().size();
    const qreal W = content.width();
    const qreal H = content.height();
    // The right margin m is 3 points beside an accessory, 10 otherwise.
    const bool hasAccessory = accessoryType() != ui::TableViewCellAccessoryType::None || accessoryView();
    const qreal m = hasAccessory ? 3 : 10;
    const bool valueIsLabel = m_valueview && m_valueview == m_valuelabel;
    const bool valueIsField = m_valueview && qobject_cast<ui::TextField *>(m_valueview.data());
    updateTextColors();

    QRectF valueFrame;
    if (m_valueview) {
        const QRectF made = m_valueframe;
        qreal left;
        qreal width;
        // A value view made with zero width stretches from x 100 (10 when there is no title) to
        // the margin; with W 300 and m 10 that is 190 wide. Otherwise it keeps its made width,
        // right-aligned.
        if (made.width() == 0) {
            left = m_titlelabel ? 100 : 10;
            width = W - left - m;
        } else {
            width = made.width();
            left = W - m - width;
        }
        // A value label shrinks to its text, capped at the room, and stays right-aligned: text 60
        // wide with W 300 and m 10 gives left 230.
        if (valueIsLabel) {
            const qreal room = W - left - m;
            width = std::min(textWidth(m_valuelabel), room);
            left = W - m - width;
        }
        const auto [top, height] = verticalPlacement(made, H);
        // When the content is narrower than the left edge plus the margin, the width clamps to
        // zero.
        valueFrame = QRectF(left, top, std::max<qreal>(0, width), height);
    }

    if (m_titlelabel) {
        // The room is left of where the value stands after this layout, so the two never overlap.
        const qreal room = !m_valueview || valueIsField ? W - 2 * m - 6 : W - valueFrame.width() - 2 * m - 6;
        // Truncated to whole points, and made non-negative by taking the absolute value.
        const qreal titleWidth = std::fabs(std::trunc(std::min(textWidth(m_titlelabel), room)));
        // A text field starting within 18 points of the title's end is moved right and keeps its
        // width; a title 120 wide moves a field at 100 to 138.
        if (valueIsField && valueFrame.left() < titleWidth + 18)
            valueFrame.moveLeft(titleWidth + 18);
        // The title sits at x 10 and spans the full content height; only its top comes from the
        // kept frame.
        m_titlelabel->setFrame(QRectF(10, m_titleframe.top(), titleWidth, H));
        // Lets action rows reset their title text on each layout; the base version does nothing.
        resetTitleLabel();
    }
    if (m_valueview)
        m_valueview->setFrame(valueFrame);
}
