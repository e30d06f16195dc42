/*
 * Installs itself as the current driver for its lifetime and moves a private clock in steps of
 * 1/120 s, ticking after each step.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kFrame = 1.0 / 120.0;
}

ManualAnimationDriver::ManualAnimationDriver()
{
    install(this);
}

ManualAnimationDriver::~ManualAnimationDriver()
{
    uninstall(this);
}

void ManualAnimationDriver::advance(double seconds)
{
    const double end = m_now + seconds;
    // A tick at the unchanged time first delivers anything already due or deferred.
    tick();
    while (m_now < end - 1e-9) {
        // The last step is shortened to land on the end. For example, advance(0.02) ticks at 0,
        // 1/120 and 2/120, then at 0.02; the 1e-9 margin avoids a tiny extra step from rounding.
        m_now = std::min(end, m_now + kFrame);
        tick();
    }
}

void ManualAnimationDriver::settle(double maxSeconds)
{
    const double end = m_now + maxSeconds;
    tick();
    // Stops early once nothing runs, waits or listens, or once the time limit is spent.
    while (!isIdle() && m_now < end) {
        m_now += kFrame;
        tick();
    }
}

} // namespace ui
