/*
 * Draws the round red editing mark in a fixed 29 by 29 frame. setConfirming turns its white bar
 * from flat to upright, and it repaints only when the state actually changes.
 */
#include "platform/ui/tables/TableCellEditingControl.h"

#include <QPainter>

namespace ui {

TableCellEditingControl::TableCellEditingControl() : Control(QRectF(QPointF(), kSize)) {}

void TableCellEditingControl::setConfirming(bool confirming)
{
    if (m_confirming == confirming)
        return;
    m_confirming = confirming;
    update();
}

void TableCellEditingControl::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect.center();
    const qreal radius = 10;
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(isHighlighted() ? QColor(170, 20, 20) : QColor(220, 40, 40));
    painter.drawEllipse(centre, radius, radius);
    // The same 12 by 3.5 bar, turned a quarter by swapping its sides.
    const QSizeF bar = m_confirming ? QSizeF(3.5, 12) : QSizeF(12, 3.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(centre - QPointF(bar.width() / 2, bar.height() / 2), bar));
}

} // namespace ui
