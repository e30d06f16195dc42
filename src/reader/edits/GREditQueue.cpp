/*
 * Runs the account's edit calls one after another and mirrors each into RetryOperation records, so
 * unsent edits outlive the process. m_records and m_followRecords map each queued call to the
 * record ids of itself and of its follow-ups. storePendingOperation fills those maps and
 * forgetSentFollowRecords and forgetRecords empty them. endOperation uses the reply to decide
 * whether the records are deleted or kept with an updated retry count, then saves and starts the
 * next head. retryUnfinishedOperations rebuilds calls from records not already queued, and the
 * owner synchronises once the last of them ends.
 */
#include "reader/edits/GREditQueue.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoreData.h"
#include "reader/edits/GREditQueueOwner.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRRetryOperation.h"

#include <QSet>

namespace {

store::Context *accountContext()
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    // Null when there is no store stack; every record step then finds or stores nothing.
    return stack ? stack->managedObjectContext() : nullptr;
}

} // namespace

GREditQueue::GREditQueue(GREditQueueOwner *owner)
    : m_owner(owner)
{
}

GREditQueue::~GREditQueue()
{
    // Clears the back-pointer so a call that reports later does not reach a destroyed queue.
    for (const auto &operation : std::as_const(m_operations))
        operation->setDelegate(nullptr);
}

void GREditQueue::addOperatoin(const std::shared_ptr<GROperation> &operation)
{
    operation->setDelegate(this);
    m_operations.append(operation);
    // Replayed calls are entered in m_records before they reach here, so they are neither stored
    // twice nor saved again.
    if (!m_records.contains(operation.get())) {
        storePendingOperation(operation.get());
        if (m_deferringSaves)
            saveStoredEditsSoon();
        else
            saveStoredEdits();
    }
    // Only a call that becomes the sole entry starts here; when it is not alone the head is
    // already running, and endOperation starts the next one.
    if (m_operations.size() == 1 && !m_isOperationSuspend)
        operation->startExecute();
}

void GREditQueue::executeNextOperation()
{
    if (!m_operations.isEmpty() && !m_isOperationSuspend)
        m_operations.first()->startExecute();
}

void GREditQueue::suspendOperations()
{
    // Only blocks starting new calls; a head already running carries on.
    m_isOperationSuspend = true;
}

void GREditQueue::resumeOperations()
{
    m_isOperationSuspend = false;
    executeNextOperation();
}

// MARK: stored calls

GRRetryOperation *GREditQueue::existingRecord(const store::ObjectId &id)
{
    store::Context *context = accountContext();
    // A record that has been deleted is treated as gone, and an object of another type is rejected
    // by the cast.
    auto *record = context ? dynamic_cast<GRRetryOperation *>(context->existingObjectWithId(id)) : nullptr;
    return record && !record->isDeleted() ? record : nullptr;
}

GRRetryOperation *GREditQueue::recordOf(const GROperation *operation) const
{
    const auto found = m_records.constFind(operation);
    return found == m_records.cend() ? nullptr : existingRecord(*found);
}

void GREditQueue::forgetRecords(const GROperation *operation, bool deleting)
{
    QList<store::ObjectId> ids = m_followRecords.take(operation);
    if (const auto own = m_records.constFind(operation); own != m_records.cend())
        ids.append(*own);
    m_records.remove(operation);
    // Without deleting, only the mapping goes; the records stay in the store for the next replay.
    if (!deleting)
        return;
    for (const store::ObjectId &id : std::as_const(ids))
        deleteRecord(id);
}

void GREditQueue::forgetSentFollowRecords(const GROperation *operation)
{
    const auto found = m_followRecords.find(operation);
    if (found == m_followRecords.end())
        return;
    // A follow-up leaves the call's list once it has been sent; the rest keep their order.
    qsizetype sent = found->size() - operation->followOperations().size();
    for (; sent > 0; --sent)
        deleteRecord(found->takeFirst());
    if (found->isEmpty())
        m_followRecords.erase(found);
}

