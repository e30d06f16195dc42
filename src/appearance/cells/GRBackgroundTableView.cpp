/*
 * Stores a background picture and paints it after the table's own drawing. A narrow picture is
 * tiled over the drawn area, and a wide one is drawn once, centred on the bounds.
 */
#include "appearance/cells/GRBackgroundTableView.h"

#include <QPainter>
#include <cmath>

GRBackgroundTableView::GRBackgroundTableView(const QRectF &frame, const ui::Image &backgroundImage)
    : ui::TableView(frame)
{
    setBgImage(backgroundImage);
}

void GRBackgroundTableView::setBgImage(const ui::Image &image)
{
    m_bgImage = image;
    setNeedsDisplay();
}

void GRBackgroundTableView::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::TableView::drawRect(painter, rect);
    // A null picture leaves only the table's own drawing.
    if (m_bgImage.isNull())
        return;
    const QSizeF size = m_bgImage.size();
    if (size.width() < kCentredWidth) {
        painter.fillRect(rect, m_bgImage.patternBrush());
        return;
    }
    const QSizeF area = bounds().size();
    // The position is rounded up: a 300 by 200 picture in a 768 by 1024 table lands at 234, 412.
    m_bgImage.drawAtPoint(painter, QPointF(std::ceil(area.width() / 2 - size.width() / 2),
                                           std::ceil(area.height() / 2 - size.height() / 2)));
}
