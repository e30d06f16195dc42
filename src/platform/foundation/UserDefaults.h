#pragma once

#include "platform/foundation/PropertyListSaver.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace foundation {

// Device-wide settings: values registered at start-up (never stored) under values the user
// set, which live in a property list file. Values must have a property list form.
// Thread-safe. The file may hold account passwords, so it is written with mode 0600. Saves are
// written by the file writer's thread; reads always come from memory.
class UserDefaults {
public:
    // The application's defaults, stored in <config folder>/Quillfeed.plist.
    static UserDefaults &standardUserDefaults();

    // Defaults stored in the given file (once its pending writes are done); an unreadable file is
    // moved aside and the defaults start empty.
    explicit UserDefaults(QString path);
    // Saves unsaved changes and waits (bounded) until every write handed to the file writer is
    // done.
    ~UserDefaults();

    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    const QString &path() const { return m_path; }

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // An invalid value or the null marker removes the key; a value without a property list
    // form is refused (logged) and the old value stays.
    void setObject(const QVariant &value, const QString &key);
    void removeObject(const QString &key);

    QString stringForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    float floatForKey(const QString &key) const;

    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void setFloat(float value, const QString &key);

    // Values read when the file has none; registering a key again replaces its value.
    void registerDefaults(const QVariantMap &defaults);

    // Registered values overlaid with the stored ones.
    QVariantMap dictionaryRepresentation() const;

    // Hands the stored values to the file writer when they changed since the last save or the
    // last write failed; the file is replaced atomically a moment later, off the caller's thread.
    // A failed write is logged, the old file stays, and the next call tries again.
    void synchronize();
    // synchronize(), then waits (bounded) for the write: true when the file holds the values.
    bool synchronizeAndWait();

private:
    void load();

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_registered;
    QVariantMap m_stored;
    bool m_dirty = false;
    PropertyListSaver m_saver;
};

} // namespace foundation
