/*
 * A bar that ignores touches, drawn as a translucent dark rounded rectangle wherever the scroll
 * view places it.
 */
#include "platform/ui/tables/ScrollIndicator.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
constexpr qreal kMinimumLength = 8.0;
}

ScrollIndicator::ScrollIndicator(Qt::Orientation orientation) : m_orientation(orientation)
{
    setUserInteractionEnabled(false);
}

QRectF ScrollIndicator::barAlong(qreal trackStart, qreal track, qreal visible, qreal content, qreal progress,
                                 qreal overscroll)
{
    // The length is in proportion to what is visible, less any overscroll, and never under 8. A
    // track of 100 with 200 visible out of 800 gives 25, and halfway along the bar starts 37.5 in.
    qreal length = content > 0 ? track * std::min<qreal>(1.0, visible / content) : track;
    length = std::max(kMinimumLength, length - std::abs(overscroll));
    const qreal start = trackStart + std::clamp<qreal>(progress, 0, 1) * (track - length);
    return QRectF(start, 0, length, kThickness);
}

void ScrollIndicator::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 115));
    // Half the thinner side makes the ends fully round.
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace ui
