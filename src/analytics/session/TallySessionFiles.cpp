/*
 * Builds the paths of one key's four session files in the library folder: each name is a fixed
 * stem, the key hash and ".archive", with a leading dot unless a file of the undotted name already
 * exists.
 */
#include "analytics/session/TallySessionFiles.h"

#include "platform/foundation/StandardPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

TallySessionFiles::TallySessionFiles(const QString &apiKey) : m_hash(keyHash(apiKey))
{
}

qint32 TallySessionFiles::keyHash(const QString &apiKey)
{
    const QByteArray digest = QCryptographicHash::hash(apiKey.toUtf8(), QCryptographicHash::Sha1);
    // The first four digest bytes are read as a big-endian signed number, so the hash part of a
    // name may carry a minus sign.
    return qFromBigEndian<qint32>(digest.constData());
}

QString TallySessionFiles::sessionsFilePath() const
{
    return path(Stored);
}

QString TallySessionFiles::currentSessionFilePath() const
{
    return path(Current);
}

QString TallySessionFiles::sessionSentFilePath() const
{
    return path(Sent);
}

QString TallySessionFiles::initialTimestampFilePath() const
{
    return path(InitialTimestamp);
}

QString TallySessionFiles::path(File file) const
{
    const QString old = oldPath(file);
    // The disk is checked on every call, so the answer changes as soon as a file of the older name
    // appears or goes away.
    return QFileInfo::exists(old) ? old : QDir(foundation::StandardPaths::libraryPath()).filePath(QLatin1Char('.') + fileName(file));
}

QString TallySessionFiles::oldPath(File file) const
{
    return QDir(foundation::StandardPaths::libraryPath()).filePath(fileName(file));
}

QString TallySessionFiles::fileName(File file) const
{
    static const char *const stems[] = {"flurryStored", "flurryCurrent", "flurrySent", "initialTimestamp"};
    return QString::fromLatin1(stems[file]) + QString::number(m_hash) + QStringLiteral(".archive");
}
