/*
 * Keeps a test clock whose time is the start plus a millisecond offset that only advance and
 * advanceToNext move. Pending calls sit in a map keyed by due offset and a rising sequence, so
 * calls due at the same time fire in the order they were scheduled. Each firing takes one entry
 * under the mutex, queues a repeat again, and runs the callback unlocked so that it may schedule
 * or cancel.
 */
#include "support/ManualClock.h"

namespace testsupport {

ManualClock::ManualClock(QDateTime start)
    : m_start(std::move(start))
{
    // Keeps the clock it replaces so that the destructor can put it back.
    m_previous = foundation::Clock::setCurrent(this);
}

ManualClock::~ManualClock()
{
    foundation::Clock::setCurrent(m_previous);
}

QDateTime ManualClock::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_start.addMSecs(m_elapsed);
}

foundation::Clock::TimerId ManualClock::schedule(std::chrono::milliseconds delay,
                                                 std::chrono::milliseconds interval, Callback callback)
{
    QMutexLocker lock(&m_mutex);
    const TimerId id = ++m_lastId;
    // A negative delay counts as zero, so a call is never due before now.
    const qint64 due = m_elapsed + std::max<qint64>(delay.count(), 0);
    m_queue.insert({due, ++m_sequence}, Entry{id, interval, std::move(callback)});
    return id;
}

void ManualClock::cancel(TimerId id)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->id == id) {
            m_queue.erase(it);
            return;
        }
    }
}

bool ManualClock::fireNextDueBy(qint64 limit)
{
    Callback callback;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty() || m_queue.firstKey().first > limit)
            return false;
        const qint64 due = m_queue.firstKey().first;
        Entry entry = m_queue.take(m_queue.firstKey());
        m_elapsed = std::max(m_elapsed, due);
        callback = entry.callback;
        // A repeat keeps its id, so cancel still finds it, and it falls due one interval after its
        // previous due time rather than after now.
        if (entry.interval.count() > 0)
            m_queue.insert({due + entry.interval.count(), ++m_sequence}, std::move(entry));
    }
    callback();
    return true;
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    qint64 target;
    {
        QMutexLocker lock(&m_mutex);
        target = m_elapsed + by.count();
    }
    while (fireNextDueBy(target)) {
    }
    QMutexLocker lock(&m_mutex);
    // Time ends at the target even when the last call fired earlier.
    m_elapsed = std::max(m_elapsed, target);
}

bool ManualClock::advanceToNext()
{
    qint64 due;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty())
            return false;
        due = m_queue.firstKey().first;
    }
    while (fireNextDueBy(due)) {
    }
    return true;
}

int ManualClock::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_queue.size());
}

quint64 ManualClock::schedulingCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_sequence;
}

std::optional<std::chrono::milliseconds> ManualClock::nextDueIn() const
{
    QMutexLocker lock(&m_mutex);
    if (m_queue.isEmpty())
        return std::nullopt;
    return std::chrono::milliseconds(m_queue.firstKey().first - m_elapsed);
}

} // namespace testsupport