void GREditQueue::deleteRecord(const store::ObjectId &id)
{
    if (GRRetryOperation *record = existingRecord(id))
        GRCoreData::deleteObject(record);
}

void GREditQueue::retryUnfinishedOperations()
{
    QList<GRRetryOperation *> records;
    if (store::Context *context = accountContext()) {
        // Ordered by priorityLevel, then by executeTime.
        const auto fetched = GRCoreData::fetchObjectsInContext(
            context, QStringLiteral("RetryOperation"), {},
            {store::SortDescriptor(QStringLiteral("priorityLevel")), store::SortDescriptor(QStringLiteral("executeTime"))});
        // Records of calls still queued are already on their way.
        QSet<store::ObjectId> queued;
        for (const store::ObjectId &id : std::as_const(m_records))
            queued.insert(id);
        for (const QList<store::ObjectId> &follows : std::as_const(m_followRecords)) {
            for (const store::ObjectId &id : follows)
                queued.insert(id);
        }
        for (store::ManagedObject *object : fetched) {
            if (!queued.contains(object->objectId()))
                records.append(static_cast<GRRetryOperation *>(object));
        }
    }

    foundation::log(QStringLiteral("Start Retry Operations:%1").arg(records.size()));
    if (!records.isEmpty())
        m_owner->setStatus(GREditQueueOwner::ReplayingEditsStatus);

    m_finishLaunchRetryOperation = false;
    for (GRRetryOperation *record : std::as_const(records)) {
        auto operation = GROperation::create();
        operation->setFunctionURL(record->functionURL());
        operation->setParams(record->params());
        operation->setExecuteTime(record->executeTime());
        // A replay runs at the stored count plus one.
        operation->setRetryCount(record->retryTimes() + 1);
        // Entered before addOperatoin so that it finds the record and does not write a second one.
        m_records.insert(operation.get(), record->objectId());
        m_retryOperations.append(operation);
        addOperatoin(operation);
    }
    // Held false while the loop queues calls, so endOperation cannot start the synchronisation
    // before every replay is queued.
    m_finishLaunchRetryOperation = true;
    // With nothing to replay and no replay still running, synchronisation starts at once;
    // otherwise endOperation starts it when the last replayed call ends.
    if (records.isEmpty() && m_retryOperations.isEmpty())
        m_owner->runSynchronize();
}

void GREditQueue::storePendingOperation(GROperation *operation)
{
    if (m_records.contains(operation))
        return;
    // Follow-up calls still to go are stored too; their priority replays them first.
    QList<store::ObjectId> follows;
    for (const auto &follow : operation->followOperations()) {
        // A failed store leaves that follow-up without a record id.
        if (GRRetryOperation *record = GRRetryOperation::storeOperation(*follow))
            follows.append(record->objectId());
    }
    if (!follows.isEmpty())
        m_followRecords.insert(operation, follows);
    if (GRRetryOperation *record = GRRetryOperation::storeOperation(*operation))
        m_records.insert(operation, record->objectId());
}

void GREditQueue::restoreUnfinishedOperations()
{
    for (const auto &operation : std::as_const(m_operations)) {
        operation->stopExecute();
        // Records of follow-ups already sent are deleted before storing, so a replay does not send
        // them again.
        forgetSentFollowRecords(operation.get());
        storePendingOperation(operation.get());
    }
}

void GREditQueue::cancelAllOperations(PendingEdits pending)
{
    // The list is emptied first and the delegates are cleared, so no cancelled call runs
    // endOperation.
    const auto operations = std::exchange(m_operations, {});
    for (const auto &operation : operations) {
        operation->setDelegate(nullptr);
        operation->stopExecute();
        forgetSentFollowRecords(operation.get());
        if (pending == PendingEdits::Store)
            storePendingOperation(operation.get());
        // Store keeps the records in the store and only drops the mapping; Drop deletes them.
        forgetRecords(operation.get(), pending == PendingEdits::Drop);
    }
    // Calls that will never end must not hold back the synchronisation after the next replay.
    m_retryOperations.clear();
    // Also saves when a deferred save was waiting; clearing the flag makes that task do nothing.
    if (!operations.isEmpty() || std::exchange(m_saveQueued, false))
        saveStoredEdits();
}

