#pragma once

#include "platform/store/AttributeDescription.h"
#include "platform/store/RelationshipDescription.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace store {

class ManagedObject;

// One kind of stored object. A sub-entity inherits every property of its parent and shares
// its parent's table. Properties are numbered: the parent's first, then the entity's own.
class EntityDescription {
public:
    using Factory = std::function<ManagedObject *()>;

    explicit EntityDescription(QString name, QString parentName = {});

    const QString &name() const { return m_name; }
    const QString &parentName() const { return m_parentName; }
    const EntityDescription *parent() const { return m_parent; }
    const EntityDescription *root() const;
    const QList<const EntityDescription *> &subentities() const { return m_subentities; }
    bool isKindOf(const EntityDescription *other) const;
    // This entity and every entity below it.
    QList<const EntityDescription *> selfAndDescendants() const;

    // Stable number of the entity inside its model, written with each row.
    int entityId() const { return m_entityId; }

    void addAttribute(AttributeDescription attribute);
    void addRelationship(RelationshipDescription relationship);
    // Creates instances of the entity's class; the default makes plain ManagedObjects.
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    ManagedObject *instantiate() const;
    // For a small root entity read in loops over all its objects: the first fault to fire fills
    // every unloaded object of the entity its context holds, a row query per batch rather than
    // per object.
    void setFaultsFireTogether(bool together) { m_faultsFireTogether = together; }
    bool faultsFireTogether() const { return m_faultsFireTogether; }

    int propertyCount() const { return int(m_attributes.size() + m_relationships.size()); }
    // Index of the property named key, or -1.
    int propertyIndex(const QString &key) const { return m_indexes.value(key, -1); }
    bool isAttribute(int index) const { return index < m_attributes.size(); }
    const AttributeDescription &attribute(int index) const;
    const RelationshipDescription &relationship(int index) const;
    const AttributeDescription *attributeNamed(const QString &key) const;
    const RelationshipDescription *relationshipNamed(const QString &key) const;
    const QString &propertyName(int index) const { return m_names.at(index); }

    // Attributes and relationships of this entity, inherited ones first.
    const QList<AttributeDescription> &attributes() const { return m_attributes; }
    const QList<RelationshipDescription> &relationships() const { return m_relationships; }

private:
    friend class ManagedObjectModel;
    void finalise(EntityDescription *parent, int entityId);
    void resolve(const QHash<QString, EntityDescription *> &entities);

    QString m_name;
    QString m_parentName;
    const EntityDescription *m_parent = nullptr;
    QList<const EntityDescription *> m_subentities;
    int m_entityId = 0;
    QList<AttributeDescription> m_attributes;
    QList<RelationshipDescription> m_relationships;
    QList<QString> m_names;
    QHash<QString, int> m_indexes;
    Factory m_factory;
    bool m_faultsFireTogether = false;
};

} // namespace store
