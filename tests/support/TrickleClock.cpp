#include "support/TrickleClock.h"

#include <QCoreApplication>
#include <QTest>

namespace testsupport {

std::chrono::milliseconds advanceWithTrickle(ManualClock &clock, const FakeHttpServer &server,
                                             const std::function<bool()> &ended, std::chrono::milliseconds limit)
{
    std::chrono::milliseconds elapsed{0};
    while (!ended() && elapsed < limit) {
        const qint64 sent = server.streamedBytes();
        if (!QTest::qWaitFor([&] { return server.streamedBytes() > sent || ended(); }, 10000))
            break;
        QCoreApplication::processEvents(); // lets what came in reach its client
        if (ended())
            break;
        clock.advance(std::chrono::seconds(1));
        elapsed += std::chrono::seconds(1);
    }
    return elapsed;
}

} // namespace testsupport
