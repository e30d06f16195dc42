/*
 * Keeps settings in two maps under one mutex: registered defaults, which are never saved, and
 * stored values loaded from a property list file at construction. Setters change only memory and
 * mark it dirty. synchronize hands a snapshot to the PropertyListSaver, and synchronizeAndWait
 * then blocks until that file is written. Every typed getter reads through objectForKey and the
 * Value.h conversions, so a stored value always wins over a registered one.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace foundation {

UserDefaults &UserDefaults::standardUserDefaults()
{
    // A function-local static, built on first use and destroyed at exit, when its destructor saves
    // and flushes.
    static UserDefaults defaults(QDir(StandardPaths::configPath()).filePath(QStringLiteral("Quillfeed.plist")));
    return defaults;
}

UserDefaults::UserDefaults(QString path) : m_path(std::move(path))
{
    load();
}

UserDefaults::~UserDefaults()
{
    // At exit the config folder may already be gone (a temporary home); don't recreate it.
    if (QFileInfo(m_path).dir().exists())
        synchronize();
    // Settings objects end as the application quits: what they and others saved must be on disk
    // before the next launch reads it.
    SerialFileWriter::sharedInstance().flush();
}

void UserDefaults::load()
{
    // Pending writes of this path must land first, or the read could see an older file.
    m_saver.waitForPendingWrites(m_path);
    if (!QFile::exists(m_path))
        return;
    Error error;
    const QVariant contents = PropertyList::readFile(m_path, &error);
    if (contents.typeId() == QMetaType::QVariantMap) {
        m_stored = contents.toMap();
        return;
    }
    // m_stored stays empty and m_dirty stays false, so nothing is written back until a value
    // changes.
    DamagedFile::moveAside(m_path, error ? error.description() : QStringLiteral("not a dictionary"));
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto stored = m_stored.constFind(key);
    if (stored != m_stored.constEnd())
        return *stored;
    return m_registered.value(key);
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // Validation runs before locking; only the map update and the dirty flag need the mutex.
    if (!value.isValid() || isNullValue(value)) {
        removeObject(key);
        return;
    }
    if (!PropertyList::isValid(value)) {
        log(QStringLiteral("UserDefaults: refused a value of type %1 for the key %2")
                .arg(QString::fromLatin1(value.metaType().name()), key));
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_stored.insert(key, value);
    m_dirty = true;
}

void UserDefaults::removeObject(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Removing a key that was never stored leaves the values clean, so the file is not rewritten
    // for nothing.
    if (m_stored.remove(key) > 0)
        m_dirty = true;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return stringValue(objectForKey(key));
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // A value of the wrong type reads as empty instead of being converted, unlike the number
    // getters.
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return boolValue(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return integerValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return doubleValue(objectForKey(key));
}

float UserDefaults::floatForKey(const QString &key) const
{
    // Read through double, so a stored integer or numeric string also works; narrowing to float
    // may lose precision.
    return float(doubleValue(objectForKey(key)));
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(value, key);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(value, key);
}

void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(value, key);
}

void UserDefaults::setFloat(float value, const QString &key)
{
    // Stored as a double, since that is the floating type property lists hold.
    setObject(double(value), key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    QVariantMap all = m_registered;
    // insert overwrites matching keys, which puts the stored values over the registered ones.
    all.insert(m_stored);
    return all;
}

void UserDefaults::synchronize()
{
    // Under the lock, so that snapshots reach the writer in the order they were taken.
    QMutexLocker lock(&m_mutex);
    // A failed earlier write marks the values dirty again, so this call retries even when nothing
    // new changed.
    if (m_saver.takeFailure())
        m_dirty = true;
    // m_dirty stays set when the saver refuses the snapshot, so the next call tries again.
    if (m_dirty && m_saver.save(m_stored, m_path))
        m_dirty = false;
}

bool UserDefaults::synchronizeAndWait()
{
    synchronize();
    // The wait happens outside the lock, so other threads can keep reading and setting values
    // meanwhile.
    return m_saver.waitUntilSaved(m_path);
}

} // namespace foundation
