/*
 * Turns a save's pending changes into SQL on the store's tables, using prepared statements from
 * the statement cache. write runs four phases in a fixed order (inserts, updates, join changes,
 * deletes) and stops at the first failing statement with a SaveFailed error that carries the
 * SQLite result. Attributes are bound through ColumnValue and to-one relationships as key columns;
 * to-many relationships exist only in join tables. Deleting a row also clears every column and
 * join row that points at it.
 */
#include "platform/store/ChangeWriter.h"

#include "platform/store/ColumnValue.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreCoordinator.h"

#include <algorithm>
#include <array>

namespace store {

namespace {

void setError(foundation::Error *error, const foundation::Error &value)
{
    if (error)
        *error = value;
}

foundation::Error saveError(const QString &what, const QString &reason, int sqliteResult)
{
    return StoreCoordinator::errorFromSqlite(StoreCoordinator::SaveFailed, what + ": " + reason, sqliteResult);
}

// Runs a writing statement once for each of the rows that bind fills.
template <class Rows, class Bind>
bool writeRows(WriteStatement *statement, const Rows &rows, Bind bind, const QString &what, foundation::Error *error)
{
    // A null statement means the cache gave none and is reported as the store not being open; an
    // invalid one reports its own preparation error.
    if (!statement || !statement->isValid()) {
        setError(error, statement ? saveError(what, statement->lastError(), statement->lastResult())
                                  : saveError(what, QStringLiteral("the store is not open"), 0));
        return false;
    }
    // Every row reuses the one prepared statement, so bind must set every parameter each time.
    for (const auto &row : rows) {
        bind(*statement, row);
        if (!statement->exec()) {
            setError(error, saveError(what, statement->lastError(), statement->lastResult()));
            return false;
        }
    }
    return true;
}

} // namespace

ChangeWriter::ChangeWriter(const StoreSchema &schema, StatementCache &statements)
    : m_schema(schema), m_statements(statements)
{
}

bool ChangeWriter::write(const QSet<ManagedObject *> &inserted, const QSet<ManagedObject *> &updated,
                         const QSet<ManagedObject *> &deleted, const QHash<QString, JoinChanges> &joins,
                         foundation::Error *error)
{
    // The && chain skips later phases after a failure. Deletes run last, so their cleanup also
    // removes links that writeJoins added in this same save.
    return writeInserts(inserted, error) && writeUpdates(updated, error) && writeJoins(joins, error)
        && writeDeletes(deleted, error);
}

bool ChangeWriter::writeInserts(const QSet<ManagedObject *> &inserted, foundation::Error *error)
{
    QHash<const EntityDescription *, QList<ManagedObject *>> byEntity;
    // Grouping lets all inserts of one entity share a single prepared statement.
    for (ManagedObject *object : inserted)
        byEntity[object->entity()].append(object);
    for (auto it = byEntity.begin(); it != byEntity.end(); ++it) {
        const EntityDescription *entity = it.key();
        QStringList columns{QStringLiteral("Z_PK"), QStringLiteral("Z_ENT")};
        QList<int> stored;
        for (int i = 0; i < entity->propertyCount(); ++i) {
            // Attributes and to-one relationships have columns in the entity's table; to-many
            // relationships get none.
            if (entity->isAttribute(i) || !entity->relationship(i).toMany) {
                columns.append(StoreSchema::columnName(entity->propertyName(i)));
                stored.append(i);
            }
        }
        QStringList marks(columns.size(), QStringLiteral("?"));
        WriteStatement *statement = m_statements.writer(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                            .arg(StoreSchema::tableName(entity), columns.join(", "), marks.join(", ")));
        QList<ManagedObject *> objects = it.value();
        // Rows are inserted by ascending primary key, so the order does not depend on the set's
        // iteration order.
        std::sort(objects.begin(), objects.end(), [](ManagedObject *a, ManagedObject *b) {
            return a->objectId().primaryKey() < b->objectId().primaryKey();
        });
        const auto bind = [entity, &stored](WriteStatement &insert, ManagedObject *object) {
            insert.bind(0, object->objectId().primaryKey());
            insert.bind(1, qint64(entity->entityId()));
            int position = 2;
            for (int i : stored) {
                const ManagedObject::Slot &slot = object->m_slots[i];
                // A to-one value that is 0 or null binds as SQL NULL, so an unset relationship
                // never stores key 0.
                if (entity->isAttribute(i))
                    insert.bind(position++, ColumnValue::toColumn(entity->attribute(i), slot.value));
                else
                    insert.bind(position++, slot.value.toLongLong() ? slot.value : QVariant());
            }
        };
        // A failure ends the insert phase at once; rows already written are not undone here.
        if (!writeRows(statement, objects, bind, "Insert into " + entity->name() + " failed", error))
            return false;
    }
    return true;
}

bool ChangeWriter::writeUpdates(const QSet<ManagedObject *> &updated, foundation::Error *error)
{
    for (ManagedObject *object : updated) {
        const EntityDescription *entity = object->entity();
        QStringList assignments;
        QVariantList values;
        for (int i = 0; i < entity->propertyCount(); ++i) {
            const ManagedObject::Slot &slot = object->m_slots[i];
            // Only changed slots are written; other columns keep their stored values.
            if (!slot.dirty)
                continue;
            if (entity->isAttribute(i)) {
                values.append(ColumnValue::toColumn(entity->attribute(i), slot.value));
            } else if (!entity->relationship(i).toMany) {
                values.append(slot.value.toLongLong() ? slot.value : QVariant());
            } else {
                continue;
            }
            assignments.append(StoreSchema::columnName(entity->propertyName(i)) + " = ?");
        }
        // An object whose only changes are to-many relationships has nothing to set in its own
        // row.
        if (assignments.isEmpty())
            continue;
        const auto bind = [&values](WriteStatement &update, ManagedObject *row) {
            for (int i = 0; i < values.size(); ++i)
                update.bind(i, values.at(i));
            // The key binds last, at the WHERE placeholder: with two assignments it is parameter
            // 2.
            update.bind(int(values.size()), row->objectId().primaryKey());
        };
        // The SQL text depends on which columns are dirty, so each combination gets its own cached
        // statement; the one-element array makes writeRows run once.
        if (!writeRows(m_statements.writer(QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?")
                                               .arg(StoreSchema::tableName(entity), assignments.join(", "))),
                       std::array{object}, bind, "Update of " + entity->name() + " failed", error))
            return false;
    }
    return true;
}

bool ChangeWriter::writeJoins(const QHash<QString, JoinChanges> &joins, foundation::Error *error)
{
    const auto bind = [](WriteStatement &statement, const QPair<qint64, qint64> &pair) {
        statement.bind(0, pair.first);
        statement.bind(1, pair.second);
    };
    for (auto it = joins.begin(); it != joins.end(); ++it) {
        const QString &table = it.key();
        const QString what = "Update of " + table + " failed";
        // Removals run before additions, so a pair removed and added again in the same save ends
        // up present.
        if (!it->removed.isEmpty()
            && !writeRows(m_statements.writer(QStringLiteral("DELETE FROM %1 WHERE Z_SRC = ? AND Z_DST = ?").arg(table)),
                          it->removed, bind, what, error))
            return false;
        // OR IGNORE skips an added pair that hits a constraint conflict instead of failing the
        // save.
        if (!it->added.isEmpty()
            && !writeRows(m_statements.writer(QStringLiteral("INSERT OR IGNORE INTO %1 (Z_SRC, Z_DST) VALUES (?, ?)").arg(table)),
                          it->added, bind, what, error))
            return false;
    }
    return true;
}

QStringList ChangeWriter::cleanupStatements(const EntityDescription *root) const
{
    // Every link to a deleted row goes, also those no object in memory knew about.
    QStringList statements{QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(StoreSchema::tableName(root))};
    const StoreSchema &schema = m_schema;
    // Every entity is scanned, since any of them may point at the root's rows.
    for (const auto &entity : m_schema.model().entities()) {
        for (const RelationshipDescription &relationship : entity->relationships()) {
            QString statement;
            if (StoreSchema::usesJoinTable(relationship)) {
                const StoreSchema::JoinTable join = schema.joinTable(entity.get(), relationship);
                if (entity->root() == root)
                    statements.append(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(join.table, join.ownColumn));
                // Join rows with the deleted object as destination go too; a relationship from the
                // root to itself adds both statements.
                if (relationship.destination->root() == root)
                    statement = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(join.table, join.otherColumn);
            } else if (!relationship.toMany && relationship.destination->root() == root) {
                // A to-one column that points at the deleted row is set to NULL, and the referring
                // row is kept.
                statement = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?")
                                .arg(StoreSchema::tableName(entity.get()), StoreSchema::columnName(relationship.name));
            }
            if (!statement.isEmpty())
                statements.append(statement);
        }
    }
    // Different relationships can produce the same statement text; each still runs only once per
    // key.
    statements.removeDuplicates();
    return statements;
}

bool ChangeWriter::writeDeletes(const QSet<ManagedObject *> &deleted, foundation::Error *error)
{
    QHash<const EntityDescription *, QList<qint64>> keysByRoot;
    // Keys are grouped by root because subentities are deleted from the root's table and share its
    // cleanup statements.
    for (ManagedObject *object : deleted)
        keysByRoot[object->entity()->root()].append(object->objectId().primaryKey());
    const auto bind = [](WriteStatement &statement, qint64 key) { statement.bind(0, key); };
    for (auto it = keysByRoot.cbegin(); it != keysByRoot.cend(); ++it) {
        // Each statement runs for every key in the group before the next one starts: the row
        // delete first, then the link cleanups.
        for (const QString &statement : cleanupStatements(it.key())) {
            if (!writeRows(m_statements.writer(statement), *it, bind, "Delete from " + it.key()->name() + " failed", error))
                return false;
        }
    }
    return true;
}

} // namespace store
