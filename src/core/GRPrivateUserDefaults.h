#pragma once

#include "platform/foundation/PropertyListSaver.h"

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The settings of one Google account, kept in a property-list file of its own in the
// documents folder, so each account has its own theme, reading, sync and sharing options.
// The file holds service passwords: it is written with mode 0600, by the file writer's thread.
// Reads come from memory and may come from worker threads, so access is locked.
class GRPrivateUserDefaults {
public:
    // Opens the account's settings: the file when there is one, else the given defaults of
    // the settings schema; then the built-in defaults fill the keys still missing.
    // An unreadable file is moved aside and the account starts from its defaults. A file whose
    // writes are still pending is read once they are done.
    // Nothing is written until synchronize() or destruction.
    GRPrivateUserDefaults(const QString &email, const QVariantMap &schemaDefaults);
    // Saves the file (unless removeFile() cleared the path) without waiting for the disk: the next
    // reader of the file waits for the write, and quitting waits for every write.
    ~GRPrivateUserDefaults();

    GRPrivateUserDefaults(const GRPrivateUserDefaults &) = delete;
    GRPrivateUserDefaults &operator=(const GRPrivateUserDefaults &) = delete;

    // The built-in defaults of every account (a new dictionary each call).
    static QVariantMap otherDefaults();
    // The file name of an account: "<e-mail>.setting", with every character that could
    // reach outside the folder (or hide the file) percent-escaped.
    static QString fileNameForEmail(const QString &email);

    // Full path of the file; empty after removeFile().
    QString path() const;

    void setBool(bool value, const QString &key);
    bool boolForKey(const QString &key) const;
    void setInteger(qint64 value, const QString &key);
    qint64 integerForKey(const QString &key) const;
    void setFloat(float value, const QString &key);
    float floatForKey(const QString &key) const;

    // An invalid value or the null marker removes the key; a value without a property-list
    // form is refused (logged), so it can never make the whole file unwritable.
    void setValue(const QVariant &value, const QString &key);
    void setObject(const QVariant &value, const QString &key);
    QVariant valueForKey(const QString &key) const;
    QVariant objectForKey(const QString &key) const;
    // "a.b.c": key "a", then key "b" of that dictionary, and so on.
    QVariant valueForKeyPath(const QString &keyPath) const;
    void setValuesForKeysWithDictionary(const QVariantMap &values);

    // Writes the value only when the key has none yet.
    void registerValue(const QVariant &value, const QString &key);
    void registerDefaults(const QVariantMap &defaults);

    // Hands the whole dictionary to the file writer, which replaces the file atomically a moment
    // later off the caller's thread; nothing after removeFile(). A failed write is logged and the
    // old file stays; the values stay in memory for the next call.
    void synchronize();
    // synchronize(), then waits (bounded) for the write: true when the file holds the values;
    // false when the write failed or removeFile() cleared the path.
    bool synchronizeAndWait();
    // Deletes the file (once its pending writes are done) and stops writing; the values stay in
    // memory.
    void removeFile();

private:
    void load(const QVariantMap &schemaDefaults);
    void registerValueLocked(const QVariant &value, const QString &key);

    mutable QMutex m_mutex;
    QString m_path;
    QVariantMap m_defaults;
    foundation::PropertyListSaver m_saver;
};
