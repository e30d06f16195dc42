/*
 * Draws two one-point lines across the view, each inset 7 points from both sides, at y 1 and 2, in
 * the theme's upper and lower divider colours, read at each draw.
 */
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QPainter>

void GRiPadFeedInfoDivideLineView::drawRect(QPainter &painter, const QRectF &)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal width = bounds().width();
    ui::TextDrawing::drawAliasedLine(painter, {7, 1}, {width - 7, 1}, theme.feedInfoSeperateUpLineColor());
    ui::TextDrawing::drawAliasedLine(painter, {7, 2}, {width - 7, 2}, theme.feedInfoSeparateDownLineColor());
}
