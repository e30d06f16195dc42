/*
 * Runs operations on its own thread pool, at most m_width at once. Added operations wait in FIFO
 * order; startWaitingLocked moves them into the running list while there is room. Each pool task,
 * once its operation returns, removes it, starts the next waiting ones and wakes waiters when both
 * lists are empty. One mutex guards the lists and the width, and startWaitingLocked must be called
 * with it held.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/Assert.h"

#include <algorithm>

namespace foundation {

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : m_width(std::max(1, maxConcurrentOperationCount))
{
    m_pool.setMaxThreadCount(m_width);
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    waitUntilAllOperationsAreFinished();
    m_pool.waitForDone();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    QF_ASSERT(operation != nullptr);
    QMutexLocker lock(&m_mutex);
    m_waiting.push_back(std::move(operation));
    startWaitingLocked();
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> work)
{
    auto operation = std::make_shared<Operation>(std::move(work));
    addOperation(operation);
    return operation;
}

void OperationQueue::startWaitingLocked()
{
    while (int(m_running.size()) < m_width && !m_waiting.empty()) {
        std::shared_ptr<Operation> operation = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running.push_back(operation);
        // The task captures the shared pointer, so the operation lives until the task ends;
        // start() runs outside the lock.
        m_pool.start([this, operation] {
            operation->start();
            {
                QMutexLocker lock(&m_mutex);
                m_running.erase(std::find(m_running.begin(), m_running.end(), operation));
                // The mutex is held here, as startWaitingLocked requires, and the slot just freed
                // is filled at once.
                startWaitingLocked();
                if (m_running.empty() && m_waiting.empty())
                    m_idle.wakeAll();
            }
        });
    }
}

void OperationQueue::cancelAllOperations()
{
    QMutexLocker lock(&m_mutex);
    for (const auto &operation : m_waiting) {
        operation->cancel();
        // Waiting operations are marked finished without ever running; running ones are only
        // flagged and end early only if their work polls isCancelled().
        operation->markFinished();
    }
    m_waiting.clear();
    for (const auto &operation : m_running)
        operation->cancel();
    // The waiting list is now empty, so with nothing running the queue is idle and blocked waiters
    // can return.
    if (m_running.empty())
        m_idle.wakeAll();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    QMutexLocker lock(&m_mutex);
    while (!m_running.empty() || !m_waiting.empty())
        m_idle.wait(&m_mutex);
}

int OperationQueue::operationCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_running.size() + m_waiting.size());
}

int OperationQueue::maxConcurrentOperationCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_width;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    QMutexLocker lock(&m_mutex);
    // Raising the width starts waiting operations at once; lowering it stops none that are running
    // and only delays new starts.
    m_width = std::max(1, count);
    m_pool.setMaxThreadCount(m_width);
    startWaitingLocked();
}

} // namespace foundation
