#pragma once

#include <QUrl>
#include <functional>

namespace sys {

// Hands a URL to the desktop (the system browser, the mail program, another program by its URL
// scheme). Tests install a handler in place of the desktop, so nothing leaves the machine, and a
// check in place of the desktop's list of scheme handlers.
class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl &)>;
    using Check = std::function<bool(const QUrl &)>;

    static bool openURL(const QUrl &url);
    // Whether some program takes URLs of this one's scheme: web addresses always do, other
    // schemes when the desktop has a handler registered for them.
    static bool canOpenURL(const QUrl &url);

    // Installs a handler; an empty one goes back to the desktop.
    static void setHandler(Handler handler);
    // Installs a check for canOpenURL; an empty one goes back to the desktop's handlers.
    static void setCanOpenCheck(Check check);
};

} // namespace sys
