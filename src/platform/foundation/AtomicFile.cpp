/*
 * Writes a file through QSaveFile: the bytes go to a temporary file, which commit() renames over
 * the target. Each failing step fills the optional Error with the path and the reason, then
 * returns false.
 */
#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace foundation {

namespace {
bool fail(Error *error, const QString &path, const QString &reason)
{
    if (error)
        *error = Error(AtomicFile::ErrorDomain, AtomicFile::WriteError,
                       QStringLiteral("Could not write %1: %2").arg(path, reason));
    return false;
}
} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &bytes, FileProtection protection,
                       Error *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return fail(error, path, QStringLiteral("cannot create the folder %1").arg(folder));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, path, file.errorString());
    // Restrict the temporary file before any byte reaches it; the rename keeps the mode.
    if (protection == FileProtection::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Discards the temporary file and leaves the target untouched.
        file.cancelWriting();
        return fail(error, path, QStringLiteral("cannot restrict its permissions"));
    }
    // A short write counts as a failure. The reason is read before cancelWriting runs.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, path, reason);
    }
    if (!file.commit())
        return fail(error, path, file.errorString());
    return true;
}

} // namespace foundation
