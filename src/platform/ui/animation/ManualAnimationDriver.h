#pragma once

#include "platform/ui/animation/AnimationDriver.h"

namespace ui {

// A driver whose clock moves only when told: tests create one (it takes over for its lifetime)
// and step animations with advance().
class ManualAnimationDriver : public AnimationDriver
{
public:
    ManualAnimationDriver();
    ~ManualAnimationDriver() override;

    double now() const override { return m_now; }

    // Moves the clock on in frame-sized steps, so chained animations run in order.
    void advance(double seconds);
    // Steps until nothing runs or is pending (at most the given time).
    void settle(double maxSeconds = 10.0);

protected:
    void scheduleTick() override {}

private:
    double m_now = 0.0;
};

} // namespace ui
