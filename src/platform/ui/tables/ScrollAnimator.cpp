/*
 * Drives one scroll motion at a time from the animation driver. start registers for frames and
 * records the start time. Each frame computes the offset from the time elapsed, either eased
 * between two points or taken from two axis motions.
 */
#include "platform/ui/tables/ScrollAnimator.h"

#include <algorithm>

namespace ui {

ScrollAnimator::ScrollAnimator(std::function<void(const QPointF &)> apply, std::function<void(Purpose)> finished)
    : m_apply(std::move(apply)), m_finished(std::move(finished))
{
}

ScrollAnimator::~ScrollAnimator()
{
    stop();
}

void ScrollAnimator::start(Purpose purpose)
{
    // A new motion replaces the running one silently, and finished is not called for the one
    // replaced.
    stop();
    m_purpose = purpose;
    m_driver = &AnimationDriver::current();
    m_startTime = m_driver->now();
    m_driver->addFrameListener(this);
}

void ScrollAnimator::moveTo(const QPointF &from, const QPointF &to, double duration, Curve curve, Purpose purpose)
{
    start(purpose);
    m_eased = true;
    m_from = from;
    m_to = to;
    m_duration = duration;
    m_curve = curve;
}

void ScrollAnimator::release(const ScrollAxisMotion &x, const ScrollAxisMotion &y)
{
    start(Purpose::Deceleration);
    m_eased = false;
    m_x = x;
    m_y = y;
}

void ScrollAnimator::stop()
{
    if (!m_driver)
        return;
    m_driver->removeFrameListener(this);
    m_driver = nullptr;
}

void ScrollAnimator::animationFrame(double now)
{
    const double t = now - m_startTime;
    QPointF offset;
    bool done = false;
    if (m_eased) {
        // A zero duration ends on the first frame. With a duration of 0.3 s, a frame 0.15 s in is
        // halfway along the curve.
        const double progress = m_duration > 0 ? std::min(1.0, t / m_duration) : 1.0;
        offset = m_from + (m_to - m_from) * evaluateCurve(m_curve, progress);
        done = progress >= 1.0;
    } else {
        offset = QPointF(m_x.positionAt(t), m_y.positionAt(t));
        done = m_x.hasStoppedAt(t) && m_y.hasStoppedAt(t);
    }
    // The callbacks may start another motion: the one that ended is reported as it was.
    const Purpose purpose = m_purpose;
    // Stopping first makes isRunning false inside the callbacks, so a motion they start is not
    // stopped afterwards.
    if (done)
        stop();
    m_apply(offset);
    if (done)
        m_finished(purpose);
}

} // namespace ui
