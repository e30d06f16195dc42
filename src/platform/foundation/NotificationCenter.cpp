/*
 * Keeps a mutex-guarded list of shared registrations that post() matches against each
 * notification. The matching entries are copied out under the lock and their callbacks run after
 * it is released, so a callback may add or remove observers. Either removeObserver sets a removed
 * flag under the lock, which lets a delivery that has already collected an entry skip it.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Assert.h"

namespace foundation {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const void *owner, const QString &name,
                                                                  const QObject *object, Callback callback)
{
    QF_ASSERT(callback != nullptr);
    auto registration = std::make_shared<Registration>();
    registration->owner = owner;
    registration->name = name;
    registration->object = object;
    // object keeps the raw address for comparison, while objectAlive becomes null once the sender
    // is destroyed; after that, matches() rejects the registration even if a new object appears at
    // the same address.
    registration->objectAlive = object;
    registration->callback = std::move(callback);
    QMutexLocker lock(&m_mutex);
    // The token is assigned under the lock, so concurrent adds get distinct, increasing values;
    // the first token is 1, so 0 never names a registration.
    registration->token = ++m_lastToken;
    m_registrations.append(registration);
    return registration->token;
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    QMutexLocker lock(&m_mutex);
    m_registrations.removeIf([token](const std::shared_ptr<Registration> &registration) {
        if (registration->token != token)
            return false;
        // Set before the entry leaves the list, so a post that has already copied it into its
        // receivers will skip it.
        registration->removed.store(true);
        return true;
    });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name, const QObject *object)
{
    QF_ASSERT(owner != nullptr);
    QMutexLocker lock(&m_mutex);
    m_registrations.removeIf([&](const std::shared_ptr<Registration> &registration) {
        // An empty name or a null object acts as a wildcard; for example, removeObserver(owner)
        // drops every registration of that owner.
        if (registration->owner != owner || (!name.isEmpty() && registration->name != name)
            || (object && registration->object != object))
            return false;
        registration->removed.store(true);
        return true;
    });
}

bool NotificationCenter::matches(const Registration &registration, const Notification &notification) const
{
    if (!registration.name.isEmpty() && registration.name != notification.name)
        return false;
    // A registration with no sender matches any poster, including a null one.
    if (!registration.object)
        return true;
    return registration.objectAlive && registration.object == notification.object;
}

void NotificationCenter::post(const Notification &notification)
{
    QList<std::shared_ptr<Registration>> receivers;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &registration : std::as_const(m_registrations)) {
            if (matches(*registration, notification))
                receivers.append(registration);
        }
    }
    for (const auto &registration : std::as_const(receivers)) {
        if (!registration->removed.load())
            registration->callback(notification);
    }
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

} // namespace foundation

