/*
 * Builds an entity's place in an inheritance tree and its numbered property list, and answers
 * lookups on both. finalise links the entity under its parent and puts the parent's attributes and
 * relationships ahead of its own, so inherited properties keep the parent's indexes; it then
 * rebuilds the name-to-index map. Because it copies the parent's lists as they stand, a parent
 * must be finalised before its sub-entities for grandparent properties to carry down. resolve then
 * points each relationship at its destination and inverse by name, which needs every destination
 * already finalised.
 */
#include "platform/store/EntityDescription.h"

#include "platform/foundation/Assert.h"
#include "platform/store/ManagedObject.h"

namespace store {

EntityDescription::EntityDescription(QString name, QString parentName)
    : m_name(std::move(name)), m_parentName(std::move(parentName))
{
}

const EntityDescription *EntityDescription::root() const
{
    // An entity with no parent is its own root.
    const EntityDescription *entity = this;
    while (entity->m_parent)
        entity = entity->m_parent;
    return entity;
}

bool EntityDescription::isKindOf(const EntityDescription *other) const
{
    // True for the entity itself and for any ancestor; a null other is never reached, so it gives
    // false.
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        if (entity == other)
            return true;
    }
    return false;
}

QList<const EntityDescription *> EntityDescription::selfAndDescendants() const
{
    // Depth first: the entity, then each sub-entity's subtree in the order finalise added them.
    QList<const EntityDescription *> result{this};
    for (const EntityDescription *sub : m_subentities)
        result += sub->selfAndDescendants();
    return result;
}

void EntityDescription::addAttribute(AttributeDescription attribute)
{
    m_attributes.append(std::move(attribute));
}

void EntityDescription::addRelationship(RelationshipDescription relationship)
{
    m_relationships.append(std::move(relationship));
}

ManagedObject *EntityDescription::instantiate() const
{
    // The nearest factory up the parent chain wins, so a sub-entity without one makes its parent's
    // class.
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        if (entity->m_factory)
            return entity->m_factory();
    }
    return new ManagedObject;
}

const AttributeDescription &EntityDescription::attribute(int index) const
{
    return m_attributes.at(index);
}

const RelationshipDescription &EntityDescription::relationship(int index) const
{
    // Relationships are numbered after the attributes: with 3 attributes, index 4 is
    // m_relationships[1].
    return m_relationships.at(index - m_attributes.size());
}

const AttributeDescription *EntityDescription::attributeNamed(const QString &key) const
{
    const int index = propertyIndex(key);
    // Null both for an unknown key and for a key that names a relationship.
    return index >= 0 && isAttribute(index) ? &attribute(index) : nullptr;
}

const RelationshipDescription *EntityDescription::relationshipNamed(const QString &key) const
{
    const int index = propertyIndex(key);
    return index >= 0 && !isAttribute(index) ? &relationship(index) : nullptr;
}

void EntityDescription::finalise(EntityDescription *parent, int entityId)
{
    m_entityId = entityId;
    m_parent = parent;
    if (parent) {
        parent->m_subentities.append(this);
        // Parent properties first: a parent with A and B and an entity adding C give A, B, C, so A
        // and B have the same index in both.
        m_attributes = parent->m_attributes + m_attributes;
        m_relationships = parent->m_relationships + m_relationships;
    }
    m_names.clear();
    m_indexes.clear();
    // Names follow the same numbering, attributes then relationships, which isAttribute relies on.
    for (const AttributeDescription &attribute : std::as_const(m_attributes))
        m_names.append(attribute.name);
    for (const RelationshipDescription &relationship : std::as_const(m_relationships))
        m_names.append(relationship.name);
    for (int i = 0; i < m_names.size(); ++i) {
        // A duplicate name, such as an own property reusing an inherited name, fails here.
        QF_ASSERT(!m_indexes.contains(m_names.at(i)));
        m_indexes.insert(m_names.at(i), i);
    }
}

void EntityDescription::resolve(const QHash<QString, EntityDescription *> &entities)
{
    for (RelationshipDescription &relationship : m_relationships) {
        // An unknown destination name gives null, which the assertion catches.
        const EntityDescription *destination = entities.value(relationship.destinationName);
        QF_ASSERT(destination != nullptr);
        relationship.destination = destination;
        if (!relationship.inverseName.isEmpty()) {
            // Looked up through the destination's name map, which finalise must already have
            // built.
            relationship.inverse = destination->relationshipNamed(relationship.inverseName);
            QF_ASSERT(relationship.inverse != nullptr);
        }
    }
}

} // namespace store
