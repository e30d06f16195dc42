/*
 * Derives the SQL layout from the model: each root entity gets one table with Z_PK, Z_ENT and a
 * column per attribute or to-one relationship of itself and its descendants, and each to-many
 * relationship whose inverse is missing or also to-many gets a two-column join table. The
 * constructor caches column names per root, each entity's property-to-column positions and the
 * join table of each relationship; createStatements builds a new store's tables and indexes, and
 * matches checks that an existing store has at least those columns.
 */
#include "platform/store/StoreSchema.h"

#include "platform/store/ManagedObjectModel.h"

#include <QSet>
#include <QSqlQuery>

namespace store {

namespace {

// The relationship of a many-to-many pair (or a lone to-many) that names the join table.
bool ownsJoinTable(const EntityDescription *entity, const RelationshipDescription &relationship)
{
    // A to-many with no inverse names its own table.
    if (!relationship.inverse)
        return true;
    const QString own = entity->root()->name() + '.' + relationship.name;
    const QString other = relationship.destination->root()->name() + '.' + relationship.inverse->name;
    // Both sides build the same two strings, so one side owns the table: "Feed.items" sorts before
    // "Item.feeds", so Feed's side names it.
    return own <= other;
}

} // namespace

StoreSchema::StoreSchema(const ManagedObjectModel &model) : m_model(model)
{
    for (const EntityDescription *root : m_model.rootEntities()) {
        QStringList names;
        for (const Column &column : columnsOf(root))
            names.append(column.name);
        m_columnNames.insert(root, names);
        for (const EntityDescription *entity : root->selfAndDescendants()) {
            QList<int> positions;
            for (int i = 0; i < entity->propertyCount(); ++i) {
                // To-many relationships have no column and get -1; the others are found by name,
                // and a name missing from the table also gives -1.
                const bool stored = entity->isAttribute(i) || !entity->relationship(i).toMany;
                positions.append(stored ? int(names.indexOf(entity->propertyName(i))) : -1);
            }
            m_columnPositions.insert(entity, positions);
            for (const RelationshipDescription &relationship : entity->relationships()) {
                if (usesJoinTable(relationship))
                    m_joinTables.insert(&relationship, makeJoinTable(entity, relationship));
            }
        }
    }
}

const QStringList &StoreSchema::columnNames(const EntityDescription *root) const
{
    // A static empty list lets an unknown root be answered by reference without inserting into the
    // hash.
    static const QStringList none;
    const auto found = m_columnNames.constFind(root);
    return found == m_columnNames.constEnd() ? none : *found;
}

int StoreSchema::columnPosition(const EntityDescription *entity, int propertyIndex) const
{
    // An unknown entity or an index out of range gives -1.
    return m_columnPositions.value(entity).value(propertyIndex, -1);
}

QString StoreSchema::tableName(const EntityDescription *entity)
{
    return quoted(entity->root()->name());
}

QString StoreSchema::quoted(const QString &identifier)
{
    return '"' + identifier + '"';
}

bool StoreSchema::usesJoinTable(const RelationshipDescription &relationship)
{
    // The to-many side of a one-to-many needs no join table: the other side's to-one column holds
    // the link.
    return relationship.toMany && (!relationship.inverse || relationship.inverse->toMany);
}

StoreSchema::JoinTable StoreSchema::joinTable(const EntityDescription *entity,
                                              const RelationshipDescription &relationship) const
{
    const auto found = m_joinTables.constFind(&relationship);
    // Relationships not cached at construction are worked out on the spot.
    return found != m_joinTables.cend() ? *found : makeJoinTable(entity, relationship);
}

StoreSchema::JoinTable StoreSchema::makeJoinTable(const EntityDescription *entity,
                                                  const RelationshipDescription &relationship)
{
    // The owner reads its own key from Z_SRC; the other side gets the same table with the columns
    // swapped, so "Item.feeds" uses "Z_Feed_items" with Z_DST as its own key.
    if (ownsJoinTable(entity, relationship))
        return {quoted("Z_" + entity->root()->name() + '_' + relationship.name), "Z_SRC", "Z_DST"};
    return {quoted("Z_" + relationship.destination->root()->name() + '_' + relationship.inverse->name),
            "Z_DST", "Z_SRC"};
}

QString StoreSchema::columnType(const AttributeDescription &attribute)
{
    switch (attribute.type) {
    case AttributeType::String:
        return "TEXT";
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return "INTEGER";
    case AttributeType::Double:
        return "REAL";
    case AttributeType::Decimal:
        return "NUMERIC";
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return "BLOB";
    }
    // Reached only for a value outside the listed types.
    return "BLOB";
}

QList<StoreSchema::Column> StoreSchema::columnsOf(const EntityDescription *root) const
{
    // A name defined by several entities of one hierarchy gets one column, typed by the first one
    // met.
    QList<Column> columns;
    QSet<QString> seen;
    for (const EntityDescription *entity : root->selfAndDescendants()) {
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (!seen.contains(attribute.name)) {
                seen.insert(attribute.name);
                columns.append({attribute.name, columnType(attribute), attribute.indexed});
            }
        }
        for (const RelationshipDescription &relationship : entity->relationships()) {
            if (!relationship.toMany && !seen.contains(relationship.name)) {
                seen.insert(relationship.name);
                // To-one key columns are always indexed, since they are searched by the related
                // row's key.
                columns.append({relationship.name, "INTEGER", true});
            }
        }
    }
    return columns;
}

