/*
 * Runs write statements on a raw sqlite3 prepared statement. Binds take indexes from 0 and pass
 * SQLite's places from 1. Text and blob bytes are bound with SQLITE_STATIC, which makes SQLite
 * read them in place, so each is held in m_bound, one slot per parameter, until the step has run.
 * exec steps once, records any error, then resets the statement and clears both the bindings and
 * the held bytes, so the same statement can be bound again for the next row.
 */
#include "platform/store/WriteStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace store {

WriteStatement::WriteStatement(sqlite3 *database, const QString &statement) : m_database(database)
{
    const QByteArray text = statement.toUtf8();
    m_result = sqlite3_prepare_v2(database, text.constData(), int(text.size()), &m_statement, nullptr);
    if (m_result != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(database));
        // On failure m_result keeps SQLite's code; finalizing a null handle does nothing.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    if (m_statement)
        m_bound.resize(size_t(sqlite3_bind_parameter_count(m_statement)));
}

WriteStatement::~WriteStatement()
{
    sqlite3_finalize(m_statement);
}

void WriteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index + 1, value);
}

void WriteStatement::bind(int index, const QVariant &value)
{
    const int place = index + 1;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null string falls through to NULL, while an empty non-null string binds as empty text.
        if (text.isNull())
            break;
        bindText(index, text);
        return;
    }
    case QMetaType::QByteArray: {
        // The bytes go into the parameter's slot first, so the pointer handed to SQLite stays
        // valid until exec.
        QByteArray &kept = m_bound[size_t(index)];
        kept = value.toByteArray();
        if (kept.isNull())
            break;
        sqlite3_bind_blob(m_statement, place, kept.constData(), int(kept.size()), SQLITE_STATIC);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Float is widened to double.
        sqlite3_bind_double(m_statement, place, value.toDouble());
        return;
    case QMetaType::Bool:
    // Bool binds as 0 or 1; all integer kinds bind as 64-bit.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(m_statement, place, value.toLongLong());
        return;
    default:
        // Any other type that has a value binds as its string form; an invalid or null variant
        // binds NULL.
        if (value.isValid() && !value.isNull()) {
            bindText(index, value.toString());
            return;
        }
        break;
    }
    sqlite3_bind_null(m_statement, place);
}

void WriteStatement::bindText(int index, const QString &text)
{
    QByteArray &kept = m_bound[size_t(index)];
    kept = text.toUtf8();
    sqlite3_bind_text(m_statement, index + 1, kept.constData(), int(kept.size()), SQLITE_STATIC);
}

bool WriteStatement::exec()
{
    const int result = sqlite3_step(m_statement);
    // SQLITE_ROW also counts as done, for a write that returns a row.
    const bool done = result == SQLITE_DONE || result == SQLITE_ROW;
    if (!done) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_database));
        m_result = result;
    }
    // Reset runs even after a failure, so the statement can be bound and run again.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // The statement stays as long as its context; the row it wrote need not.
    std::fill(m_bound.begin(), m_bound.end(), QByteArray());
    return done;
}

} // namespace store
