#pragma once

#include "platform/foundation/Timer.h"
#include "platform/store/ObjectId.h"
#include "reader/GROperationDelegate.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <memory>

class GREditQueueOwner;
class GRRetryOperation;

// The account's serial queue of edit calls. One call runs at a time, the head, and only while
// the queue is not suspended (from a token request until its reply). A failed call is stored
// as a RetryOperation record in the account's store, pending calls are stored when the
// application ends or the account's requests are cancelled, and stored calls are replayed
// after each new token, by priority and then by age.
//
// A stored call keeps its record until it has been sent or given up, so a crash never loses
// it; the record carries the call's retry count, and a call refused again at retry count
// MaximumRetryCount is given up. The account's store is saved as soon as records change (a
// call failed offline is on disk before anything else happens), never waiting for an import's
// save: a busy store is tried again shortly.
//
// Main thread only; the queue is the delegate of the calls it holds.
class GREditQueue : public GROperationDelegate {
public:
    enum class PendingEdits { Store, Drop };

    // A call that fails at this retry count is not stored again.
    static constexpr int MaximumRetryCount = 2;

    explicit GREditQueue(GREditQueueOwner *owner);
    ~GREditQueue() override;
    GREditQueue(const GREditQueue &) = delete;
    GREditQueue &operator=(const GREditQueue &) = delete;

    const QList<std::shared_ptr<GROperation>> &operations() const { return m_operations; }
    bool isOperationSuspend() const { return m_isOperationSuspend; }
    // The replayed calls that have not ended yet.
    const QList<std::shared_ptr<GROperation>> &retryOperations() const { return m_retryOperations; }
    // Whether every stored call of the last replay has been queued.
    bool finishLaunchRetryOperation() const { return m_finishLaunchRetryOperation; }

    // Appends the call; it starts at once when it is the only one and the queue runs.
    void addOperatoin(const std::shared_ptr<GROperation> &operation);
    void executeNextOperation();
    void suspendOperations();
    void resumeOperations();

    // Queues the stored calls (the queue is still suspended while the token reply is handled).
    void retryUnfinishedOperations();
    // Stores every pending call (at termination; the calls stay queued, the caller saves).
    void restoreUnfinishedOperations();
    // Stops every call and empties the queue, storing the pending calls first unless the
    // account itself is going away. The suspension stays as it is.
    void cancelAllOperations(PendingEdits pending);

    // GROperationDelegate
    void operationSucceedExecuted(GROperation *operation) override;
    void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) override;

private:
    void endOperation(GROperation *operation, bool succeeded);
    void storeFailedOperation(GROperation *operation);
    void storePendingOperation(GROperation *operation);
    GRRetryOperation *recordOf(const GROperation *operation) const;
    void saveStoredEdits();

    GREditQueueOwner *m_owner;
    QList<std::shared_ptr<GROperation>> m_operations;
    bool m_isOperationSuspend = false;
    QList<std::shared_ptr<GROperation>> m_retryOperations;
    bool m_finishLaunchRetryOperation = false;
    // The stored record of each queued call that has one.
    QHash<const GROperation *, store::ObjectId> m_records;
    foundation::Timer m_saveRetry;
};
