#include "support/TrickleClock.h"

#include <QTest>

namespace testsupport {

std::chrono::milliseconds advanceWithTrickle(ManualClock &clock, const FakeHttpServer &server,
                                             const std::function<bool()> &ended, std::chrono::milliseconds limit)
{
    std::chrono::milliseconds elapsed{0};
    while (!ended() && elapsed < limit) {
        const qint64 sent = server.streamedBytes();
        const quint64 scheduled = clock.schedulingCount();
        // The clock moves only once the client has taken a new byte, which sets its idle time-out
        // again: a client thread slowed by a busy machine must not see a stall the server never made.
        const auto taken = [&] { return server.streamedBytes() > sent && clock.schedulingCount() > scheduled; };
        if (!QTest::qWaitFor([&] { return taken() || ended(); }, 10000) || ended())
            break;
        clock.advance(std::chrono::seconds(1));
        elapsed += std::chrono::seconds(1);
    }
    return elapsed;
}

} // namespace testsupport
