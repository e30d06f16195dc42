/*
 * Sends URLs to the desktop or to test hooks kept in function-local statics; an installed hook
 * replaces the desktop call entirely.
 */
#include "platform/system/UrlOpener.h"

#include "platform/system/SchemeHandlers.h"

#include <QDesktopServices>

namespace sys {

namespace {

UrlOpener::Handler &installed()
{
    static UrlOpener::Handler handler;
    return handler;
}

UrlOpener::Check &installedCheck()
{
    static UrlOpener::Check check;
    return check;
}

} // namespace

bool UrlOpener::openURL(const QUrl &url)
{
    // Invalid URLs are refused before any handler sees them.
    if (!url.isValid())
        return false;
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::canOpenURL(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (installedCheck())
        return installedCheck()(url);
    // Web schemes compare without case and are always accepted; any other scheme depends on a
    // registered handler.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    return SchemeHandlers::hasHandler(scheme);
}

void UrlOpener::setHandler(Handler handler)
{
    installed() = std::move(handler);
}

void UrlOpener::setCanOpenCheck(Check check)
{
    installedCheck() = std::move(check);
}

} // namespace sys
