#pragma once

#include "platform/foundation/Notification.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

namespace foundation {

// Process-wide broadcasts. Delivery is synchronous, on the posting thread, in the order the
// observers were added. Registration is thread-safe; an observer removed during a delivery
// (even its own) is not called afterwards. A removal racing a post on another thread may still
// see one last call, so remove observers on the thread that posts to them before they die.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;
    using ObserverToken = quint64;

    static NotificationCenter &defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // Observes `name` (every name when empty) from `object` (any sender when null). An observer
    // for a given sender stops matching once that sender is destroyed. `owner` (may be null)
    // groups registrations for removeObserver(owner).
    ObserverToken addObserver(const void *owner, const QString &name, const QObject *object, Callback callback);
    ObserverToken addObserver(const QString &name, const QObject *object, Callback callback)
    {
        return addObserver(nullptr, name, object, std::move(callback));
    }

    void removeObserver(ObserverToken token);
    // Every registration of `owner`; with a name and/or sender, only those that match them.
    void removeObserver(const void *owner, const QString &name = {}, const QObject *object = nullptr);

    void post(const Notification &notification);
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Registration {
        ObserverToken token;
        const void *owner;
        QString name;
        const QObject *object;
        QPointer<const QObject> objectAlive;
        Callback callback;
        std::atomic<bool> removed{false};
    };

    bool matches(const Registration &registration, const Notification &notification) const;

    mutable QMutex m_mutex;
    QList<std::shared_ptr<Registration>> m_registrations;
    ObserverToken m_lastToken = 0;
};

} // namespace foundation
