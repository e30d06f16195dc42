/*
 * Draws the list's full-width separator lines through the shared aliased-line helper, with each
 * line shifted up one row.
 */
#include "reading/list/GRListLines.h"

#include "platform/ui/drawing/TextDrawing.h"

namespace GRListLines {

void drawAcross(QPainter &painter, qreal y, qreal width, const QColor &color)
{
    ui::TextDrawing::drawAliasedLine(painter, QPointF(0, y - 1), QPointF(width, y - 1), color);
}

} // namespace GRListLines
