#pragma once

#include "platform/store/ObjectId.h"

#include <QSet>
#include <QStringList>
#include <QVariant>
#include <span>

namespace store {

class Context;
class EntityDescription;

// One stored object, owned by its context and used on that context's thread only. Values load
// on first use (a fault holds only its id) and can be unloaded again (Context::refreshObject).
// Relationship changes keep the inverse side in step.
//
// Model classes derive from it, read and write through the primitive accessors below and
// announce their own key-value changes; the hooks tell them about the object's life.
class ManagedObject {
public:
    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    const EntityDescription *entity() const { return m_entity; }
    Context *context() const { return m_context; }
    const ObjectId &objectId() const { return m_id; }

    // No stored value is loaded.
    bool isFault() const;
    bool isInserted() const { return m_inserted; }
    bool isUpdated() const;
    // Deleted in its context (pending or saved), or deleted by a save merged into it.
    bool isDeleted() const { return m_deleted; }
    bool hasChanges() const { return m_inserted || m_deleted || isUpdated(); }
    QStringList changedKeys() const;

    // Attribute values (null when unset).
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    // To-one relationships.
    ManagedObject *object(const QString &key) const;
    void setObject(const QString &key, ManagedObject *target);

    // To-many relationships (loaded on first use).
    const QSet<ManagedObject *> &objects(const QString &key) const;
    void addObject(const QString &key, ManagedObject *target);
    void removeObject(const QString &key, ManagedObject *target);
    // Whether the members of a to-many relationship are in memory.
    bool hasLoadedRelationship(const QString &key) const;

protected:
    virtual void awakeFromInsert() {}
    virtual void awakeFromFetch() {}
    // Before a save writes the object; changes made here are saved too.
    virtual void willSave() {}
    // When the object is deleted from its context, before its relationships are cut.
    virtual void prepareForDeletion() {}
    // On the context's thread once a save has written the object's changes (its deletion
    // included), while it is still in its context.
    virtual void didSave() {}
    // Before its values are unloaded by refreshObject(object, false).
    virtual void willTurnIntoFault() {}
    // Around a merged save's change of these keys: before, the old values are still loaded;
    // after, they reload on next use.
    virtual void willMergeChanges(const QStringList &keys) { Q_UNUSED(keys) }
    virtual void didMergeChanges(const QStringList &keys) { Q_UNUSED(keys) }

private:
    friend class Context;
    friend class ChangeWriter;

    struct Slot {
        QVariant value;                  // attribute value, or the related row's key
        QSet<ManagedObject *> members;   // to-many, when membersLoaded
        ManagedObject *target = nullptr; // to-one, once resolved
        bool membersLoaded = false;
        bool loaded = false;
        bool dirty = false;
    };

    int indexOf(const QString &key) const;
    // A fault has no slots until one is used, so that long lists of faults cost little. Slots
    // live in the context's arena, one run per object.
    Slot &slot(int index) const;
    void allocateSlots() const;
    // Every slot, none for a fault that never had any.
    std::span<Slot> allSlots() const;
    Slot &loadedSlot(int index) const;

    const EntityDescription *m_entity = nullptr;
    Context *m_context = nullptr;
    ObjectId m_id;
    mutable Slot *m_slots = nullptr;
    bool m_inserted = false;
    bool m_deleted = false;
    bool m_deletionSaved = false;
    int m_dirtyCount = 0;
};

} // namespace store

Q_DECLARE_METATYPE(store::ManagedObject *)
