/*
 * Paints the reorder grip as three grey bars, 18 by 2 and 5 points apart, centred in a fixed 32 by
 * 30 frame.
 */
#include "platform/ui/tables/TableCellReorderControl.h"

#include <QPainter>

namespace ui {

TableCellReorderControl::TableCellReorderControl() : Control(QRectF(QPointF(), kSize)) {}

void TableCellReorderControl::drawRect(QPainter &painter, const QRectF &rect)
{
    const QPointF centre = rect.center();
    const qreal width = 18;
    for (int line = -1; line <= 1; ++line)
        painter.fillRect(QRectF(centre.x() - width / 2, centre.y() + line * 5 - 1, width, 2), QColor(150, 150, 150));
}

} // namespace ui
