/*
 * Builds the application's folders from Qt's generic writable locations, adding the application
 * folder and an optional subfolder beneath it. Every call creates the folder when missing, so the
 * returned path can be written to at once.
 */
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace foundation {

namespace {
const QString kApplicationFolder = QStringLiteral("Quillfeed");

QString folder(QStandardPaths::StandardLocation base, const QString &below = {})
{
    // The generic locations read the XDG variables and fall back to the usual home folders.
    QString path = QDir(QStandardPaths::writableLocation(base)).filePath(kApplicationFolder);
    if (!below.isEmpty())
        path = QDir(path).filePath(below);
    // mkpath's result is not checked, so the path comes back even when the folder could not be
    // made.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString StandardPaths::documentsPath()
{
    return folder(QStandardPaths::GenericDataLocation);
}

QString StandardPaths::libraryPath()
{
    return folder(QStandardPaths::GenericDataLocation, QStringLiteral("Library"));
}

QString StandardPaths::cachesPath()
{
    return folder(QStandardPaths::GenericCacheLocation);
}

QString StandardPaths::configPath()
{
    return folder(QStandardPaths::GenericConfigLocation);
}

} // namespace foundation
