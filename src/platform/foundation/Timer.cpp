/*
 * Wraps a Clock timer id in a move-only handle that cancels the call on destruction or
 * reassignment. A weak reference to the clock's lifetime token keeps cancel from calling a clock
 * that is gone. A shared atomic flag, which one-shot callbacks also hold, reports whether the call
 * is still due.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/Assert.h"

#include <QObject>
#include <QPointer>

namespace foundation {

Timer::Timer(Clock *clock, std::shared_ptr<std::atomic<bool>> active)
    : m_clock(clock)
    , m_clockLifetime(clock->lifetime())
    , m_active(std::move(active))
{
}

Timer::~Timer()
{
    cancel();
}

Timer::Timer(Timer &&other) noexcept
    : m_clock(std::exchange(other.m_clock, nullptr))
    , m_clockLifetime(std::move(other.m_clockLifetime))
    , m_id(std::exchange(other.m_id, 0))
    , m_active(std::move(other.m_active))
{
}

Timer &Timer::operator=(Timer &&other) noexcept
{
    if (this != &other) {
        // The handle's own pending call is cancelled before it takes over the other's, so
        // reassignment never leaves an orphaned call running.
        cancel();
        m_clock = std::exchange(other.m_clock, nullptr);
        m_clockLifetime = std::move(other.m_clockLifetime);
        m_id = std::exchange(other.m_id, 0);
        m_active = std::move(other.m_active);
    }
    return *this;
}

Timer Timer::singleShot(std::chrono::milliseconds delay, Clock::Callback callback, Clock &clock)
{
    Timer timer(&clock, std::make_shared<std::atomic<bool>>(true));
    // The flag is cleared before the callback runs, so isActive already reads false inside it.
    timer.m_id = clock.schedule(delay, std::chrono::milliseconds(0),
                                [active = timer.m_active, callback = std::move(callback)] {
                                    active->store(false);
                                    callback();
                                });
    return timer;
}

Timer Timer::repeating(std::chrono::milliseconds interval, Clock::Callback callback, Clock &clock)
{
    QF_ASSERT(interval.count() > 0);
    Timer timer(&clock, std::make_shared<std::atomic<bool>>(true));
    // A repeating call never clears the flag itself; it stays true until cancel.
    timer.m_id = clock.schedule(interval, interval, std::move(callback));
    return timer;
}

void Timer::afterDelay(std::chrono::milliseconds delay, const QObject *context, Clock::Callback callback,
                       Clock &clock)
{
    QPointer<const QObject> guard(context);
    // No id is kept, so the call cannot be cancelled. The QPointer turns a destroyed context into
    // a silent no-op.
    clock.schedule(delay, std::chrono::milliseconds(0), [guard, callback = std::move(callback)] {
        if (guard)
            callback();
    });
}

bool Timer::isActive() const
{
    return m_active && m_active->load();
}

void Timer::cancel()
{
    // An expired lifetime means the clock has been destroyed and must not be called, but the
    // handle is still reset below.
    if (m_clock && m_id && !m_clockLifetime.expired())
        m_clock->cancel(m_id);
    if (m_active)
        m_active->store(false);
    m_clock = nullptr;
    m_clockLifetime.reset();
    m_id = 0;
    m_active.reset();
}

} // namespace foundation
