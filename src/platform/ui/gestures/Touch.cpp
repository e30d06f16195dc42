/*
 * Converts a touch's global position into a view's bounds coordinates, or leaves it global when no
 * view is given.
 */
#include "platform/ui/gestures/Touch.h"

#include "platform/ui/views/View.h"

namespace ui {

QPointF Touch::locationInView(const View *inView) const
{
    if (!inView)
        return globalPosition;
    const qreal scale = inView->layer().presentationScale();
    const QPointF local = inView->mapFromGlobal(globalPosition);
    // The position is divided by the presentation scale, which is skipped when the scale is not
    // positive, and then offset by the bounds origin. A local (40, 20) at scale 2 with bounds
    // origin (0, 100) gives (20, 110).
    return (scale > 0 ? local / scale : local) + inView->bounds().topLeft();
}

} // namespace ui
