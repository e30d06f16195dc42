/*
 * Draws one row of the font chooser by hand. Every setter, and every highlight or selection
 * change, only stores state and asks for a redraw. drawRect then paints the pressed colour, the
 * dot and the sample picture, all taken from the theme manager.
 */
#include "appearance/pickers/GRiPadFontTableCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"

#include <QPainter>
#include <cmath>

namespace {

// Maps a row's font type to its sample picture, in the same order as the chooser's family list;
// values outside 0 to 6 give an empty image.
ui::Image sampleImage(int fontType)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    switch (fontType) {
    case 0:
        return theme.fontSizeHelvetica();
    case 1:
        return theme.fontSizeVerdana();
    case 2:
        return theme.fontSizeTimesNewRoman();
    case 3:
        return theme.fontSizePalatino();
    case 4:
        return theme.fontSizeGeorgia();
    case 5:
        return theme.fontSizeCochin();
    case 6:
        return theme.fontSizeBaskerville();
    default:
        return {};
    }
}

} // namespace

GRiPadFontTableCell::GRiPadFontTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
}

void GRiPadFontTableCell::setFontType(int type)
{
    m_fontType = type;
    setNeedsDisplay();
}

void GRiPadFontTableCell::setFontString(const QString &family)
{
    m_fontString = family;
    setNeedsDisplay();
}

void GRiPadFontTableCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    setNeedsDisplay();
}

void GRiPadFontTableCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    setNeedsDisplay();
}

void GRiPadFontTableCell::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::TableViewCell::drawRect(painter, rect);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal W = rect.width(), H = rect.height();
    if (isHighlighted() || isSelected())
        painter.fillRect(QRectF(0, rect.y(), W, H), theme.serviceCellSelectColor());
    // The dot is filled only when this row's family string equals the configured family exactly,
    // so the text must match the list's spelling.
    const bool inForce = m_fontString == GRConfiguration::sharedInstance()->fontFamily();
    const ui::Image dot = inForce ? theme.fontSizeDotSelect() : theme.fontSizeDot();
    // The dot is centred vertically and rounded up: in a row 35 high, a dot 10 high lands at
    // ceil(12.5) = 13.
    dot.drawAtPoint(painter, QPointF(15, std::ceil(H / 2 - dot.size().height() / 2)));
    const ui::Image sample = sampleImage(m_fontType);
    sample.drawAtPoint(painter, QPointF(0, std::ceil(H / 2 - sample.size().height() / 2)));
}
