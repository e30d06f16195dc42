/*
 * Reads any key generically and brackets a merged save with will and did announcements, limited to
 * keys that have observers.
 */
#include "platform/store/ObservableObject.h"

#include "platform/store/EntityDescription.h"

namespace store {

QVariant ObservableObject::valueForKey(const QString &key) const
{
    const int index = entity()->propertyIndex(key);
    if (index < 0)
        return {};
    if (entity()->isAttribute(index))
        return value(key);
    if (!entity()->relationship(index).toMany)
        return QVariant::fromValue(object(key));
    QVariantList members;
    for (ManagedObject *member : objects(key))
        members.append(QVariant::fromValue(member));
    return members;
}

void ObservableObject::willMergeChanges(const QStringList &keys)
{
    // Only keys observed now are announced, and the list is kept so that each willChange gets its
    // matching didChange.
    m_announcing.clear();
    for (const QString &key : keys) {
        if (hasObservers(key)) {
            m_announcing.append(key);
            willChangeValueForKey(key);
        }
    }
}

void ObservableObject::didMergeChanges(const QStringList &keys)
{
    Q_UNUSED(keys)
    const QStringList announced = std::exchange(m_announcing, {});
    for (const QString &key : announced)
        didChangeValueForKey(key);
}

} // namespace store
