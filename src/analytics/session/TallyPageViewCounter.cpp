/*
 * Throttles page-view counting with one timestamp shared process-wide.
 */
#include "analytics/session/TallyPageViewCounter.h"

#include "platform/foundation/Clock.h"

namespace {
QDateTime s_lastCountedView;
}

bool TallyPageViewCounter::countsViewNow()
{
    const QDateTime now = foundation::Clock::current().now();
    // A view within 300 ms of the last counted one, 300 itself included, is refused and leaves the
    // anchor unchanged.
    if (s_lastCountedView.isValid() && s_lastCountedView.msecsTo(now) <= MinimumIntervalMillis)
        return false;
    s_lastCountedView = now;
    return true;
}

void TallyPageViewCounter::reset()
{
    s_lastCountedView = QDateTime();
}
