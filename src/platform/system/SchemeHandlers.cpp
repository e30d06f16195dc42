/*
 * Tells whether the desktop has registered a handler for a URL scheme by scanning the XDG
 * association files for an x-scheme-handler entry. associationFiles lists the candidate paths, and
 * hasHandler reads the ones that open once per process and keeps their text. listsHandler parses
 * one file's text line by line, and the first file that names a handler answers true.
 */
#include "platform/system/SchemeHandlers.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>

namespace sys {

QStringList SchemeHandlers::associationFiles()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QStringLiteral("/mimeapps.list");
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        files << folder + QStringLiteral("/mimeapps.list") << folder + QStringLiteral("/defaults.list")
              << folder + QStringLiteral("/mimeinfo.cache");
    }
    return files;
}

bool SchemeHandlers::listsHandler(const QByteArray &associations, const QString &scheme)
{
    // The scheme is lowercased, so "HTTPS" gives the key x-scheme-handler/https, which must equal
    // the trimmed key in the file exactly.
    const QByteArray key = "x-scheme-handler/" + scheme.toLower().toLatin1();
    bool removedSection = false;
    for (QByteArray line : associations.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Entries under [Removed Associations] take handlers away rather than name them, so
            // they are skipped until the next section header.
            removedSection = line == "[Removed Associations]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (removedSection || equals < 0 || line.left(equals).trimmed() != key)
            continue;
        // A value made only of semicolons and blanks, such as "x-scheme-handler/foo=;", names no
        // handler and is passed over.
        if (!line.mid(equals + 1).replace(';', "").trimmed().isEmpty())
            return true;
    }
    return false;
}

bool SchemeHandlers::hasHandler(const QString &scheme)
{
    // Files that are missing or unreadable at the first call are skipped, and later edits to the
    // files are not seen for the rest of the process.
    static const QList<QByteArray> lists = [] {
        QList<QByteArray> read;
        for (const QString &path : associationFiles()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                read << file.readAll();
        }
        return read;
    }();
    for (const QByteArray &associations : lists) {
        if (listsHandler(associations, scheme))
            return true;
    }
    return false;
}

} // namespace sys
