#pragma once

#include "platform/store/ObservableObject.h"

#include <QList>
#include <QString>
#include <QVariant>

// Changes of a to-many relationship announced as insertions or removals of members, the way
// the screens observe them. A relationship is a set, so its members are listed by primary key
// (a stable order) and the indexes of a change point into that list.
class ToManyMutation {
public:
    // The members ordered by primary key, as valueForKey answers a to-many key.
    static QVariantList orderedMembers(const store::ManagedObject &object, const QString &key);
    // Adds or removes the members, announcing an insertion or a removal of those that change.
    static void apply(store::ObservableObject &object, const QString &key, const QList<store::ManagedObject *> &members,
                      bool add);
};
