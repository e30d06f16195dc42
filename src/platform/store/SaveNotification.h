#pragma once

#include "platform/store/ObjectId.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace store {

// What one save changed: ids only, so it can travel to another thread's context and be merged
// there (Context::mergeChangesFromSave). Updated ids carry the keys that changed.
struct SaveNotification {
    QList<ObjectId> inserted;
    QHash<ObjectId, QStringList> updated;
    QList<ObjectId> deleted;

    bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
};

} // namespace store

Q_DECLARE_METATYPE(store::SaveNotification)
