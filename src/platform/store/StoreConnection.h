#pragma once

#include "platform/store/StatementCache.h"

#include <QString>

namespace store {

// A named connection to a store with the statements prepared on it. Closed and unregistered
// when it goes.
class StoreConnection {
public:
    // Takes over an added (and usually opened) connection of that name, to the store opening
    // `storeIdentifier`. A watched one hands its checkpoints to the store's checkpointer.
    StoreConnection(QString name, QSqlDatabase database, QString storeIdentifier, bool watched);
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    StatementCache &statements() { return m_statements; }
    QSqlDatabase &database() { return m_statements.database(); }
    const QString &storeIdentifier() const { return m_storeIdentifier; }
    bool isWatched() const { return m_watched; }

    // Open, outside any transaction, with no statement left half read: another context can
    // use it and sees the store as it is now.
    bool isIdle() const;

private:
    QString m_name;
    StatementCache m_statements;
    QString m_storeIdentifier;
    bool m_watched;
};

} // namespace store
