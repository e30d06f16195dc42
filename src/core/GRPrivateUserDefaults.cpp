/*
 * Keeps one account's settings in a mutex-guarded in-memory dictionary, backed by a property-list
 * file in the documents folder that is named after the account's e-mail. Construction fixes the
 * path, then loads: it waits for any queued write of that path, reads the file or falls back to
 * the schema defaults, and fills missing keys from the built-in defaults. Every setter and getter
 * works on the dictionary under m_mutex. The disk is touched only when synchronize(),
 * synchronizeAndWait() or the destructor hands the dictionary to m_saver. removeFile() deletes the
 * file and clears m_path, after which saving does nothing.
 */
#include "core/GRPrivateUserDefaults.h"

#include "core/GRUtility.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

using foundation::PropertyList;

namespace {
// Load resets stored numbers above kLastShortenService under this key to 1; string values under it
// are left alone.
const QString kShortenUrlKey = QStringLiteral("GRShortenUrl");
constexpr qint64 kLastShortenService = 3;

// True for an invalid QVariant or the foundation null marker; setValue treats such a value as a
// removal, registerValue as nothing to register.
bool isMissing(const QVariant &value)
{
    return !value.isValid() || foundation::isNullValue(value);
}

// A value the file cannot hold is refused at once; stored, it would make every later write fail.
bool isStorable(const QVariant &value, const QString &key)
{
    if (PropertyList::isValid(value))
        return true;
    foundation::log(QStringLiteral("GRPrivateUserDefaults: refused a value of type %1 for the key %2")
                        .arg(QString::fromLatin1(value.metaType().name()), key));
    return false;
}

} // namespace

GRPrivateUserDefaults::GRPrivateUserDefaults(const QString &email, const QVariantMap &schemaDefaults)
{
    // Only a null string trips the assertion; an empty e-mail passes and yields a file named just
    // ".setting".
    if (email.isNull())
        foundation::assertionFailed("nil != email", __FILE__, __LINE__);
    // The path is fixed here; only removeFile() changes it, and only to empty.
    m_path = QDir(foundation::StandardPaths::documentsPath()).filePath(fileNameForEmail(email));
    load(schemaDefaults);
}

GRPrivateUserDefaults::~GRPrivateUserDefaults()
{
    // At exit the documents folder may already be gone (a temporary home); don't recreate it.
    const QString file = path();
    if (!file.isEmpty() && QFileInfo(file).dir().exists())
        synchronize();
}

void GRPrivateUserDefaults::load(const QVariantMap &schemaDefaults)
{
    bool fromFile = false;
    // Waiting first means a save queued for the same account by an earlier instance lands before
    // the file is read, so the read sees what that save wrote.
    m_saver.waitForPendingWrites(m_path);
    if (QFile::exists(m_path)) {
        foundation::Error error;
        const QVariant contents = PropertyList::readFile(m_path, &error);
        // Only a dictionary at the top level is accepted; a read error or any other root type
        // takes the else branch.
        if (contents.typeId() == QMetaType::QVariantMap) {
            // Schema defaults are not merged over a file that loaded; only the built-in defaults
            // below fill its gaps.
            m_defaults = contents.toMap();
            fromFile = true;
            const QVariant shortenUrl = m_defaults.value(kShortenUrlKey);
            // Example: a stored 5 exceeds 3 and is reset to 1; a stored 2 stays; a string value is
            // kept whatever number it reads as.
            if (foundation::doubleValue(shortenUrl) > kLastShortenService
                && shortenUrl.typeId() != QMetaType::QString)
                m_defaults.insert(kShortenUrlKey, qint64(1));
        } else {
            // Keep the damaged file for inspection; the account starts again from its defaults
            // and its next write makes a good file.
            foundation::DamagedFile::moveAside(
                m_path, error ? error.description() : QStringLiteral("not a dictionary"));
        }
    }
    if (!fromFile)
        m_defaults = schemaDefaults;
    const QVariantMap builtIn = otherDefaults();
    for (auto it = builtIn.constBegin(); it != builtIn.constEnd(); ++it)
        registerValueLocked(it.value(), it.key());
}

