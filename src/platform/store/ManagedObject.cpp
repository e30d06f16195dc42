#include "platform/store/ManagedObject.h"

#include "platform/foundation/Assert.h"
#include "platform/store/Context.h"
#include "platform/store/EntityDescription.h"

namespace store {

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject() = default;

bool ManagedObject::isFault() const
{
    for (const Slot &slot : m_slots) {
        if (slot.loaded || slot.members)
            return false;
    }
    return true;
}

bool ManagedObject::isUpdated() const
{
    return !m_inserted && !m_deleted && m_dirtyCount > 0;
}

QStringList ManagedObject::changedKeys() const
{
    QStringList keys;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].dirty)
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

ManagedObject::Slot &ManagedObject::loadedSlot(int index) const
{
    Slot &slot = m_slots[size_t(index)];
    if (!slot.loaded)
        m_context->fireFault(const_cast<ManagedObject *>(this));
    return slot;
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
    Slot &slot = m_slots[size_t(index)];
    slot.value = value;
    slot.loaded = true;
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
    return m_slots[size_t(indexOf(key))].members != nullptr;
}

} // namespace store
