/*
 * Implements an animation's run-time bookkeeping: a weakly held delegate, a start time fixed when
 * the animation is added to a layer, and start and stop notices that each fire at most once.
 * Progress comes from the timing curve applied to the elapsed fraction of the duration.
 * `interpolate` blends the values that subclasses produce from that progress.
 */
#include "platform/ui/animation/Animation.h"

#include <QPointF>
#include <QRectF>
#include <algorithm>

namespace ui {

void Animation::setDelegate(AnimationDelegate *delegate)
{
    m_delegate = delegate;
    // Keep the delegate's alive token next to the raw pointer, so `delegate()` can return null
    // once the delegate is destroyed, without the animation owning it.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

AnimationDelegate *Animation::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void Animation::markAdded(double now)
{
    m_startTime = now + m_beginOffset;
    m_started = false;
    m_stopped = false;
}

void Animation::notifyStart()
{
    if (m_started)
        return;
    // Set before the callback runs, so a delegate that reenters cannot make the start notice fire
    // a second time.
    m_started = true;
    if (AnimationDelegate *d = delegate())
        d->animationDidStart(this);
}

void Animation::notifyStop(bool finished)
{
    if (m_stopped)
        return;
    // Every stop is heard after a start, even for an animation removed before it began.
    notifyStart();
    m_stopped = true;
    // Keep ourselves alive while the callbacks run: they often drop the last reference.
    AnimationPtr self = shared_from_this();
    if (m_onStop)
        m_onStop(finished);
    if (AnimationDelegate *d = delegate())
        d->animationDidStop(this, finished);
}

double Animation::progressAt(double t) const
{
    // A zero or negative duration jumps straight to the end: the progress is 1 for any t.
    if (duration() <= 0.0)
        return 1.0;
    return evaluateCurve(m_curve, t / duration());
}

QVariant interpolate(const QVariant &from, const QVariant &to, double p)
{
    if (from.typeId() == QMetaType::QPointF) {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return a + (b - a) * p;
    }
    if (from.typeId() == QMetaType::QRectF) {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(a.x() + (b.x() - a.x()) * p, a.y() + (b.y() - a.y()) * p,
                      a.width() + (b.width() - a.width()) * p, a.height() + (b.height() - a.height()) * p);
    }
    // Anything that is neither a QPointF nor a QRectF is blended as a double. For example, from 0
    // to 10 at p = 0.3 gives 3.
    const double a = from.toDouble(), b = to.toDouble();
    return a + (b - a) * p;
}

} // namespace ui
