#pragma once

#include <QByteArray>
#include <QUrl>

class QWebEngineProfile;

namespace ui {

// A scheme by which a service's pages report back to the application ("fbconnect:success"). The
// engine never asks a page about an address of a scheme it does not know (it refuses it or hands
// it to the desktop), so each callback scheme is registered before the first web engine object
// exists — in main, before the application object. A scheme without a handler counts as an
// external one, which the engine hands to the desktop without asking the page, so the service
// dialogs' profile also installs a handler for each. A service dialog page then puts every
// navigation to such an address, of any frame and type, to its delegate and never loads it.
class WebCallbackScheme {
public:
    // False when it came too late: the engine is running and will never show the scheme to a page.
    static bool registerScheme(const QByteArray &name);
    // Makes the profile's pages ask about callback addresses instead of handing them out.
    static void installHandlers(QWebEngineProfile *profile);
    // The address is of a registered callback scheme (schemes are compared in lower case).
    static bool isCallback(const QUrl &url);
};

} // namespace ui
