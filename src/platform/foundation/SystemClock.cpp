/*
 * Implements Clock on QTimer. Each scheduled call gets a heap timer on the scheduling thread, an
 * id in a mutex-guarded table and a shared cancelled flag that the timeout checks before doing
 * anything. One-shot timers drop their own entry when they fire. cancel and the destructor set the
 * flag, so a timeout already queued does nothing.
 */
#include "platform/foundation/SystemClock.h"

#include "platform/foundation/Assert.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace foundation {

SystemClock::~SystemClock()
{
    // Pending timers belong to their threads, which stop them; they must not call into a clock that is gone.
    QMutexLocker lock(&m_mutex);
    for (const Entry &entry : std::as_const(m_entries))
        entry.cancelled->store(true);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Clock::TimerId SystemClock::schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                     Callback callback)
{
    QF_ASSERT(QThread::currentThread()->eventDispatcher() != nullptr);
    // Timers of the main thread go with the application object, so that none pending or waiting
    // for deletion is left behind when the process ends.
    QObject *application = QCoreApplication::instance();
    auto *timer = new QTimer(application && application->thread() == QThread::currentThread() ? application : nullptr);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(true);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // A zero or negative interval means one-shot.
    const bool repeats = interval.count() > 0;

    TimerId id;
    {
        QMutexLocker lock(&m_mutex);
        id = ++m_lastId;
        m_entries.insert(id, Entry{timer, cancelled});
    }
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, interval, repeats, cancelled, callback] {
        if (cancelled->load())
            return;
        if (repeats) {
            // The first shot used the delay; from then on the timer repeats at the interval. For
            // example, delay 0 and interval 500 fires at once, then every 500 ms.
            if (timer->isSingleShot()) {
                timer->setSingleShot(false);
                timer->start(interval);
            }
        } else {
            // The entry is removed before the callback runs, so a callback that cancels its own id
            // finds nothing left to cancel.
            forget(id);
        }
        callback();
    });
    // A negative delay is clamped to zero, so the call fires on the event loop's next pass.
    timer->start(std::max(delay, std::chrono::milliseconds(0)));
    return id;
}

void SystemClock::forget(TimerId id)
{
    QMutexLocker lock(&m_mutex);
    Entry entry = m_entries.take(id);
    if (entry.timer)
        entry.timer->deleteLater();
}

void SystemClock::cancel(TimerId id)
{
    Entry entry;
    {
        QMutexLocker lock(&m_mutex);
        entry = m_entries.take(id);
    }
    // A null flag means the id was unknown or already taken out, whether fired, cancelled or
    // forgotten.
    if (!entry.cancelled)
        return;
    entry.cancelled->store(true);
    if (QTimer *timer = entry.timer) {
        if (timer->thread() == QThread::currentThread()) {
            timer->stop();
            timer->deleteLater();
        } else {
            // A timer living on another thread can only be deleted on that thread, so the deletion
            // is posted there. The flag set above already silences its timeout.
            QMetaObject::invokeMethod(timer, &QObject::deleteLater, Qt::QueuedConnection);
        }
    }
}

} // namespace foundation
