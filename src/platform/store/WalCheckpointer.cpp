#include "platform/store/WalCheckpointer.h"

#include <sqlite3.h>

namespace store {

WalCheckpointer::WalCheckpointer(std::function<void()> checkpoint) : m_checkpoint(std::move(checkpoint))
{
}

void WalCheckpointer::watch(sqlite3 *connection)
{
    // Replaces SQLite's automatic checkpoint, which is itself such a hook.
    if (connection)
        sqlite3_wal_hook(connection, &WalCheckpointer::committed, this);
}

void WalCheckpointer::waitUntilIdle()
{
    m_queue.waitUntilAllOperationsAreFinished();
}

int WalCheckpointer::committed(void *checkpointer, sqlite3 *, const char *, int pages)
{
    if (pages >= Threshold)
        static_cast<WalCheckpointer *>(checkpointer)->request();
    return SQLITE_OK;
}

void WalCheckpointer::request()
{
    // One at a time: commits made while it waits or runs are copied by it or the next one.
    if (m_requested.exchange(true))
        return;
    m_queue.addOperation([this] {
        m_requested = false;
        m_checkpoint();
    });
}

} // namespace store
