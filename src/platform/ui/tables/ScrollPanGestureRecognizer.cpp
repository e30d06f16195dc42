/*
 * Wraps a pan recognizer with the scroll view's hooks: touchDown on began, touchUp on reset, and a
 * direction check on move.
 */
#include "platform/ui/tables/ScrollPanGestureRecognizer.h"

#include <QLineF>

namespace ui {

ScrollPanGestureRecognizer::ScrollPanGestureRecognizer(Hooks hooks) : m_hooks(std::move(hooks)) {}

void ScrollPanGestureRecognizer::touchBegan(const Touch &touch)
{
    PanGestureRecognizer::touchBegan(touch);
    m_down = true;
    m_hooks.touchDown();
}

void ScrollPanGestureRecognizer::touchMoved(const Touch &touch)
{
    const QPointF translation = touch.globalPosition - startTouch().globalPosition;
    // Applies only while the state is still Possible and the touch is past the threshold; the
    // touch is recorded before failing.
    if (state() == GestureState::Possible && QLineF(QPointF(), translation).length() >= kThreshold
        && !m_hooks.mayBeginAlong(translation)) {
        updateTouch(touch);
        fail();
        return;
    }
    PanGestureRecognizer::touchMoved(touch);
}

void ScrollPanGestureRecognizer::reset()
{
    PanGestureRecognizer::reset();
    // Reports touchUp once per touchDown, however often reset runs.
    if (m_down) {
        m_down = false;
        m_hooks.touchUp();
    }
}

} // namespace ui
