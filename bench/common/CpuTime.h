#pragma once

#include <ctime>

namespace benchcommon {

// The CPU time `clock` has counted, in seconds: CLOCK_THREAD_CPUTIME_ID for the calling thread,
// CLOCK_PROCESS_CPUTIME_ID for every thread of the process.
inline double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace benchcommon
