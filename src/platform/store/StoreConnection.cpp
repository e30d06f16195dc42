/*
 * Owns one registered Qt connection together with its statement cache, and tears both down in an
 * order that lets the name be unregistered cleanly. isIdle asks SQLite directly whether the
 * connection can be handed to another context.
 */
#include "platform/store/StoreConnection.h"

#include "platform/store/SqliteHandle.h"

#include <sqlite3.h>

namespace store {

StoreConnection::StoreConnection(QString name, QSqlDatabase database, QString storeIdentifier, bool watched)
    : m_name(std::move(name)), m_statements(std::move(database)), m_storeIdentifier(std::move(storeIdentifier)),
      m_watched(watched)
{
}

StoreConnection::~StoreConnection()
{
    // Statements are dropped before the connection closes.
    m_statements.clear();
    m_statements.database().close();
    // Releases the cache's copy of the database so that no handle of that name is still held when
    // it is unregistered.
    m_statements = StatementCache(QSqlDatabase());
    QSqlDatabase::removeDatabase(m_name);
}

bool StoreConnection::isIdle() const
{
    sqlite3 *const handle = sqliteHandle(m_statements.database());
    // Zero from sqlite3_get_autocommit means a transaction is still open.
    if (!handle || !sqlite3_get_autocommit(handle))
        return false;
    // A statement still stepping holds a read of the store as it was when it began.
    for (sqlite3_stmt *statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement)) {
        if (sqlite3_stmt_busy(statement))
            return false;
    }
    return true;
}

} // namespace store
