#include "platform/system/UrlOpener.h"

#include <QDesktopServices>

namespace sys {

namespace {
UrlOpener::Handler &installed()
{
    static UrlOpener::Handler handler;
    return handler;
}
} // namespace

bool UrlOpener::openURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler handler)
{
    installed() = std::move(handler);
}

} // namespace sys
