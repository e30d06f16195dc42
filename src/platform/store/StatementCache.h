#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace store {

// The prepared statements of one connection, by their text. Callers finish() a query once
// they have read it, so no read stays open between calls.
class StatementCache {
public:
    explicit StatementCache(QSqlDatabase database) : m_database(std::move(database)) {}

    QSqlQuery &prepared(const QString &statement);
    void clear()
    {
        m_statements.clear();
        m_failed = QSqlQuery();
    }
    QSqlDatabase &database() { return m_database; }

private:
    QSqlDatabase m_database;
    QHash<QString, QSqlQuery> m_statements;
    QSqlQuery m_failed;
};

} // namespace store
