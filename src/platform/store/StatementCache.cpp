#include "platform/store/StatementCache.h"

#include "platform/foundation/Log.h"

#include <QSqlError>

namespace store {

QSqlQuery &StatementCache::prepared(const QString &statement)
{
    auto found = m_statements.find(statement);
    if (found != m_statements.end())
        return *found;
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        // Not kept: the next use prepares again (the schema may have been repaired meanwhile).
        foundation::log(QStringLiteral("Store statement failed to prepare: %1 (%2)").arg(statement, query.lastError().text()));
        m_failed = std::move(query);
        return m_failed;
    }
    return *m_statements.insert(statement, std::move(query));
}

} // namespace store
