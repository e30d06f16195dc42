#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace store {

class EntityDescription;

// The permanent identity of a stored object: which store, which entity, which row. It is a
// plain value, valid on every thread and in every context over the same store.
class ObjectId {
public:
    ObjectId() = default;
    ObjectId(QString storeIdentifier, const EntityDescription *entity, qint64 primaryKey);

    bool isNull() const { return m_entity == nullptr; }
    const QString &storeIdentifier() const { return m_storeIdentifier; }
    const EntityDescription *entity() const { return m_entity; }
    qint64 primaryKey() const { return m_primaryKey; }

    // "quillfeed-store://<store>/<Entity>/p<key>", for logs and work identities.
    QString uriRepresentation() const;

    // Two ids are equal when they name the same row of the same store, whatever sub-entity
    // each of them knows the row by.
    bool operator==(const ObjectId &other) const;
    bool operator!=(const ObjectId &other) const { return !(*this == other); }

private:
    QString m_storeIdentifier;
    const EntityDescription *m_entity = nullptr;
    qint64 m_primaryKey = 0;
};

size_t qHash(const ObjectId &id, size_t seed = 0);

} // namespace store

Q_DECLARE_METATYPE(store::ObjectId)
