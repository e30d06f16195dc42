#pragma once

#include "platform/ui/animation/AnimationDelegate.h"
#include "platform/ui/animation/Curve.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

// An animation of one or more layer properties ("position", "opacity", "bounds", "transform.scale",
// "transform.rotation").
// It is added to a layer under a key, runs on the animation driver's clock and tells its delegate
// when it starts and when it stops (finished, or cut short by removal or replacement).
class Animation : public std::enable_shared_from_this<Animation>
{
public:
    static constexpr double kDefaultDuration = 0.25;

    virtual ~Animation() = default;

    double duration() const { return m_duration < 0 ? kDefaultDuration : m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // Inside a group an animation without a duration of its own lasts as long as the group.
    bool hasOwnDuration() const { return m_duration >= 0; }
    // Delay after the moment the animation is added to its layer.
    double beginOffset() const { return m_beginOffset; }
    void setBeginOffset(double seconds) { m_beginOffset = seconds; }
    Curve curve() const { return m_curve; }
    void setCurve(Curve curve) { m_curve = curve; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    // Keep showing the end values after the end (only matters when not removed on completion).
    bool fillsForwards() const { return m_fillForwards; }
    void setFillForwards(bool fill) { m_fillForwards = fill; }
    // Show the start values while waiting for a delayed begin.
    bool fillsBackwards() const { return m_fillBackwards; }
    void setFillBackwards(bool fill) { m_fillBackwards = fill; }

    void setDelegate(AnimationDelegate *delegate);
    AnimationDelegate *delegate() const;
    void setOnStop(std::function<void(bool)> onStop) { m_onStop = std::move(onStop); }

    // The key paths this animation drives.
    virtual QStringList keyPaths() const = 0;
    // Value of a key path at local time t (seconds since its begin, 0..duration).
    virtual QVariant valueAt(const QString &keyPath, double t) const = 0;

    // Run-time state, kept by the layer and the driver.
    bool hasStarted() const { return m_started; }
    bool hasStopped() const { return m_stopped; }
    double startTime() const { return m_startTime; }
    double endTime() const { return m_startTime + duration(); }

    void markAdded(double now);
    void notifyStart();
    void notifyStop(bool finished);

protected:
    double progressAt(double t) const;

private:
    double m_duration = -1.0;
    double m_beginOffset = 0.0;
    Curve m_curve = Curve::Default;
    bool m_removedOnCompletion = true;
    bool m_fillForwards = false;
    bool m_fillBackwards = false;
    AnimationDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    std::function<void(bool)> m_onStop;

    bool m_started = false;
    bool m_stopped = false;
    double m_startTime = 0.0;
};

// Linear blend between two values of the same kind (double, QPointF, QRectF).
QVariant interpolate(const QVariant &from, const QVariant &to, double progress);

} // namespace ui
