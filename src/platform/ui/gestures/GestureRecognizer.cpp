/*
 * Holds a recogniser's state, its targets and a weakly held delegate. Subclasses turn touches into
 * states through tryToRecognize, fail and setState. The touch dispatcher calls touchBegan, the
 * move and end handlers, touchCancelled and reset for each touch. Each setState call notifies
 * every target whose receiver still exists.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/ui/gestures/TouchDispatcher.h"
#include "platform/ui/views/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer()
{
    // Removes this recogniser from the active touch so the dispatcher never calls it after
    // destruction.
    TouchDispatcher::instance().forget(this);
}

void GestureRecognizer::addTarget(QObject *receiver, Action action)
{
    m_targets.push_back({receiver, std::move(action)});
}

View *GestureRecognizer::view() const
{
    // The parent set by attachToView; null when that parent is not a View.
    return qobject_cast<View *>(parent());
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled && isActive())
        touchCancelled();
}

void GestureRecognizer::setDelegate(GestureRecognizerDelegate *delegate)
{
    m_delegate = delegate;
    // The token expires when the delegate is destroyed, so delegate() then returns null instead of
    // a dangling pointer.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

GestureRecognizerDelegate *GestureRecognizer::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

QPointF GestureRecognizer::locationInView(const View *inView) const
{
    return m_touch.locationInView(inView);
}

void GestureRecognizer::attachToView(View *view)
{
    setParent(view);
    // The application-wide filter is installed when the first recogniser is attached.
    TouchDispatcher::instance().ensureInstalled();
}

void GestureRecognizer::touchBegan(const Touch &touch)
{
    // Every touch restarts at Possible, with the start touch and the current touch the same.
    m_state = GestureState::Possible;
    m_start = touch;
    m_touch = touch;
}

void GestureRecognizer::touchCancelled()
{
    // A running gesture tells its targets it was cancelled; one not yet begun just fails, and no
    // target is called.
    if (isActive())
        setState(GestureState::Cancelled);
    else
        m_state = GestureState::Failed;
}

void GestureRecognizer::reset()
{
    m_state = GestureState::Possible;
}

bool GestureRecognizer::tryToRecognize(GestureState state)
{
    // The dispatcher refuses when the delegate declines or another recogniser has already taken
    // the touch.
    if (!TouchDispatcher::instance().mayRecognize(this)) {
        fail();
        return false;
    }
    setState(state);
    return true;
}

void GestureRecognizer::setState(GestureState state)
{
    m_state = state;
    // An action may destroy this recogniser or change its targets, so the loop walks a copy and
    // stops once the QPointer goes null.
    QPointer<GestureRecognizer> self(this);
    const auto targets = m_targets;
    for (const Target &target : targets) {
        if (!self)
            return;
        // Targets whose receiver is gone are skipped but stay in the list.
        if (target.receiver)
            target.action(this);
    }
}

} // namespace ui
