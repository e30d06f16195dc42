/*
 * Reports a press on table rows to the hooks, and then either a release or a cancel. m_following
 * is set only when pressed accepts the touch and is cleared before either later hook runs. As a
 * result, at most one of released or cancelled follows each accepted press.
 */
#include "platform/ui/tables/TableRowTouchRecognizer.h"

#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <QLineF>

namespace ui {

TableRowTouchRecognizer::TableRowTouchRecognizer(Hooks hooks) : m_hooks(std::move(hooks))
{
    // Selecting a row is no reason to take the touch from the view under it.
    setCancelsTouchesInView(false);
}

void TableRowTouchRecognizer::touchBegan(const Touch &touch)
{
    GestureRecognizer::touchBegan(touch);
    // The pressed hook decides whether this touch is followed. A refused touch makes the
    // recognizer fail.
    m_following = m_hooks.pressed(touch);
    if (!m_following)
        fail();
}

void TableRowTouchRecognizer::touchMoved(const Touch &touch)
{
    updateTouch(touch);
    // Moving at least the pan threshold from the start cancels the press. The distance is measured
    // in global coordinates, so the table scrolling under the finger does not change it.
    if (QLineF(startTouch().globalPosition, touch.globalPosition).length() >= PanGestureRecognizer::kThreshold)
        touchCancelled();
}

void TableRowTouchRecognizer::touchEnded(const Touch &touch)
{
    updateTouch(touch);
    // A release after a cancel, or after a refused press, calls no hook.
    if (!m_following)
        return;
    m_following = false;
    m_hooks.released();
}

void TableRowTouchRecognizer::touchCancelled()
{
    GestureRecognizer::touchCancelled();
    if (!m_following)
        return;
    m_following = false;
    m_hooks.cancelled();
}

} // namespace ui
