#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/StatementCache.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace store {

class EntityDescription;
class ManagedObject;
class StoreSchema;

// Rows added to and removed from one join table, as (Z_SRC, Z_DST) pairs.
struct JoinChanges {
    QSet<QPair<qint64, qint64>> added;
    QSet<QPair<qint64, qint64>> removed;
};

// Writes a context's changes as SQL, inside the transaction its save holds: new rows, changed
// columns, join rows, and deleted rows with every link to them.
class ChangeWriter {
public:
    ChangeWriter(const StoreSchema &schema, StatementCache &statements);

    bool write(const QSet<ManagedObject *> &inserted, const QSet<ManagedObject *> &updated,
               const QSet<ManagedObject *> &deleted, const QHash<QString, JoinChanges> &joins,
               foundation::Error *error);

private:
    bool writeInserts(const QSet<ManagedObject *> &inserted, foundation::Error *error);
    bool writeUpdates(const QSet<ManagedObject *> &updated, foundation::Error *error);
    bool writeJoins(const QHash<QString, JoinChanges> &joins, foundation::Error *error);
    bool writeDeletes(const QSet<ManagedObject *> &deleted, foundation::Error *error);
    QStringList cleanupStatements(const EntityDescription *root) const;

    const StoreSchema &m_schema;
    StatementCache &m_statements;
};

} // namespace store
