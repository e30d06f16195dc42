#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

namespace foundation {

// The source of time and of delayed calls. Code that waits (time-outs, retries, timers,
// heartbeats) asks the current clock, so tests can install a manual clock and step time.
class Clock {
public:
    using TimerId = quint64;
    using Callback = std::function<void()>;

    virtual ~Clock() = default;

    // Expires when the clock is destroyed: a timer that outlives its clock has nothing to cancel.
    std::weak_ptr<const bool> lifetime() const { return m_lifetime; }

    virtual QDateTime now() const = 0;

    // Runs `callback` once after `delay`, then every `interval` while `interval` is positive.
    // Returns a non-zero id for cancel().
    virtual TimerId schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                             Callback callback) = 0;

    // Safe from any thread and for ids that already fired; the callback does not start afterwards.
    virtual void cancel(TimerId id) = 0;

    // The process clock: the system clock unless a test installed another.
    static Clock &current();
    // Installs `clock` (nullptr restores the system clock); returns the one it replaces.
    static Clock *setCurrent(Clock *clock);

private:
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace foundation
