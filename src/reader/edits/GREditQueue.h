#pragma once

#include "platform/store/ObjectId.h"
#include "reader/model/GRNonBlockingSave.h"
#include "reader/edits/GROperationDelegate.h"

#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class GREditQueueOwner;
class GRRetryOperation;

// The account's serial queue of edit calls. One call runs at a time, the head, and only while
// the queue is not suspended (from a token request until its reply). Each call is stored as a
// RetryOperation record in the account's store when it is queued (its follow-up calls too), and
// the store saved at once, with the local change it came from: no crash loses an edit, whether
// it is waiting, running or has failed. The record goes when the call has been sent, or has been
// given up; stored calls are replayed after each new token, by priority and then by age.
//
// A record carries its call's retry count, and a call refused again at retry count
// MaximumRetryCount is given up. Only a reply in which the service refuses the edit counts;
// a call that fails on the way (time-out, no network, a server error) keeps its count. Saves never wait for an import's save: a busy store is tried
// again shortly.
//
// Main thread only; the queue is the delegate of the calls it holds.
class GREditQueue : public GROperationDelegate {
public:
    enum class PendingEdits { Store, Drop };

    // A call refused at this retry count is not stored again.
    static constexpr int MaximumRetryCount = 2;

    explicit GREditQueue(GREditQueueOwner *owner);
    ~GREditQueue() override;
    GREditQueue(const GREditQueue &) = delete;
    GREditQueue &operator=(const GREditQueue &) = delete;

    const QList<std::shared_ptr<GROperation>> &operations() const { return m_operations; }
    bool isOperationSuspend() const { return m_isOperationSuspend; }
    // The replayed calls that have not ended yet.
    const QList<std::shared_ptr<GROperation>> &retryOperations() const { return m_retryOperations; }

    // While one lives, the calls queued are saved in a task of their own right after the current
    // one, together, rather than each at once: a page turn's frame only changes the model. Only a
    // crash before that task loses them; cancelling the queue saves them at once.
    class SavingSoon {
    public:
        explicit SavingSoon(GREditQueue &queue) : m_queue(queue), m_outer(std::exchange(queue.m_deferringSaves, true)) {}
        ~SavingSoon() { m_queue.m_deferringSaves = m_outer; }
        SavingSoon(const SavingSoon &) = delete;
        SavingSoon &operator=(const SavingSoon &) = delete;

    private:
        GREditQueue &m_queue;
        bool m_outer;
    };

    // Stores and appends the call; it starts at once when it is the only one and the queue runs.
    void addOperatoin(const std::shared_ptr<GROperation> &operation);
    void suspendOperations();
    void resumeOperations();

    // Queues the stored calls (the queue is still suspended while the token reply is handled).
    void retryUnfinishedOperations();
    // Stores every pending call not stored yet (at termination; the calls stay queued, the caller
    // saves).
    void restoreUnfinishedOperations();
    // Stops every call and empties the queue; the pending calls stay stored unless the account
    // itself is going away. The suspension stays as it is.
    void cancelAllOperations(PendingEdits pending);

    // GROperationDelegate
    void operationSucceedExecuted(GROperation *operation) override;
    void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) override;

private:
    void executeNextOperation();
    // No failure: the call succeeded.
    void endOperation(GROperation *operation, const std::optional<foundation::Error> &failure);
    // Whether the service itself refused the edit, rather than the call failing on the way.
    static bool isRefusal(const foundation::Error &error);
    // Updates the failed call's record; false (nothing stored) when the call is given up.
    bool storeFailedOperation(GROperation *operation, bool refused);
    void storePendingOperation(GROperation *operation);
    // The records of a call and of its follow-ups, as they were written when it was queued.
    void forgetRecords(const GROperation *operation, bool deleting);
    void forgetSentFollowRecords(const GROperation *operation);
    static void deleteRecord(const store::ObjectId &id);
    GRRetryOperation *recordOf(const GROperation *operation) const;
    static GRRetryOperation *existingRecord(const store::ObjectId &id);
    void saveStoredEdits();
    void saveStoredEditsSoon();

    GREditQueueOwner *m_owner;
    QList<std::shared_ptr<GROperation>> m_operations;
    bool m_isOperationSuspend = false;
    QList<std::shared_ptr<GROperation>> m_retryOperations;
    // Whether every stored call of the last replay has been queued.
    bool m_finishLaunchRetryOperation = false;
    // The stored record of each queued call that has one, and those of its follow-up calls.
    QHash<const GROperation *, store::ObjectId> m_records;
    QHash<const GROperation *, QList<store::ObjectId>> m_followRecords;
    GRNonBlockingSave m_save;
    bool m_deferringSaves = false; // a SavingSoon lives
    bool m_saveQueued = false; // a save waits for the next task
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
