/*
 * Draws full-width lines at y 1 and 2 in the theme's light and dark menu colours, plus a third
 * light line at y 3 while the flag is set.
 */
#include "appearance/views/GRiPadTaglistMenuBottonLineView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QPainter>

void GRiPadTaglistMenuBottonLineView::setIsDrawBottomLine(bool draw)
{
    // An unchanged flag skips the redraw; a change marks the view for display so drawRect picks it
    // up.
    if (draw == m_drawBottomLine)
        return;
    m_drawBottomLine = draw;
    setNeedsDisplay();
}

void GRiPadTaglistMenuBottonLineView::drawRect(QPainter &painter, const QRectF &)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal width = bounds().width();
    ui::TextDrawing::drawAliasedLine(painter, {0, 1}, {width, 1}, theme.taglistMenuLineLightColor());
    ui::TextDrawing::drawAliasedLine(painter, {0, 2}, {width, 2}, theme.taglistMenuLineDarkColor());
    if (m_drawBottomLine)
        ui::TextDrawing::drawAliasedLine(painter, {0, 3}, {width, 3}, theme.taglistMenuLineLightColor());
}
