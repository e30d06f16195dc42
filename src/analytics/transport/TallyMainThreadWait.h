#pragma once

#include <chrono>
#include <functional>

// Waiting on the main thread for work that needs the main thread to get done (connections live
// there): the event loop keeps running, user input aside, until the condition holds or the time
// limit passes. Only for the few waits that must end before the caller goes on.
class TallyMainThreadWait {
public:
    TallyMainThreadWait() = delete;

    // Returns whether the condition came true in time.
    static bool until(const std::function<bool()> &condition, std::chrono::milliseconds limit);
};
