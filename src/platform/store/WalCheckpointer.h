#pragma once

#include "platform/foundation/OperationQueue.h"

#include <atomic>
#include <functional>

struct sqlite3;

namespace store {

// Moves the checkpoints of the connections it watches onto a thread of its own. A checkpoint
// copies the write-ahead log into the store file and syncs it, which can take hundreds of
// milliseconds: a watched connection's commit only asks for one once the log has grown past
// SQLite's usual threshold, and `checkpoint` runs it elsewhere with a connection of its own.
class WalCheckpointer {
public:
    // Pages in the log past which a checkpoint is asked for, as SQLite's own automatic one.
    static constexpr int Threshold = 1000;

    explicit WalCheckpointer(std::function<void()> checkpoint);

    // Instead of checkpointing as it commits, the connection asks this to.
    void watch(sqlite3 *connection);
    // Blocks until the checkpoint asked for, if any, has run. Never from the main thread while
    // the user waits.
    void waitUntilIdle();

private:
    static int committed(void *checkpointer, sqlite3 *connection, const char *database, int pages);
    void request();

    std::function<void()> m_checkpoint;
    std::atomic<bool> m_requested{false};
    foundation::OperationQueue m_queue{1};
};

} // namespace store
