#pragma once

#include <functional>

namespace foundation {

// Called when a programming error is detected; the default handler logs and aborts.
// Tests install a handler that throws so they can observe the failure.
using AssertionHandler = std::function<void(const char *condition, const char *file, int line)>;
void setAssertionHandler(AssertionHandler handler);

[[noreturn]] void assertionFailed(const char *condition, const char *file, int line);

} // namespace foundation

// Checks a precondition in every build: "Invalid parameter not satisfying: <condition>".
#define QF_ASSERT(condition)                                                              \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::foundation::assertionFailed(#condition, __FILE__, __LINE__);                \
    } while (false)
