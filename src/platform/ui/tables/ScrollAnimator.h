#pragma once

#include "platform/ui/animation/AnimationDriver.h"
#include "platform/ui/animation/Curve.h"
#include "platform/ui/tables/ScrollAxisMotion.h"

#include <QPointF>
#include <functional>

namespace ui {

// Runs a scroll view's own motions on the animation clock, one at a time: an eased move to a given
// offset, or the coasting and springing back after a drag. Each frame hands the offset to `apply`;
// a motion that comes to its end (not one that is stopped) is reported to `finished`.
class ScrollAnimator : public FrameListener
{
public:
    // What the motion is for, which decides what the scroll view reports at its end.
    enum class Purpose { Scroll, ScrollToTop, Deceleration };

    ScrollAnimator(std::function<void(const QPointF &)> apply, std::function<void(Purpose)> finished);
    ~ScrollAnimator() override;
    ScrollAnimator(const ScrollAnimator &) = delete;
    ScrollAnimator &operator=(const ScrollAnimator &) = delete;

    void moveTo(const QPointF &from, const QPointF &to, double duration, Curve curve, Purpose purpose);
    void release(const ScrollAxisMotion &x, const ScrollAxisMotion &y);
    void stop();

    bool isRunning() const { return m_driver != nullptr; }
    Purpose purpose() const { return m_purpose; }
    bool isEased() const { return m_eased; }
    // Where an eased move ends.
    QPointF target() const { return m_to; }

    void animationFrame(double now) override;

private:
    void start(Purpose purpose);

    std::function<void(const QPointF &)> m_apply;
    std::function<void(Purpose)> m_finished;
    AnimationDriver *m_driver = nullptr;
    Purpose m_purpose = Purpose::Scroll;
    double m_startTime = 0;
    bool m_eased = false;
    QPointF m_from;
    QPointF m_to;
    double m_duration = 0;
    Curve m_curve = Curve::EaseInOut;
    ScrollAxisMotion m_x;
    ScrollAxisMotion m_y;
};

} // namespace ui
