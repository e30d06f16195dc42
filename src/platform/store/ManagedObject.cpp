/*
 * Keeps an object's state in a run of slots, one per property index, taken lazily from the
 * context's arena. Accessors assert the property's kind, then hand off to the friend Context for
 * fault firing, change marking and relationship bookkeeping. Attribute reads go through
 * loadedSlot, which asks the context to fire the fault when the slot is not loaded; attribute
 * writes fill the slot directly and then report the change.
 */
#include "platform/store/ManagedObject.h"

#include "platform/foundation/Assert.h"
#include "platform/store/Context.h"
#include "platform/store/EntityDescription.h"

#include <memory>

namespace store {

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // The memory itself goes with the context's arena.
    const std::span<Slot> all = allSlots();
    // Slots are destroyed in place only; their storage belongs to the arena.
    std::destroy(all.begin(), all.end());
}

bool ManagedObject::isFault() const
{
    // An object with no slots counts as a fault; one loaded attribute or member set is enough to
    // make it not.
    for (const Slot &slot : allSlots()) {
        if (slot.loaded || slot.membersLoaded)
            return false;
    }
    return true;
}

bool ManagedObject::isUpdated() const
{
    // Inserted and deleted objects are left out even when dirty, so hasChanges counts each object
    // under one state only.
    return !m_inserted && !m_deleted && m_dirtyCount > 0;
}

QStringList ManagedObject::changedKeys() const
{
    QStringList keys;
    const std::span<Slot> all = allSlots();
    for (size_t i = 0; i < all.size(); ++i) {
        // Slot index equals property index, so the names come out in property order.
        if (all[i].dirty)
            keys.append(m_entity->propertyName(int(i)));
    }
    return keys;
}

int ManagedObject::indexOf(const QString &key) const
{
    const int index = m_entity->propertyIndex(key);
    QF_ASSERT(index >= 0);
    return index;
}

void ManagedObject::allocateSlots() const
{
    if (m_slots)
        return;
    const size_t count = size_t(m_entity->propertyCount());
    m_slots = static_cast<Slot *>(m_context->m_slotArena.allocate(count * sizeof(Slot)));
    // Value construction leaves every slot empty and unloaded: null value, empty members, null
    // target, all flags false.
    std::uninitialized_value_construct_n(m_slots, count);
}

std::span<ManagedObject::Slot> ManagedObject::allSlots() const
{
    // An empty span before allocation lets isFault and changedKeys scan a fault without
    // allocating.
    if (!m_slots)
        return {};
    return {m_slots, size_t(m_entity->propertyCount())};
}

ManagedObject::Slot &ManagedObject::slot(int index) const
{
    // The first use of any slot allocates the whole run.
    allocateSlots();
    return m_slots[size_t(index)];
}

ManagedObject::Slot &ManagedObject::loadedSlot(int index) const
{
    Slot &found = slot(index);
    // m_slots is set only once, so the reference taken above stays valid while fireFault fills the
    // slots in place.
    if (!found.loaded)
        m_context->fireFault(const_cast<ManagedObject *>(this));
    return found;
}

QVariant ManagedObject::value(const QString &key) const
{
    const int index = indexOf(key);
    QF_ASSERT(m_entity->isAttribute(index));
    return loadedSlot(index).value;
}

void ManagedObject::setValue(const QString &key, const QVariant &value)
{
    const int index = indexOf(key);
    QF_ASSERT(m_entity->isAttribute(index));
    Slot &changed = slot(index);
    changed.value = value;
    // Marking the slot loaded keeps a later read from firing the fault and replacing the new value
    // with the stored one.
    changed.loaded = true;
    m_context->markChanged(this, index);
}

ManagedObject *ManagedObject::object(const QString &key) const
{
    const int index = indexOf(key);
    QF_ASSERT(!m_entity->isAttribute(index) && !m_entity->relationship(index).toMany);
    return m_context->resolveTarget(const_cast<ManagedObject *>(this), index);
}

void ManagedObject::setObject(const QString &key, ManagedObject *target)
{
    const int index = indexOf(key);
    QF_ASSERT(!m_entity->isAttribute(index) && !m_entity->relationship(index).toMany);
    m_context->setToOne(this, index, target);
}

const QSet<ManagedObject *> &ManagedObject::objects(const QString &key) const
{
    const int index = indexOf(key);
    QF_ASSERT(!m_entity->isAttribute(index) && m_entity->relationship(index).toMany);
    return m_context->members(const_cast<ManagedObject *>(this), index);
}

void ManagedObject::addObject(const QString &key, ManagedObject *target)
{
    const int index = indexOf(key);
    QF_ASSERT(!m_entity->isAttribute(index) && m_entity->relationship(index).toMany);
    m_context->addMember(this, index, target);
}

void ManagedObject::removeObject(const QString &key, ManagedObject *target)
{
    const int index = indexOf(key);
    QF_ASSERT(!m_entity->isAttribute(index) && m_entity->relationship(index).toMany);
    m_context->removeMember(this, index, target);
}

bool ManagedObject::hasLoadedRelationship(const QString &key) const
{
    const size_t index = size_t(indexOf(key));
    const std::span<Slot> all = allSlots();
    // The bounds check on allSlots answers false for a fault without allocating its slots.
    return index < all.size() && all[index].membersLoaded;
}

} // namespace store
