/*
 * Measures time with QElapsedTimer and ticks from a 16 ms precise QTimer. The timer starts when
 * work is scheduled and stops after a tick that leaves the driver idle.
 */
#include "platform/ui/animation/TimerAnimationDriver.h"

namespace ui {

TimerAnimationDriver::TimerAnimationDriver()
{
    m_clock.start();
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        tick();
        if (isIdle())
            m_timer.stop();
    });
}

double TimerAnimationDriver::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void TimerAnimationDriver::scheduleTick()
{
    if (!m_timer.isActive())
        m_timer.start();
}

} // namespace ui
