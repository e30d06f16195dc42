/*
 * Lets the base view draw first, then stretches the theme's browser toolbar picture over it.
 */
#include "appearance/bars/GRiPadItemWebToolbarView.h"

#include "appearance/theme/GRThemeManager.h"

void GRiPadItemWebToolbarView::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::View::drawRect(painter, rect);
    GRThemeManager::sharedInstance().itemWebToolbarBgImage().drawInRect(painter, rect);
}