// Built fresh on every call, so FBSessionExpires carries the time of the call; since load only
// registers these values, an account that already has one keeps it.
QVariantMap GRPrivateUserDefaults::otherDefaults()
{
    const QString empty = QStringLiteral("");
    return {
        {QStringLiteral("kGRShowNewTags"), qint64(0)},
        {QStringLiteral("GRSortFolderOrFeedType"), qint64(1)},
        {QStringLiteral("kGRShowNewItems"), qint64(0)},
        {QStringLiteral("GRShowKeepUnreadAlert"), true},
        {QStringLiteral("GRShowSwipeHint"), true},
        {QStringLiteral("GRWebViewZoomScale"), 1.0},
        {QStringLiteral("GRSynchronizeItems"), true},
        {QStringLiteral("GRFullScreenModel"), false},
        {QStringLiteral("GRShowThumbImage"), true},
        {QStringLiteral("GroupExpandHome"), true},
        {QStringLiteral("GroupExpandSharing"), true},
        {QStringLiteral("GroupExpandSubscriptions"), true},
        {QStringLiteral("GRShowingGroup"), qint64(0)},
        {QStringLiteral("GRTwitterUsername"), empty},
        {QStringLiteral("GRTwitterPassword"), empty},
        {QStringLiteral("GRTwitterFollowedUs"), false},
        {QStringLiteral("FBUserId"), qint64(0)},
        {QStringLiteral("FBSessionKey"), empty},
        {QStringLiteral("FBSessionSecret"), empty},
        {QStringLiteral("FBSessionExpires"), QDateTime::currentDateTimeUtc()},
        {QStringLiteral("GRReadItLaterUsername"), empty},
        {QStringLiteral("GRReadItLaterPassword"), empty},
        {QStringLiteral("GRInstapaperUsername"), empty},
        {QStringLiteral("GRInstapaperPassword"), empty},
        {QStringLiteral("GRDeliciousUsername"), empty},
        {QStringLiteral("GRDeliciousPassword"), empty},
        {QStringLiteral("defaultTag"), empty},
        {QStringLiteral("isSetPrivate"), empty},
        {QStringLiteral("GRPinBoardUsername"), empty},
        {QStringLiteral("GRPinBoardPassword"), empty},
        {QStringLiteral("GRPinBoardTags"), empty},
        {QStringLiteral("GRPinBoardSetPrivate"), empty},
        {QStringLiteral("isPinBoardOn"), true},
        {QStringLiteral("GRSinaWeiBoUsername"), empty},
        {QStringLiteral("GRSinaWeiBoPassword"), empty},
        {QStringLiteral("isSinaWeiBoOn"), true},
        {QStringLiteral("GRZootoolUsername"), empty},
        {QStringLiteral("GRZootoolPassword"), empty},
        {QStringLiteral("GRZootoolTags"), empty},
        {QStringLiteral("GRZootoolSetPrivate"), empty},
        {QStringLiteral("isZootoolOn"), true},
    };
}

QString GRPrivateUserDefaults::fileNameForEmail(const QString &email)
{
    return GRUtility::fileNameForAccount(email) + QStringLiteral(".setting");
}

QString GRPrivateUserDefaults::path() const
{
    // Locked because removeFile() may clear m_path from another thread.
    QMutexLocker lock(&m_mutex);
    return m_path;
}

void GRPrivateUserDefaults::setBool(bool value, const QString &key)
{
    setValue(value, key);
}

bool GRPrivateUserDefaults::boolForKey(const QString &key) const
{
    return foundation::boolValue(valueForKey(key));
}

void GRPrivateUserDefaults::setInteger(qint64 value, const QString &key)
{
    setValue(value, key);
}

qint64 GRPrivateUserDefaults::integerForKey(const QString &key) const
{
    return foundation::integerValue(valueForKey(key));
}

void GRPrivateUserDefaults::setFloat(float value, const QString &key)
{
    // Stored widened to double; floatForKey narrows it back, so a value set as a float reads back
    // unchanged.
    setValue(double(value), key);
}

