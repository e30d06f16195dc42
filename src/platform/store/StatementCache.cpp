/*
 * Keeps prepared statements per connection, keyed by their SQL text: read queries through Qt,
 * write statements through SQLite's own interface. A statement that fails to prepare is logged,
 * parked in a single slot and returned, but never cached, so each later call tries to prepare it
 * again.
 */
#include "platform/store/StatementCache.h"

#include "platform/foundation/Log.h"
#include "platform/store/SqliteHandle.h"

#include <QSqlError>

namespace store {

QSqlQuery &StatementCache::prepared(const QString &statement)
{
    auto found = m_statements.find(statement);
    if (found != m_statements.end())
        return *found;
    QSqlQuery query(m_database);
    // Forward-only lets the driver stream rows without buffering them.
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        // Not kept: the next use prepares again (the schema may have been repaired meanwhile).
        foundation::log(QStringLiteral("Store statement failed to prepare: %1 (%2)").arg(statement, query.lastError().text()));
        m_failed = std::move(query);
        // The caller still gets a query object, one whose execution fails; it is replaced by the
        // next failure.
        return m_failed;
    }
    return *m_statements.insert(statement, std::move(query));
}

WriteStatement *StatementCache::writer(const QString &statement)
{
    if (const auto found = m_writers.constFind(statement); found != m_writers.cend())
        return found->get();
    // Write statements need the raw SQLite handle, so they can only be made on an open SQLite
    // connection.
    sqlite3 *const connection = sqliteHandle(m_database);
    if (!connection)
        return nullptr; // closed, or not SQLite
    // Held through a shared pointer, so the raw pointer handed out points at a heap object that
    // stays put while the hash grows.
    auto prepared = std::make_shared<WriteStatement>(connection, statement);
    if (!prepared->isValid()) {
        // Not kept: the next use prepares again.
        foundation::log(QStringLiteral("Store statement failed to prepare: %1 (%2)").arg(statement, prepared->lastError()));
        m_failedWriter = std::move(prepared);
        // Kept alive here only so the returned pointer stays valid until the next failure or
        // clear().
        return m_failedWriter.get();
    }
    return m_writers.insert(statement, std::move(prepared))->get();
}

} // namespace store
