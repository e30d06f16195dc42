#pragma once

#include "platform/foundation/Operation.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <deque>
#include <memory>

namespace foundation {

// Runs operations in the order added, at most `maxConcurrentOperationCount` at a time, on
// threads of its own. Destroying the queue cancels what has not started and waits for the rest.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount = QThread::idealThreadCount());
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    std::shared_ptr<Operation> addOperation(std::function<void()> work);

    // Cancels every operation: those waiting never run, running ones see isCancelled().
    void cancelAllOperations();
    // Blocks until nothing waits or runs. Never call it from one of the queue's operations.
    void waitUntilAllOperationsAreFinished();

    // Operations waiting or running.
    int operationCount() const;
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

private:
    void startWaitingLocked();

    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    std::deque<std::shared_ptr<Operation>> m_waiting;
    std::vector<std::shared_ptr<Operation>> m_running;
    int m_width;
    QThreadPool m_pool;
};

} // namespace foundation
