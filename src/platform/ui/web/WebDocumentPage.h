#pragma once

#include "platform/ui/web/WebContentPolicy.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace ui {

// A web page for content we did not write.
//
// Under a document policy it shows documents (an item page, a downloaded article): its own
// JavaScript is off; our scripts run in the application world. It loads only the documents
// given to loadDocument, through the document scheme; every later navigation of any frame is
// refused (a meta refresh, a form, a frame, a dropped link), and a link the user clicks in the
// main frame is only reported, for its owner to route. A load is finished when the engine says
// so.
//
// Under the web pages policies it browses: it loads the web address given to loadWebPage, and its
// pages navigate, over http(s) only, wherever the navigation filter lets them; a link that asks
// for a new window opens in place. A service dialog page also puts navigations to a callback
// scheme to the filter, and never loads them. Main thread only.
class WebDocumentPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Asked of every navigation of a web pages page that may go ahead (http(s) ones), and of a
    // service dialog page's callbacks (whose answer changes nothing).
    using NavigationFilter = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;

    explicit WebDocumentPage(WebContentPolicy policy, QObject *parent = nullptr);
    ~WebDocumentPage() override;

    // Loads the HTML as the page's document; its relative names read files of `folder` (none
    // when empty). A later call replaces the document.
    void loadDocument(const QString &html, const QString &folder = {});
    // The address of the document last given.
    QUrl documentUrl() const { return m_documentUrl; }
    // Stops the document's load; a document still waiting for its turn is not loaded.
    void stopDocument();

    // Web pages: loads the address, or the request with its method, headers and body; false
    // (nothing loaded) for one that is not http(s).
    bool loadWebPage(const QUrl &url);
    bool loadWebPage(const QWebEngineHttpRequest &request);
    void setNavigationFilter(NavigationFilter filter) { m_navigationFilter = std::move(filter); }
    static bool isWebAddress(const QUrl &url);

    // Runs a script in the application world; the callback gets the value of its last expression
    // (invalid when the page goes away first).
    void runScript(const QString &script, std::function<void(const QVariant &)> callback = {});

    // Why the last load that failed did.
    const WebLoadFailure &lastFailure() const { return m_lastFailure; }

signals:
    // The engine finished (ok) or failed the load of the document.
    void documentLoaded(bool ok);
    // The user clicked a link of the main frame (the navigation itself was refused).
    void linkClicked(const QUrl &url);
    // Any navigation but the document's own load was refused, clicks included.
    void navigationRefused(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    // Web pages: a form of the main frame posts this URL-encoded body.
    void formPosted(const QUrl &action, const QByteArray &body);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // Only errors of our own scripts reach the log; what the engine or the web's scripts say
    // about content we did not write goes nowhere (the engine would print it on the terminal).
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    bool comesFromOurScripts(const QString &message, const QString &sourceID) const;
    void applySettings();
    void loadLatestDocument();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    bool acceptsWebNavigation(const QUrl &url, NavigationType type, bool isMainFrame) const;

    void noteFailure(const QWebEngineLoadingInfo &info);

    WebContentPolicy m_policy;
    NavigationFilter m_navigationFilter;
    WebLoadFailure m_lastFailure;
    QString m_host;
    QUrl m_documentUrl;
    // The address of the load under way (of the document, unless another one waits).
    QUrl m_loadingUrl;
    int m_loadNumber = 0;
    // The engine has yet to ask for the load under way (the one navigation accepted).
    bool m_navigationPending = false;
    // The load under way has yet to end.
    bool m_loadPending = false;
    // A newer document waits for the end of the load under way.
    bool m_documentQueued = false;
};

} // namespace ui
