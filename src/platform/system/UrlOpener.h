#pragma once

#include <QUrl>
#include <functional>

namespace sys {

// Hands a URL to the desktop (the system browser, the mail program). Tests install a handler in
// place of the desktop, so nothing leaves the machine.
class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl &)>;

    static bool openURL(const QUrl &url);
    // Installs a handler; an empty one goes back to the desktop.
    static void setHandler(Handler handler);
};

} // namespace sys
