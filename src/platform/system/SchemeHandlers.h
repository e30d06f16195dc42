#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The desktop's registered handlers of URL schemes ("x-scheme-handler/<scheme>" in the XDG
// association lists of the user and of the system).
class SchemeHandlers {
public:
    // Reads the lists once per process; they are small.
    static bool hasHandler(const QString &scheme);
    // The association files, the user's first.
    static QStringList associationFiles();
    // Whether one association file's text names a handler for the scheme.
    static bool listsHandler(const QByteArray &associations, const QString &scheme);
};

} // namespace sys
