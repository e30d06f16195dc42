#pragma once

#include "platform/store/SaveLock.h"

#include <QMutexLocker>
#include <future>
#include <thread>

namespace testsupport {

// Holds the process-wide save lock on a thread of its own, as an import's save does, from
// construction until release() (or destruction). Saves of the main thread find it taken.
class OtherThreadSave {
public:
    OtherThreadSave()
        : m_thread([this] {
              QMutexLocker saving(&store::SaveLock::mutex());
              m_holding.set_value();
              m_released.get_future().wait();
          })
    {
        m_holdingFuture.wait();
    }
    ~OtherThreadSave() { release(); }
    OtherThreadSave(const OtherThreadSave &) = delete;
    OtherThreadSave &operator=(const OtherThreadSave &) = delete;

    void release()
    {
        if (!m_thread.joinable())
            return;
        m_released.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_holding;
    std::future<void> m_holdingFuture = m_holding.get_future();
    std::promise<void> m_released;
    // Last: the thread uses the members above from its first moment.
    std::thread m_thread;
};

} // namespace testsupport
