/*
 * Implements the identity value: its URI text, equality by row and root entity, and a hash built
 * from the key and the root entity.
 */
#include "platform/store/ObjectId.h"

#include "platform/store/EntityDescription.h"

namespace store {

ObjectId::ObjectId(QString storeIdentifier, const EntityDescription *entity, qint64 primaryKey)
    : m_storeIdentifier(std::move(storeIdentifier)), m_entity(entity), m_primaryKey(primaryKey)
{
}

QString ObjectId::uriRepresentation() const
{
    if (isNull())
        return {};
    return QStringLiteral("quillfeed-store://%1/%2/p%3")
        .arg(m_storeIdentifier, m_entity->name())
        .arg(m_primaryKey);
}

bool ObjectId::operator==(const ObjectId &other) const
{
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    // Comparing roots lets a row known by a sub-entity equal the same row known by its parent
    // entity.
    return m_primaryKey == other.m_primaryKey && m_entity->root() == other.m_entity->root()
        && m_storeIdentifier == other.m_storeIdentifier;
}

size_t qHash(const ObjectId &id, size_t seed)
{
    return qHashMulti(seed, id.primaryKey(), id.entity() ? id.entity()->root() : nullptr);
}

} // namespace store
