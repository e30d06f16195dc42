/*
 * Paints one theme row by hand: the stretchable background of its style is centred in the row. The
 * check mark follows near the picture's right end when the row's style equals the configured one.
 * Setters only store state and ask for a redraw.
 */
#include "appearance/pickers/GRiPadThemeTableCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"

#include <cmath>

namespace {

constexpr int kBackgroundLeftCap = 11;
// The check mark sits this far in from the right end of the picture.
constexpr qreal kCheckmarkInset = 14;

} // namespace

GRiPadThemeTableCell::GRiPadThemeTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
}

void GRiPadThemeTableCell::setTheme(int theme)
{
    m_theme = theme;
    setNeedsDisplay();
}

ui::Image GRiPadThemeTableCell::bgImage() const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image image = m_theme == 0 ? theme.setThemeCellDefaultBgImage() : theme.setThemeCellStealthBgImage();
    // Stretched with a left cap of 11 and no top cap.
    return image.stretchable(kBackgroundLeftCap, 0);
}

ui::Image GRiPadThemeTableCell::checkmarkImage() const
{
    return GRThemeManager::sharedInstance().setThemeCellCheckMarkNormalImage();
}

void GRiPadThemeTableCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    setNeedsDisplay();
}

void GRiPadThemeTableCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    setNeedsDisplay();
}

void GRiPadThemeTableCell::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::TableViewCell::drawRect(painter, rect);
    const qreal W = rect.width(), H = rect.height();
    const ui::Image background = bgImage();
    const QSizeF b = background.size();
    const qreal bx = std::ceil(W / 2 - b.width() / 2), by = std::ceil(H / 2 - b.height() / 2);
    background.drawAtPoint(painter, QPointF(bx, by));
    // Rows of any other style stop after the background.
    if (m_theme != GRConfiguration::sharedInstance()->themeStyle())
        return;
    const ui::Image checkmark = checkmarkImage();
    const QSizeF c = checkmark.size();
    // The mark ends 14 points inside the picture's right edge. In a row 300 wide, a picture 280
    // wide sits at x = 10, so a mark 20 wide sits at 10 + 280 - 14 - 20 = 256.
    checkmark.drawAtPoint(painter, QPointF(bx + b.width() - kCheckmarkInset - c.width(), std::ceil(H / 2 - c.height() / 2)));
}
