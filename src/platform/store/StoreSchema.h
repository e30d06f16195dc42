#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

class EntityDescription;
class ManagedObjectModel;
struct AttributeDescription;
struct RelationshipDescription;

// Where the model lives in SQLite. One table per root entity holds it and its sub-entities
// (column Z_ENT tells them apart); attributes and to-one relationships are columns; a to-many
// relationship is read through its to-one inverse, or through a join table of (Z_SRC, Z_DST)
// pairs shared by a many-to-many pair.
class StoreSchema {
public:
    struct JoinTable {
        QString table;
        QString ownColumn;   // holds the key of the object the relationship belongs to
        QString otherColumn; // holds the key of the related object
    };

    explicit StoreSchema(const ManagedObjectModel &model);

    const ManagedObjectModel &model() const { return m_model; }

    static QString tableName(const EntityDescription *entity);
    static QString quoted(const QString &identifier);
    static QString columnName(const QString &property) { return quoted(property); }
    static bool usesJoinTable(const RelationshipDescription &relationship);
    JoinTable joinTable(const EntityDescription *entity, const RelationshipDescription &relationship) const;

    // Statements that create every table and index of an empty store.
    QStringList createStatements() const;
    // Whether the tables and columns the model needs are all present.
    bool matches(QSqlDatabase &database) const;

    // Declared SQL type of an attribute column.
    static QString columnType(const AttributeDescription &attribute);

    // Columns of a root entity's table after Z_PK and Z_ENT, in table order.
    const QStringList &columnNames(const EntityDescription *root) const;
    // Position in columnNames(root) of an entity's attribute or to-one relationship, else -1.
    int columnPosition(const EntityDescription *entity, int propertyIndex) const;

private:
    struct Column {
        QString name;
        QString type;
        bool indexed = false;
    };
    QList<Column> columnsOf(const EntityDescription *root) const;
    QStringList joinTableNames() const;
    static JoinTable makeJoinTable(const EntityDescription *entity, const RelationshipDescription &relationship);

    const ManagedObjectModel &m_model;
    QHash<const EntityDescription *, QStringList> m_columnNames;
    QHash<const EntityDescription *, QList<int>> m_columnPositions;
    // Made once: a save's bookkeeping asks for them for every member added.
    QHash<const RelationshipDescription *, JoinTable> m_joinTables;
};

} // namespace store
