/*
 * Draws one row of a grouped info box itself. The row gets a fill inset by the margin, then the
 * top picture or a top line, the bottom picture or a bottom line, and side lines running between
 * them. Each setter redraws only when its value changes. Highlighting and selection both go
 * through showState, which recolours the text label and swaps the chevron; the fill and side-line
 * colours are read from the cell's state at draw time.
 */
#include "appearance/cells/GRiPadFeedInfoTableCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPainter>

namespace {

// The group's top and bottom pictures stretch between these caps.
constexpr int kImageLeftCap = 10;
constexpr int kUpImageTopCap = 10;

// A redraw is skipped when the value is unchanged; for the margin this is an exact floating-point
// comparison.
template <typename T>
void assignAndRedraw(ui::View &view, T &field, T value)
{
    if (field == value)
        return;
    field = value;
    view.setNeedsDisplay();
}

} // namespace

GRiPadFeedInfoTableCell::GRiPadFeedInfoTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
}

void GRiPadFeedInfoTableCell::setIsDrawTopLine(bool draw)
{
    assignAndRedraw(*this, m_drawTopLine, draw);
}

void GRiPadFeedInfoTableCell::setIsDrawBottomLine(bool draw)
{
    assignAndRedraw(*this, m_drawBottomLine, draw);
}

void GRiPadFeedInfoTableCell::setIsURLCell(bool urlCell)
{
    assignAndRedraw(*this, m_urlCell, urlCell);
}

void GRiPadFeedInfoTableCell::setSelectable(bool selectable)
{
    assignAndRedraw(*this, m_selectable, selectable);
}

void GRiPadFeedInfoTableCell::setMarginValue(qreal margin)
{
    assignAndRedraw(*this, m_marginValue, margin);
}

void GRiPadFeedInfoTableCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    showState(highlighted);
}

void GRiPadFeedInfoTableCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    showState(selected);
}

void GRiPadFeedInfoTableCell::showState(bool on)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    ui::Label *label = textLabel();
    // The text lights up only in a selectable row, so a lit row that is not selectable keeps the
    // normal colours.
    const bool lit = on && m_selectable;
    label->setTextColor(lit ? theme.feedInfoCellContentTextSelectColor() : theme.feedInfoCellContentTextColor());
    label->setShadowColor(lit ? theme.feedInfoCellContentTextSelectShadowColor()
                              : theme.feedInfoCellContentTexShadowColor());
    // The chevron follows the state even in a row that is not selectable.
    if (accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator)
        setAccessoryView(new ui::ImageView(on ? theme.feedInfoCellAccessorSelectImage()
                                              : theme.feedInfoCellAccessorImage()));
    setNeedsDisplay();
}

QColor GRiPadFeedInfoTableCell::bgColor() const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    return isLit() && m_selectable ? theme.feedInfoCellBGSelectColor() : theme.feedInfoCellBGColor();
}

QColor GRiPadFeedInfoTableCell::RLLineColor() const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Unlike the fill, the side lines follow the lit state even in a row that is not selectable.
    return isLit() ? theme.feedInfoCellBGLRLineSelectColor() : theme.feedInfoCellBGLRLineColor();
}

ui::Image GRiPadFeedInfoTableCell::bgUpImage() const
{
    // The top picture stretches with caps of 10 at the left and top; the bottom one stretches only
    // horizontally.
    return GRThemeManager::sharedInstance().feedInfoCellBGUpImage().stretchable(kImageLeftCap, kUpImageTopCap);
}

ui::Image GRiPadFeedInfoTableCell::bgDownImage() const
{
    return GRThemeManager::sharedInstance().feedInfoCellBGDownImage().stretchable(kImageLeftCap, 0);
}

void GRiPadFeedInfoTableCell::drawRect(QPainter &painter, const QRectF &rect)
{
    // The address row draws nothing of the box, not even the fill.
    if (m_urlCell)
        return;
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal width = rect.width(), height = rect.height();
    // With a margin of 10 in a 320-wide row, the box spans x 10 to 310.
    const qreal left = m_marginValue, right = width - m_marginValue;
    painter.fillRect(QRectF(left, 0, right - left, height), bgColor());

    qreal top = 0;
    if (m_drawTopLine) {
        const ui::Image image = bgUpImage();
        // The side lines start below the top picture, or at 0 when only a line is drawn.
        top = image.size().height();
        image.drawInRect(painter, QRectF(left, 0, right - left, top));
    } else {
        // The top line is drawn at y 1, one pixel below the top edge.
        ui::TextDrawing::drawAliasedLine(painter, {left, 1}, {right, 1}, theme.feedInfoCellSeperateLineUpColor());
    }

    qreal bottom = 0;
    if (m_drawBottomLine) {
        const ui::Image image = bgDownImage();
        bottom = image.size().height();
        image.drawInRect(painter, QRectF(left, height - bottom, right - left, bottom));
    } else {
        // On the cell's bottom edge: its last row of pixels, since nothing below the cell shows.
        ui::TextDrawing::drawAliasedLine(painter, {left, height - 1}, {right, height - 1},
                                         theme.feedInfoCellSeperateLineDownColor());
    }

    const QColor sides = RLLineColor();
    ui::TextDrawing::drawAliasedLine(painter, {left, top}, {left, height - bottom}, sides);
    // The right line sits one pixel inside the box's right edge, for example at x 309 for a box
    // ending at 310.
    ui::TextDrawing::drawAliasedLine(painter, {right - 1, top}, {right - 1, height - bottom}, sides);
}
