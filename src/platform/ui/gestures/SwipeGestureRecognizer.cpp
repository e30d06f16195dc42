/*
 * Recognises a swipe on the first move that covers at least 40 points along its main axis, and
 * goes straight to Ended. A stroke in a disallowed direction or too far off its axis fails at
 * once, and a release before the stroke is long enough also fails.
 */
#include "platform/ui/gestures/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchMoved(const Touch &touch)
{
    updateTouch(touch);
    if (state() != GestureState::Possible)
        return;
    const QPointF d = touch.globalPosition - startTouch().globalPosition;
    // A tie between the axes counts as horizontal.
    const bool horizontal = std::abs(d.x()) >= std::abs(d.y());
    const qreal along = horizontal ? d.x() : d.y();
    const qreal across = horizontal ? d.y() : d.x();
    if (std::abs(along) < kMinimumLength)
        return;
    SwipeDirection seen = horizontal ? (along > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                                     : (along > 0 ? SwipeDirection::Down : SwipeDirection::Up);
    // Sideways drift may be at most half the main movement: 50 points right with 25 down passes,
    // while 26 down fails.
    if (!m_direction.testFlag(seen) || std::abs(across) > std::abs(along) / 2) {
        fail();
        return;
    }
    tryToRecognize(GestureState::Ended);
}

void SwipeGestureRecognizer::touchEnded(const Touch &touch)
{
    updateTouch(touch);
    if (state() == GestureState::Possible)
        fail();
}

} // namespace ui
