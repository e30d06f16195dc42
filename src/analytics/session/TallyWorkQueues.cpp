#include "analytics/session/TallyWorkQueues.h"

#include "analytics/TallyUtil.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace {

constexpr int kSendsAtOnce = 4;

// Never destroyed: destroying a queue waits for what runs on it.
foundation::OperationQueue &archiveQueue()
{
    static auto *queue = [] {
        // Archive work reads and writes the analytics' shared records, which go with the
        // process: it ends with the application object, before them.
        qAddPostRoutine([] {
            archiveQueue().cancelAllOperations();
            archiveQueue().waitUntilAllOperationsAreFinished();
        });
        return new foundation::OperationQueue(1);
    }();
    return *queue;
}

foundation::OperationQueue &sendQueue()
{
    static auto *queue = new foundation::OperationQueue(kSendsAtOnce);
    return *queue;
}

// An exception ends the piece of work it came from, nothing more.
std::function<void()> guarded(std::function<void()> work)
{
    return [work = std::move(work)] { TallyUtil::guarded(work); };
}

} // namespace

void TallyWorkQueues::addArchiveWork(std::function<void()> work)
{
    archiveQueue().addOperation(guarded(std::move(work)));
}

void TallyWorkQueues::addSendWork(std::function<void()> work)
{
    sendQueue().addOperation(guarded(std::move(work)));
}

bool TallyWorkQueues::isArchiveQueueIdle()
{
    return archiveQueue().operationCount() == 0;
}

bool TallyWorkQueues::isIdle()
{
    // Archive work may hand a send on as it ends, so the archive queue is asked first.
    return isArchiveQueueIdle() && sendQueue().operationCount() == 0;
}
