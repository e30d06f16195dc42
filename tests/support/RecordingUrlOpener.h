#pragma once

#include "platform/system/UrlOpener.h"

#include <QList>
#include <QSet>
#include <QUrl>

namespace testsupport {

// Records the URLs handed to the desktop instead of opening them, for its lifetime, and answers
// whether a URL can be opened from a set of schemes with a handler (web addresses always can).
class RecordingUrlOpener {
public:
    explicit RecordingUrlOpener(QSet<QString> handledSchemes = {}) : schemes(std::move(handledSchemes))
    {
        sys::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        sys::UrlOpener::setCanOpenCheck([this](const QUrl &url) {
            const QString scheme = url.scheme().toLower();
            return scheme == QLatin1String("http") || scheme == QLatin1String("https") || schemes.contains(scheme);
        });
    }
    ~RecordingUrlOpener()
    {
        sys::UrlOpener::setHandler({});
        sys::UrlOpener::setCanOpenCheck({});
    }
    RecordingUrlOpener(const RecordingUrlOpener &) = delete;
    RecordingUrlOpener &operator=(const RecordingUrlOpener &) = delete;

    QSet<QString> schemes;
    QList<QUrl> opened;
};

} // namespace testsupport
