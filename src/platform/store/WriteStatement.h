#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// A prepared statement that writes rows, run on SQLite's own interface over a connection's
// handle: text is bound as UTF-8, the store's encoding, with no conversion inside SQLite and no
// per-value bookkeeping of the SQL layer. Values bind as the SQL layer binds them: a null
// string or byte array as NULL.
class WriteStatement {
public:
    WriteStatement(sqlite3 *database, const QString &statement);
    ~WriteStatement();
    WriteStatement(const WriteStatement &) = delete;
    WriteStatement &operator=(const WriteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // Index from 0.
    void bind(int index, const QVariant &value);
    void bind(int index, qint64 value);
    // Runs the statement with its bindings, then clears them.
    bool exec();
    // What the last failed run, or the failed preparation, said, and its SQLite result code.
    const QString &lastError() const { return m_error; }
    int lastResult() const { return m_result; }

private:
    // As UTF-8, kept until the statement ran.
    void bindText(int index, const QString &text);

    sqlite3 *m_database;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<QByteArray> m_bound; // kept until the statement ran
    QString m_error;
    int m_result = 0;
};

} // namespace store
