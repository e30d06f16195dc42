/*
 * Registers callback schemes with the web engine and keeps them in a process-wide set. A profile
 * can then install a handler for each scheme that refuses every request, and navigation code asks
 * isCallback whether an address uses one of them. A scheme is only covered by installHandlers if
 * registerScheme was called for it first.
 */
#include "platform/ui/web/WebCallbackScheme.h"

#include <QSet>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace ui {

namespace {

QSet<QByteArray> &callbackSchemes()
{
    static QSet<QByteArray> schemes;
    return schemes;
}

bool isRegistered(const QByteArray &name)
{
    // A scheme counts as registered when the engine's lookup returns a scheme of that same name.
    return QWebEngineUrlScheme::schemeByName(name).name() == name;
}

// Serves nothing: the navigation decision refuses every callback before a request is made.
class RefusingHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

} // namespace

bool WebCallbackScheme::registerScheme(const QByteArray &name)
{
    // Lowercased so that it matches the lowercased comparison in isCallback.
    const QByteArray scheme = name.toLower();
    if (!isRegistered(scheme)) {
        QWebEngineUrlScheme definition(scheme);
        // "fbconnect:success" and "fbconnect://success?..." alike.
        definition.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(definition);
        // Registering after the engine has started has no effect; this second check reports that
        // case as false.
        if (!isRegistered(scheme))
            return false;
    }
    callbackSchemes().insert(scheme);
    return true;
}

void WebCallbackScheme::installHandlers(QWebEngineProfile *profile)
{
    for (const QByteArray &scheme : std::as_const(callbackSchemes()))
        profile->installUrlSchemeHandler(scheme, new RefusingHandler(profile));
}

bool WebCallbackScheme::isCallback(const QUrl &url)
{
    return callbackSchemes().contains(url.scheme().toLower().toLatin1());
}

} // namespace ui
