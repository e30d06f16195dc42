#pragma once

#include "platform/foundation/KeyValueChange.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>

namespace foundation {

class KeyValueObserver;

// Base of objects whose keys can be observed. Nothing is automatic: a subclass announces each
// change by hand with willChange…/didChange… around the write and answers valueForKey() for the
// keys it announces, so that old and new values can be captured. Changes reach the observers
// synchronously on the changing thread.
//
// Ownership: observers are not owned. An observer must be removed before it is destroyed
// (KeyValueObservation does it for you). The observed object may be destroyed while observed:
// its registrations die with it, and a delivery in progress stops.
class Observable {
public:
    Observable();
    virtual ~Observable();
    Observable(const Observable &) = delete;
    Observable &operator=(const Observable &) = delete;

    void addObserver(KeyValueObserver *observer, const QString &key, KeyValueObservingOptions options = {},
                     void *context = nullptr);
    // Removes the most recent registration of `observer` for `key` (and `context`). Safe during a
    // delivery: a removed observer is not called again.
    void removeObserver(KeyValueObserver *observer, const QString &key);
    void removeObserver(KeyValueObserver *observer, const QString &key, void *context);
    bool hasObservers(const QString &key) const;

    // The value of a key for change records; an invalid QVariant when the key has no value.
    // To-many keys answer a QVariantList.
    virtual QVariant valueForKey(const QString &key) const;

    void willChangeValueForKey(const QString &key);
    void didChangeValueForKey(const QString &key);
    // Runs `change` between the two announcements of a change of `key`.
    template <typename Change>
    void changeValueForKey(const QString &key, Change &&change)
    {
        willChangeValueForKey(key);
        std::forward<Change>(change)();
        didChangeValueForKey(key);
    }
    // A change of the elements at `indexes` of a to-many key.
    void willChange(KeyValueChange::Kind kind, const QList<int> &indexes, const QString &key);
    void didChange(KeyValueChange::Kind kind, const QList<int> &indexes, const QString &key);

    // Expires when the object is destroyed.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    struct Registration {
        KeyValueObserver *observer;
        QString key;
        KeyValueObservingOptions options;
        void *context;
        std::atomic<bool> removed{false};
    };
    struct PendingChange {
        QString key;
        KeyValueChange::Kind kind;
        QList<int> indexes;
        QVariant oldValue;
    };
    using Registrations = QList<std::shared_ptr<Registration>>;

    Registrations registrationsFor(const QString &key) const;
    void removeWhere(KeyValueObserver *observer, const QString &key, bool anyContext, void *context);
    QVariant capturedValue(const QString &key, KeyValueChange::Kind kind, const QList<int> &indexes) const;
    void deliver(const Registrations &receivers, const QString &key, const KeyValueChange &change);

    mutable QMutex m_mutex;
    Registrations m_registrations;
    QList<PendingChange> m_pending;
    std::shared_ptr<const void> m_lifetime;
};

} // namespace foundation
