#pragma once

#include "platform/foundation/Clock.h"

#include <QMap>
#include <QMutex>
#include <optional>

namespace testsupport {

// A clock that only moves when a test advances it. It installs itself as the current clock for
// its lifetime (declare it before the objects under test), and fires due calls in order of due
// time, then of scheduling, on the advancing thread, with now() set to each call's due time.
class ManualClock : public foundation::Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    QDateTime now() const override;
    TimerId schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                     Callback callback) override;
    void cancel(TimerId id) override;

    // Moves time forward, firing every call that falls due on the way (including calls
    // scheduled by those calls).
    void advance(std::chrono::milliseconds by);
    // Jumps to the next due call and fires everything due then; false when nothing is pending.
    bool advanceToNext();

    int pendingCount() const;
    // How many calls have been scheduled so far, repeats included: a way to see that the code
    // under test has reacted to something.
    quint64 schedulingCount() const;
    // Time left until the next call is due, if any.
    std::optional<std::chrono::milliseconds> nextDueIn() const;

private:
    struct Entry {
        TimerId id;
        std::chrono::milliseconds interval;
        Callback callback;
    };
    using DueKey = std::pair<qint64, quint64>; // due time in ms, scheduling sequence

    bool fireNextDueBy(qint64 limit);

    mutable QMutex m_mutex;
    QDateTime m_start;
    qint64 m_elapsed = 0;
    quint64 m_sequence = 0;
    TimerId m_lastId = 0;
    QMap<DueKey, Entry> m_queue;
    foundation::Clock *m_previous = nullptr;
};

} // namespace testsupport
