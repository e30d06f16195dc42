/*
 * Paints the rect being redrawn in the theme's item-list table colour.
 */
#include "appearance/views/GRiPadItemListTableBGShadowView.h"

#include "appearance/theme/GRThemeManager.h"

#include <QPainter>

void GRiPadItemListTableBGShadowView::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.fillRect(rect, GRThemeManager::sharedInstance().itemlistTableBgColor());
}
