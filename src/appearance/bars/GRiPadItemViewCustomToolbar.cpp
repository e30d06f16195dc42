/*
 * Paints the reader toolbar with the theme's toolbar picture over the drawn area, or fills it with
 * the theme's toolbar colour when there is no picture.
 */
#include "appearance/bars/GRiPadItemViewCustomToolbar.h"

#include "appearance/theme/GRThemeManager.h"

#include <QPainter>

void GRiPadItemViewCustomToolbar::drawRect(QPainter &painter, const QRectF &rect)
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image band = theme.serviceToolBarImage();
    if (!band.isNull())
        band.drawInRect(painter, rect);
    else
        painter.fillRect(rect, theme.serviceToolBarBGColor());
}
