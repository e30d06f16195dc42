#pragma once

#include "platform/store/WriteStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

namespace store {

// The prepared statements of one connection, by their text. Callers finish() a query once
// they have read it, so no read stays open between calls.
class StatementCache {
public:
    explicit StatementCache(QSqlDatabase database) : m_database(std::move(database)) {}

    QSqlQuery &prepared(const QString &statement);
    // A statement that writes rows, on SQLite's own interface: invalid, saying why, when it cannot
    // be prepared; nullptr without an open SQLite connection.
    WriteStatement *writer(const QString &statement);
    // Before the connection closes.
    void clear()
    {
        m_statements.clear();
        m_writers.clear();
        m_failed = QSqlQuery();
        m_failedWriter.reset();
    }
    QSqlDatabase &database() { return m_database; }
    const QSqlDatabase &database() const { return m_database; }

private:
    QSqlDatabase m_database;
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, std::shared_ptr<WriteStatement>> m_writers;
    QSqlQuery m_failed;
    std::shared_ptr<WriteStatement> m_failedWriter;
};

} // namespace store