QStringList StoreSchema::joinTableNames() const
{
    QStringList names;
    for (const auto &entity : m_model.entities()) {
        for (const RelationshipDescription &relationship : entity->relationships()) {
            // Only the owning side adds a table, and a name reached from more than one entity is
            // listed once.
            if (usesJoinTable(relationship) && ownsJoinTable(entity.get(), relationship)) {
                const QString name = joinTable(entity.get(), relationship).table;
                if (!names.contains(name))
                    names.append(name);
            }
        }
    }
    return names;
}

QStringList StoreSchema::createStatements() const
{
    QStringList statements;
    for (const EntityDescription *root : m_model.rootEntities()) {
        const QString table = tableName(root);
        // Z_PK is SQLite's rowid alias; Z_ENT records which entity of the hierarchy a row belongs
        // to.
        QStringList definitions{"Z_PK INTEGER PRIMARY KEY", "Z_ENT INTEGER NOT NULL"};
        const QList<Column> columns = columnsOf(root);
        for (const Column &column : columns)
            definitions.append(quoted(column.name) + ' ' + column.type);
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(", ")));
        for (const Column &column : columns) {
            if (column.indexed) {
                statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                      .arg(quoted("Z_" + root->name() + '_' + column.name + "_INDEX"),
                                           table, quoted(column.name)));
            }
        }
    }
    for (const QString &table : joinTableNames()) {
        // The composite key keeps each pair once and serves lookups by Z_SRC; the index below
        // serves lookups by Z_DST.
        statements.append(QStringLiteral("CREATE TABLE %1 (Z_SRC INTEGER NOT NULL, Z_DST INTEGER NOT NULL, "
                                         "PRIMARY KEY (Z_SRC, Z_DST)) WITHOUT ROWID")
                              .arg(table));
        QString indexName = table;
        // Drops the closing quote so the suffix lands inside the quoted name: "Z_Feed_items" gives
        // "Z_Feed_items_DST".
        indexName.chop(1);
        statements.append(QStringLiteral("CREATE INDEX %1_DST\" ON %2 (Z_DST, Z_SRC)").arg(indexName, table));
    }
    return statements;
}

bool StoreSchema::matches(QSqlDatabase &database) const
{
    auto columnsInStore = [&database](const QString &table) {
        QSet<QString> names;
        QSqlQuery query(database);
        // Column 1 of table_info is the name; a missing table yields no rows, so its check fails.
        if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
            while (query.next())
                names.insert(query.value(1).toString());
        }
        return names;
    };
    for (const EntityDescription *root : m_model.rootEntities()) {
        const QSet<QString> present = columnsInStore(tableName(root));
        // Extra columns in the store are accepted, and column types are not compared.
        if (!present.contains("Z_PK") || !present.contains("Z_ENT"))
            return false;
        for (const Column &column : columnsOf(root)) {
            if (!present.contains(column.name))
                return false;
        }
    }
    for (const QString &table : joinTableNames()) {
        const QSet<QString> present = columnsInStore(table);
        if (!present.contains("Z_SRC") || !present.contains("Z_DST"))
            return false;
    }
    return true;
}

} // namespace store