float GRPrivateUserDefaults::floatForKey(const QString &key) const
{
    return float(foundation::doubleValue(valueForKey(key)));
}

void GRPrivateUserDefaults::setValue(const QVariant &value, const QString &key)
{
    // The key simply vanishes, so a later registerValue can fill it again.
    if (isMissing(value)) {
        QMutexLocker lock(&m_mutex);
        m_defaults.remove(key);
        return;
    }
    // Checked before the lock is taken, so the refusal is logged without holding it.
    if (!isStorable(value, key))
        return;
    QMutexLocker lock(&m_mutex);
    m_defaults.insert(key, value);
}

void GRPrivateUserDefaults::setObject(const QVariant &value, const QString &key)
{
    setValue(value, key);
}

QVariant GRPrivateUserDefaults::valueForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key yields an invalid QVariant, which the typed getters hand to the foundation
    // converters.
    return m_defaults.value(key);
}

QVariant GRPrivateUserDefaults::objectForKey(const QString &key) const
{
    return valueForKey(key);
}

QVariant GRPrivateUserDefaults::valueForKeyPath(const QString &keyPath) const
{
    QMutexLocker lock(&m_mutex);
    // Starts from the whole dictionary and descends one key per dot-separated segment.
    QVariant value = QVariant(m_defaults);
    for (const QString &key : keyPath.split(QLatin1Char('.'))) {
        // Example: with {"a": {"b": 2}}, "a.b" gives 2, while "a.b.c" finds that 2 is no
        // dictionary and returns an invalid QVariant; an empty path looks up the key "".
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        value = value.toMap().value(key);
    }
    return value;
}

void GRPrivateUserDefaults::setValuesForKeysWithDictionary(const QVariantMap &values)
{
    // Each key takes the lock on its own, so another thread may see some values applied and not
    // others; invalid or null values remove their keys.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setValue(it.value(), it.key());
}

void GRPrivateUserDefaults::registerValue(const QVariant &value, const QString &key)
{
    // Unlike setValue, a missing value removes nothing; it is just ignored.
    if (isMissing(value) || !isStorable(value, key))
        return;
    QMutexLocker lock(&m_mutex);
    registerValueLocked(value, key);
}

// The caller must hold m_mutex, or be load() during construction.
void GRPrivateUserDefaults::registerValueLocked(const QVariant &value, const QString &key)
{
    if (!m_defaults.contains(key))
        m_defaults.insert(key, value);
}

void GRPrivateUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        registerValue(it.value(), it.key());
}

void GRPrivateUserDefaults::synchronize()
{
    // Under the lock, so that snapshots reach the writer in the order they were taken.
    QMutexLocker lock(&m_mutex);
    // Empty after removeFile(), so the file of a removed account is not written back.
    if (!m_path.isEmpty())
        m_saver.save(m_defaults, m_path);
}

bool GRPrivateUserDefaults::synchronizeAndWait()
{
    QString file;
    {
        QMutexLocker lock(&m_mutex);
        if (m_path.isEmpty())
            return false;
        // When the hand-off is refused, false is returned at once and nothing is awaited.
        if (!m_saver.save(m_defaults, m_path))
            return false;
        // The path is copied under the lock so the wait below still names the file even if
        // removeFile() clears m_path meanwhile.
        file = m_path;
    }
    // The wait runs outside the lock, so other threads keep reading and setting values meanwhile.
    return m_saver.waitUntilSaved(file);
}

void GRPrivateUserDefaults::removeFile()
{
    // The lock is held through the wait and the delete, so no synchronize() can queue a new write
    // in between.
    QMutexLocker lock(&m_mutex);
    if (!m_path.isEmpty()) {
        // A write still pending would bring the file back.
        m_saver.waitForPendingWrites(m_path);
        QFile::remove(m_path);
    }
    // Cleared even when already empty; afterwards synchronize() writes nothing and
    // synchronizeAndWait() returns false.
    m_path.clear();
}
