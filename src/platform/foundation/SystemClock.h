#pragma once

#include "platform/foundation/Clock.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace foundation {

// Real time. A scheduled call runs on the thread that scheduled it, which needs an event loop.
class SystemClock : public Clock {
public:
    SystemClock() = default;
    ~SystemClock() override;

    QDateTime now() const override;
    TimerId schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                     Callback callback) override;
    void cancel(TimerId id) override;

private:
    struct Entry {
        // Deleted only by whoever takes the entry out of the table, or with the application object.
        QPointer<QTimer> timer;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void forget(TimerId id);

    QMutex m_mutex;
    QHash<TimerId, Entry> m_entries;
    TimerId m_lastId = 0;
};

} // namespace foundation
