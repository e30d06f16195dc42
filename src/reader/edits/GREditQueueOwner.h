#pragma once

class GROperation;

// The account an edit queue works for.
class GREditQueueOwner {
public:
    // The statuses the queue gives its owner: while stored edits are being replayed, and once
    // the last of them has ended.
    static constexpr int ReplayingEditsStatus = 10;
    static constexpr int IdleStatus = 0;

    virtual ~GREditQueueOwner() = default;

    virtual void setStatus(int status) = 0;
    // Starts the synchronisation chain once the replay is over (or there was nothing to replay).
    virtual void runSynchronize() = 0;
    // The account's own effects of an ended edit (its tag's counter, a renamed label's id),
    // before the next edit starts.
    virtual void editQueueDidEndOperation(GROperation *operation, bool succeeded) = 0;
};