void GREditQueue::saveStoredEdits()
{
    m_save.save(accountContext());
}

void GREditQueue::saveStoredEditsSoon()
{
    // One task serves every call queued before it runs.
    if (std::exchange(m_saveQueued, true))
        return;
    // The weak pointer expires with the queue, so a task that runs after destruction does nothing.
    foundation::runOnMainThread([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired() && std::exchange(m_saveQueued, false))
            saveStoredEdits();
    });
}

bool GREditQueue::isRefusal(const foundation::Error &error)
{
    // Time-outs, a lost or missing network, a busy or failing server, an expired sign-in and
    // rate limits say nothing about the edit itself: it goes again with the next token.
    if (error.domain() != QLatin1String("http"))
        return false;
    const int status = error.code();
    // A 404 counts as a refusal. A 401, 408, 429, any 5xx, or an error outside the "http" domain
    // does not.
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

bool GREditQueue::storeFailedOperation(GROperation *operation, bool refused)
{
    // With the maximum at 2, a replay at count 2 that is refused again is dropped and its records
    // deleted; the log then reports 3 attempts.
    if (refused && operation->retryCount() >= MaximumRetryCount) {
        foundation::log(QStringLiteral("Edit given up after %1 attempts: %2")
                            .arg(operation->retryCount() + 1)
                            .arg(operation->description()));
        return false;
    }
    GRRetryOperation *record = recordOf(operation);
    // A call whose record could not be written when it was queued is stored now.
    if (!record)
        record = GRRetryOperation::storeOperation(*operation);
    // A replay runs at the stored count + 1, so a failure that does not count keeps the count
    // this attempt started from.
    if (record)
        record->setRetryTimes(refused ? operation->retryCount() : operation->retryCount() - 1);
    return true;
}

// MARK: end of a call

void GREditQueue::operationSucceedExecuted(GROperation *operation)
{
    endOperation(operation, {});
}

void GREditQueue::operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error)
{
    endOperation(operation, error);
}

void GREditQueue::endOperation(GROperation *operation, const std::optional<foundation::Error> &failure)
{
    const bool succeeded = !failure;
    // Keep the call alive until its own reply handler has returned.
    std::shared_ptr<GROperation> ended;
    // This copy outlives the removeIf below, keeping the call alive while its reply handler is
    // still on the stack.
    for (qsizetype i = 0; i < m_operations.size(); ++i) {
        if (m_operations.at(i).get() == operation) {
            ended = m_operations.at(i);
            break;
        }
    }

    // A refused call keeps its record, and those of the follow-ups it has not sent yet.
    forgetSentFollowRecords(operation);
    const bool stored = !succeeded && storeFailedOperation(operation, isRefusal(*failure));
    // The records go when the call succeeded or was given up; a stored failure keeps them for the
    // next replay.
    forgetRecords(operation, !stored);

    m_owner->editQueueDidEndOperation(operation, succeeded);

    for (qsizetype i = 0; i < m_retryOperations.size(); ++i) {
        if (m_retryOperations.at(i).get() == operation) {
            m_retryOperations.removeAt(i);
            // Synchronisation waits until every replayed call has ended and the replay loop has
            // finished queuing.
            if (m_retryOperations.isEmpty() && m_finishLaunchRetryOperation) {
                m_owner->setStatus(GREditQueueOwner::IdleStatus);
                m_owner->runSynchronize();
            }
            break;
        }
    }

    m_operations.removeIf([operation](const auto &queued) { return queued.get() == operation; });
    // Saved before the next call starts, so that a crash neither loses a failed edit nor sends a
    // sent one again.
    saveStoredEdits();
    // Does nothing while the queue is suspended or empty.
    executeNextOperation();
}
