#include "platform/foundation/Clock.h"

#include "platform/foundation/SystemClock.h"

#include <atomic>

namespace foundation {

namespace {
std::atomic<Clock *> installedClock{nullptr};

Clock &systemClock()
{
    // Never destroyed: timers held by other objects that outlive main() still cancel into it.
    static auto *clock = new SystemClock;
    return *clock;
}
} // namespace

Clock &Clock::current()
{
    Clock *clock = installedClock.load();
    return clock ? *clock : systemClock();
}

Clock *Clock::setCurrent(Clock *clock)
{
    Clock *previous = installedClock.exchange(clock);
    return previous ? previous : &systemClock();
}

} // namespace foundation
