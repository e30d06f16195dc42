/*
 * Adds members to or removes them from a to-many relationship. When the key has observers, the
 * change is wrapped in willChange and didChange calls that carry the indexes of the changed
 * members in the relationship's list sorted by primary key. The helpers build that sorted list and
 * pick the indexes out of it.
 */
#include "reader/model/ToManyMutation.h"

#include "platform/foundation/KeyValueChange.h"

#include <algorithm>

namespace {

using store::ManagedObject;

bool byPrimaryKey(const ManagedObject *a, const ManagedObject *b)
{
    return a->objectId().primaryKey() < b->objectId().primaryKey();
}

QList<ManagedObject *> sorted(const QSet<ManagedObject *> &members)
{
    QList<ManagedObject *> list(members.begin(), members.end());
    std::sort(list.begin(), list.end(), byPrimaryKey);
    return list;
}

QList<int> indexesOf(const QList<ManagedObject *> &list, const QSet<ManagedObject *> &wanted)
{
    QList<int> indexes;
    for (int i = 0; i < list.size(); ++i) {
        if (wanted.contains(list.at(i)))
            indexes.append(i);
    }
    return indexes;
}

} // namespace

QVariantList ToManyMutation::orderedMembers(const ManagedObject &object, const QString &key)
{
    QVariantList members;
    for (ManagedObject *member : sorted(object.objects(key)))
        members.append(QVariant::fromValue(member));
    return members;
}

void ToManyMutation::apply(store::ObservableObject &object, const QString &key, const QList<ManagedObject *> &members,
                           bool add)
{
    const QSet<ManagedObject *> &current = object.objects(key);
    QSet<ManagedObject *> changing;
    for (ManagedObject *member : members) {
        // Only members whose presence would flip are kept. Null members, members already present
        // on an add and members absent on a remove are dropped, so a call with no real change
        // sends no notice.
        if (member && current.contains(member) != add)
            changing.insert(member);
    }
    if (changing.isEmpty())
        return;
    auto mutate = [&] {
        for (ManagedObject *member : std::as_const(changing)) {
            if (add)
                object.addObject(key, member);
            else
                object.removeObject(key, member);
        }
    };
    if (!object.hasObservers(key)) {
        mutate();
        return;
    }
    const QList<ManagedObject *> before = sorted(current);
    QList<int> indexes;
    // Insertion indexes point into the list after the change, removal indexes into the list before
    // it. For example, with current keys {1,3}, adding key 2 gives index 1 in [1,2,3].
    if (add)
        indexes = indexesOf(sorted(QSet<ManagedObject *>(current).unite(changing)), changing);
    else
        indexes = indexesOf(before, changing);
    const auto kind = add ? foundation::KeyValueChange::Insertion : foundation::KeyValueChange::Removal;
    object.willChange(kind, indexes, key);
    mutate();
    object.didChange(kind, indexes, key);
}
