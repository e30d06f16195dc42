#pragma once

#include "support/FakeHttpServer.h"
#include "support/ManualClock.h"

#include <chrono>
#include <functional>

namespace testsupport {

// Plays a server that drips a byte a second: each time the trickled replies of `server` have sent
// a byte and the client has taken it, the clock moves a second, so no idle time-out ever sees a
// stall. Stops once `ended` holds or `limit` has passed; returns the time the clock moved.
std::chrono::milliseconds advanceWithTrickle(ManualClock &clock, const FakeHttpServer &server,
                                             const std::function<bool()> &ended, std::chrono::milliseconds limit);

} // namespace testsupport
