/*
 * Reads the device identifier from a file in the library folder, or makes a new upper-case UUID
 * without braces and writes it there with owner-only protection when the file is missing or holds
 * no UUID. Either way the result is kept in memory for knownIdentifier(), and one mutex guards
 * both the file step and that copy.
 */
#include "analytics/report/TallyDeviceIdentifier.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QUuid>

namespace {

QMutex s_mutex;
QString s_known;

QString storedIdentifier(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first 64 bytes are read; after trimming, text that does not parse as a UUID counts
    // as no identifier, so a damaged file is replaced by a new id.
    const QString text = QString::fromLatin1(file.read(64)).trimmed();
    return QUuid::fromString(text).isNull() ? QString() : text;
}

} // namespace

QString TallyDeviceIdentifier::identifier()
{
    QMutexLocker lock(&s_mutex);
    const QString path = QDir(foundation::StandardPaths::libraryPath()).filePath(FileName);
    QString identifier = storedIdentifier(path);
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        foundation::AtomicFile::write(path, identifier.toLatin1(), foundation::FileProtection::OwnerOnly);
    }
    s_known = identifier;
    return identifier;
}

QString TallyDeviceIdentifier::knownIdentifier()
{
    QMutexLocker lock(&s_mutex);
    return s_known;
}
