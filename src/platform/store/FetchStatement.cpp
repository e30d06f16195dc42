/*
 * Builds the SQL text of fetches, counts and key lookups against the table of the request entity's
 * root, where sub-entities share rows told apart by Z_ENT. where is shared by select and count, so
 * both filter alike, and it appends the predicate's bound values to bindings in the order their
 * placeholders appear.
 */
#include "platform/store/FetchStatement.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreSchema.h"

#include <QStringList>

namespace store {

QString FetchStatement::columns(const StoreSchema &schema, const EntityDescription *root)
{
    QStringList names{QStringLiteral("t.Z_PK"), QStringLiteral("t.Z_ENT")};
    for (const QString &name : schema.columnNames(root))
        names.append("t." + StoreSchema::columnName(name));
    return names.join(", ");
}

QString FetchStatement::where(const StoreSchema &schema, const FetchRequest &request, QVariantList &bindings)
{
    QStringList conditions;
    // A root request reads the whole table; a sub-entity request lists its own id and its
    // descendants', e.g. entity 3 with sub-entity 5 gives "t.Z_ENT IN (3,5)".
    if (request.entity != request.entity->root()) {
        QStringList ids;
        for (const EntityDescription *kind : request.entity->selfAndDescendants())
            ids.append(QString::number(kind->entityId()));
        conditions.append("t.Z_ENT IN (" + ids.join(',') + ')');
    }
    if (!request.predicate.isEmpty())
        conditions.append(request.predicate.sql(schema, request.entity, bindings));
    return conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ");
}

QString FetchStatement::select(const StoreSchema &schema, const FetchRequest &request, bool window, QVariantList &bindings)
{
    const EntityDescription *root = request.entity->root();
    QString statement = QStringLiteral("SELECT %1 FROM %2 t").arg(columns(schema, root), StoreSchema::tableName(root))
        + where(schema, request, bindings);
    if (!window)
        return statement;
    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        order.append("t." + StoreSchema::columnName(sort.key) + (sort.caseInsensitive ? " COLLATE NOCASE" : "")
                     + (sort.ascending ? " ASC" : " DESC"));
    }
    // Ending on the row key makes the order total, so rows with equal sort keys fall into the same
    // limit and offset window every time.
    order.append(QStringLiteral("t.Z_PK ASC"));
    statement += " ORDER BY " + order.join(", ");
    if (request.limit > 0 || request.offset > 0)
        statement += QStringLiteral(" LIMIT %1 OFFSET %2").arg(request.limit > 0 ? request.limit : -1).arg(request.offset);
    return statement;
}

QString FetchStatement::count(const StoreSchema &schema, const FetchRequest &request, QVariantList &bindings)
{
    return QStringLiteral("SELECT count(*) FROM %1 t").arg(StoreSchema::tableName(request.entity->root()))
        + where(schema, request, bindings);
}

QString FetchStatement::selectRows(const StoreSchema &schema, const EntityDescription *root, int count)
{
    // One placeholder per key: a count of 3 gives "IN (?,?,?)".
    QStringList keys(count, QStringLiteral("?"));
    return QStringLiteral("SELECT %1 FROM %2 t WHERE t.Z_PK IN (%3)")
        .arg(columns(schema, root), StoreSchema::tableName(root), keys.join(','));
}

} // namespace store
