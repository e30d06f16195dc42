/*
 * Turns left-button mouse events into touches for gesture recognisers through one application-wide
 * event filter. A press collects the enabled recognisers of the pressed widget and of each View
 * above it, filtered by their delegates, and starts them. Moves and the release go only to
 * recognisers that are still Possible or running. Once a recogniser that cancels touches is
 * running or has ended, the touch is claimed: the hit view's current touch is cancelled and later
 * mouse events are swallowed. The active touch lives in m_active from press to release.
 */
#include "platform/ui/gestures/TouchDispatcher.h"

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/View.h"

#include <QApplication>
#include <QMouseEvent>

namespace ui {

TouchDispatcher &TouchDispatcher::instance()
{
    static TouchDispatcher dispatcher;
    return dispatcher;
}

void TouchDispatcher::ensureInstalled()
{
    // Without a QApplication nothing is installed, and a later call tries again.
    if (m_installed || !qApp)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
}

void TouchDispatcher::forget(GestureRecognizer *recognizer)
{
    if (!m_active)
        return;
    auto &list = m_active->recognizers;
    // Entries are set to null rather than erased, and every loop over the list skips null entries.
    for (auto &entry : list)
        if (entry == recognizer)
            entry = nullptr;
}

// A yes from either delegate is enough; recognisers without delegates never share a touch.
bool TouchDispatcher::simultaneous(GestureRecognizer *a, GestureRecognizer *b)
{
    if (auto *d = a->delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b))
        return true;
    if (auto *d = b->delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(b, a))
        return true;
    return false;
}

bool TouchDispatcher::mayRecognize(GestureRecognizer *recognizer)
{
    if (auto *d = recognizer->delegate(); d && !d->gestureRecognizerShouldBegin(recognizer))
        return false;
    if (!m_active)
        return true;
    // First pass: refuse when another recogniser has begun or ended and the two may not run
    // together.
    for (const auto &other : m_active->recognizers) {
        if (!other || other == recognizer)
            continue;
        const bool took = other->isActive() || other->state() == GestureState::Ended;
        if (took && !simultaneous(recognizer, other))
            return false;
    }
    // Having won, cancel every Possible rival that cannot run alongside, so a pan that begins
    // makes a tap on the same touch fail.
    for (const auto &other : m_active->recognizers) {
        if (other && other != recognizer && other->state() == GestureState::Possible
            && !simultaneous(recognizer, other))
            other->touchCancelled();
    }
    return true;
}

void TouchDispatcher::begin(QWidget *target, const Touch &start)
{
    m_active = ActiveTouch{};
    m_active->target = target;
    Touch touch = start;
    // Walks from the pressed widget outward; the innermost View becomes the hit view, and inner
    // views' recognisers come first in the list.
    for (QWidget *w = target; w; w = w->parentWidget()) {
        auto *view = qobject_cast<View *>(w);
        if (!view)
            continue;
        if (!touch.view)
            touch.view = view;
        for (GestureRecognizer *recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            auto *d = recognizer->delegate();
            if (d && !d->gestureRecognizerShouldReceiveTouch(recognizer, touch))
                continue;
            m_active->recognizers.emplace_back(recognizer);
        }
    }
    m_active->hitView = touch.view;
    const auto recognizers = m_active->recognizers;
    for (const auto &recognizer : recognizers)
        if (recognizer)
            recognizer->touchBegan(touch);
}

bool TouchDispatcher::claimIfRecognized()
{
    // A touch, once claimed, stays claimed until it ends.
    if (!m_active || m_active->claimed)
        return m_active && m_active->claimed;
    for (const auto &recognizer : m_active->recognizers) {
        // Only recognisers that cancel touches claim; any other running gesture lets the view keep
        // its mouse events.
        if (recognizer && recognizer->cancelsTouchesInView()
            && (recognizer->isActive() || recognizer->state() == GestureState::Ended)) {
            m_active->claimed = true;
            if (m_active->hitView)
                m_active->hitView->cancelCurrentTouch();
            return true;
        }
    }
    return false;
}

bool TouchDispatcher::move(const Touch &touch)
{
    const auto recognizers = m_active->recognizers;
    for (const auto &recognizer : recognizers) {
        // Each step checks that the active touch still exists.
        if (!recognizer || !m_active)
            continue;
        const GestureState state = recognizer->state();
        if (state == GestureState::Possible || recognizer->isActive())
            recognizer->touchMoved(touch);
    }
    return m_active && claimIfRecognized();
}

bool TouchDispatcher::end(const Touch &touch)
{
    const auto recognizers = m_active->recognizers;
    for (const auto &recognizer : recognizers) {
        if (!recognizer)
            continue;
        const GestureState state = recognizer->state();
        if (state == GestureState::Possible || recognizer->isActive())
            recognizer->touchEnded(touch);
    }
    // The claim is checked after the release handlers, so a tap that ends on release also swallows
    // the release.
    const bool swallow = claimIfRecognized();
    // Resetting returns every recogniser to Possible for the next press.
    for (const auto &recognizer : recognizers)
        if (recognizer)
            recognizer->reset();
    m_active.reset();
    return swallow;
}

bool TouchDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Moves pass whatever buttons are held; presses and releases count only for the left button.
    if (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
        return false;
    // The filter can see one event several times as it passes up through parent widgets. A repeat
    // with the same type, timestamp and position only gets the current claim answer.
    if (int(type) == m_lastType && mouse->timestamp() == m_lastTimestamp
        && mouse->globalPosition() == m_lastGlobal)
        return m_active && m_active->claimed;
    m_lastType = int(type);
    m_lastTimestamp = mouse->timestamp();
    m_lastGlobal = mouse->globalPosition();

    Touch touch;
    touch.globalPosition = mouse->globalPosition();
    touch.timestamp = mouse->timestamp();
    if (type == QEvent::MouseButtonPress) {
        begin(widget, touch);
        // The press itself is never swallowed, so the view receives it before any gesture claims.
        return false;
    }
    // Moves without an active press are ignored.
    if (!m_active)
        return false;
    // Later events carry the view hit at the press, not the widget under the mouse.
    touch.view = m_active->hitView;
    if (type == QEvent::MouseMove)
        return move(touch);
    return end(touch);
}

} // namespace ui
