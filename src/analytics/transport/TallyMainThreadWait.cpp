/*
 * Checks the condition on the main thread and runs a short nested event loop between checks, so
 * that main-thread work can finish, until the condition holds or the limit passes.
 */
#include "analytics/transport/TallyMainThreadWait.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Dispatch.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr std::chrono::milliseconds kLookAgainEvery{10};
}

bool TallyMainThreadWait::until(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    QF_ASSERT(foundation::isMainThread());
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        // The condition is checked before the deadline, so a condition that is already true still
        // succeeds when the limit is zero.
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(kLookAgainEvery, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}
