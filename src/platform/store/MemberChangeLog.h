#pragma once

#include "platform/store/SaveNotification.h"

#include <QHash>
#include <QSet>

namespace store {

class ManagedObject;

// The members added to and removed from the to-many relationships of stored objects since the
// last save, so that the save can tell other contexts how members they hold change instead of
// making them read every member again.
class MemberChangeLog {
public:
    void record(const ManagedObject *object, int index, ManagedObject *member, bool added);
    void forget(const ManagedObject *object) { m_changes.remove(object); }
    void clear() { m_changes.clear(); }

    // The object's changes by relationship name, as ids.
    QHash<QString, SaveNotification::MemberChanges> changesOf(const ManagedObject *object) const;

private:
    struct Change {
        QSet<ManagedObject *> added;
        QSet<ManagedObject *> removed;
    };
    QHash<const ManagedObject *, QHash<int, Change>> m_changes;
};

} // namespace store
