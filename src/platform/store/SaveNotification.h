#pragma once

#include "platform/store/ObjectId.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace store {

// What one save changed: ids only, so it can travel to another thread's context and be merged
// there (Context::mergeChangesFromSave). Updated ids carry the keys that changed, and their
// to-many keys the members that came and went, so that members held elsewhere need no reload.
struct SaveNotification {
    struct MemberChanges {
        QList<ObjectId> added;
        QList<ObjectId> removed;
    };

    QList<ObjectId> inserted;
    QHash<ObjectId, QStringList> updated;
    QHash<ObjectId, QHash<QString, MemberChanges>> members;
    QList<ObjectId> deleted;

    bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
};

} // namespace store

Q_DECLARE_METATYPE(store::SaveNotification)
