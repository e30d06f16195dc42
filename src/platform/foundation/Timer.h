#pragma once

#include "platform/foundation/Clock.h"

#include <atomic>
#include <memory>

class QObject;

namespace foundation {

// An owned delayed call on a clock, one-shot or repeating. Destroying or reassigning the handle
// cancels the call, so an object holding its timers as members can never be called back after
// it is gone. A handle that outlives its clock (a test's clock, an object destroyed at exit)
// has nothing left to cancel.
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(Timer &&other) noexcept;
    Timer &operator=(Timer &&other) noexcept;
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    [[nodiscard]] static Timer singleShot(std::chrono::milliseconds delay, Clock::Callback callback,
                                          Clock &clock = Clock::current());
    [[nodiscard]] static Timer repeating(std::chrono::milliseconds interval, Clock::Callback callback,
                                         Clock &clock = Clock::current());

    // A call nobody needs to cancel: dropped when `context` is destroyed before it is due.
    // `context` must live on the thread that schedules the call.
    static void afterDelay(std::chrono::milliseconds delay, const QObject *context, Clock::Callback callback,
                           Clock &clock = Clock::current());

    // True until a one-shot call started or the timer was cancelled.
    bool isActive() const;
    void cancel();

private:
    Timer(Clock *clock, std::shared_ptr<std::atomic<bool>> active);

    Clock *m_clock = nullptr;
    std::weak_ptr<const bool> m_clockLifetime;
    Clock::TimerId m_id = 0;
    std::shared_ptr<std::atomic<bool>> m_active;
};

} // namespace foundation
