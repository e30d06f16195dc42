/*
 * Keeps the members added to and removed from each object's to-many relationships since the last
 * save, per object and property index. record cancels opposite changes against each other, and
 * changesOf turns what is left into ids keyed by relationship name.
 */
#include "platform/store/MemberChangeLog.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

namespace store {

void MemberChangeLog::record(const ManagedObject *object, int index, ManagedObject *member, bool added)
{
    // operator[] creates the entry, so an add and remove that cancel still leave an empty Change,
    // which changesOf reports as an empty entry.
    Change &change = m_changes[object][index];
    // A member added and removed again before the save leaves no trace.
    if (added) {
        if (!change.removed.remove(member))
            change.added.insert(member);
    } else if (!change.added.remove(member)) {
        change.removed.insert(member);
    }
}

QHash<QString, SaveNotification::MemberChanges> MemberChangeLog::changesOf(const ManagedObject *object) const
{
    QHash<QString, SaveNotification::MemberChanges> byKey;
    const auto found = m_changes.constFind(object);
    if (found == m_changes.cend())
        return byKey;
    for (auto it = found->cbegin(); it != found->cend(); ++it) {
        SaveNotification::MemberChanges &changes = byKey[object->entity()->propertyName(it.key())];
        for (const ManagedObject *member : it->added)
            changes.added.append(member->objectId());
        for (const ManagedObject *member : it->removed)
            changes.removed.append(member->objectId());
    }
    return byKey;
}

} // namespace store
