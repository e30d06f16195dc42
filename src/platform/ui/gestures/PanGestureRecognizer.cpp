/*
 * Tracks a drag. The translation is the current global position minus an origin that starts at the
 * press point and that setTranslation moves. The velocity comes from a short window of recent
 * samples. The view arguments are ignored, so all values are in global coordinates.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <QLineF>

namespace ui {

namespace {
constexpr quint64 kVelocityWindowMs = 100;
}

QPointF PanGestureRecognizer::translationInView(const View *) const
{
    // A press at (100, 50) and a touch now at (130, 40) give a translation of (30, -10). After
    // setTranslation with zero, the current position becomes the origin.
    return touch().globalPosition - m_origin;
}

void PanGestureRecognizer::setTranslation(const QPointF &translation, const View *)
{
    m_origin = touch().globalPosition - translation;
}

QPointF PanGestureRecognizer::velocityInView(const View *) const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const quint64 elapsed = last.timestamp - first.timestamp;
    if (elapsed == 0)
        return {};
    // Moving 20 points in 40 ms gives 20 × 1000 / 40 = 500 points per second.
    return (last.position - first.position) * (1000.0 / double(elapsed));
}

void PanGestureRecognizer::record(const Touch &touch)
{
    m_samples.push_back({touch.globalPosition, touch.timestamp});
    // Samples more than 100 ms older than the newest are dropped, but at least two are always
    // kept.
    while (m_samples.size() > 2 && touch.timestamp - m_samples.front().timestamp > kVelocityWindowMs)
        m_samples.pop_front();
}

void PanGestureRecognizer::touchBegan(const Touch &touch)
{
    GestureRecognizer::touchBegan(touch);
    m_origin = touch.globalPosition;
    m_samples.clear();
    record(touch);
}

void PanGestureRecognizer::touchMoved(const Touch &touch)
{
    updateTouch(touch);
    record(touch);
    if (state() == GestureState::Possible) {
        // Begins once the touch is 10 points from the press; if refused, the pan fails and ignores
        // later moves.
        if (QLineF(startTouch().globalPosition, touch.globalPosition).length() >= kThreshold)
            tryToRecognize(GestureState::Began);
        return;
    }
    if (isActive())
        setState(GestureState::Changed);
}

void PanGestureRecognizer::touchEnded(const Touch &touch)
{
    updateTouch(touch);
    record(touch);
    // A release that never began is a failure.
    if (isActive())
        setState(GestureState::Ended);
    else
        fail();
}

} // namespace ui
