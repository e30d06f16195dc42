#pragma once

#include "platform/ui/views/View.h"

namespace ui {

// The thin bar at the right (or bottom) edge of a scroll view that shows, while the content moves,
// how much of it is in view and where.
class ScrollIndicator : public View
{
    Q_OBJECT
public:
    static constexpr qreal kThickness = 3.0;

    explicit ScrollIndicator(Qt::Orientation orientation);

    Qt::Orientation orientation() const { return m_orientation; }
    // Places the bar for a visible length of `visible` out of `content`, scrolled `progress` (0..1)
    // along a track of `track` points starting at `trackStart`; `overscroll` points past an edge
    // shorten it.
    static QRectF barAlong(qreal trackStart, qreal track, qreal visible, qreal content, qreal progress, qreal overscroll);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace ui
