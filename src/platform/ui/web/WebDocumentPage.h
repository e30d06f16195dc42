#pragma once

#include "platform/ui/web/WebContentPolicy.h"

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
#include <functional>

namespace ui {

// A web page for a document we did not write (an item page, a downloaded article). Its own
// JavaScript is off; our scripts run in the application world. It loads only the documents
// given to loadDocument, through the document scheme; every later navigation of any frame is
// refused (a meta refresh, a form, a frame, a dropped link), and a link the user clicks in the
// main frame is only reported, for its owner to route. A load is finished when the engine says
// so. Main thread only.
class WebDocumentPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebDocumentPage(WebContentPolicy policy, QObject *parent = nullptr);
    ~WebDocumentPage() override;

    // Loads the HTML as the page's document; its relative names read files of `folder` (none
    // when empty). A later call replaces the document.
    void loadDocument(const QString &html, const QString &folder = {});
    // The address of the document last loaded.
    QUrl documentUrl() const { return m_documentUrl; }

    // Runs a script in the application world; the callback gets the value of its last expression
    // (invalid when the page goes away first).
    void runScript(const QString &script, std::function<void(const QVariant &)> callback = {});

signals:
    // The engine finished (ok) or failed the load of the document.
    void documentLoaded(bool ok);
    // The user clicked a link of the main frame (the navigation itself was refused).
    void linkClicked(const QUrl &url);
    // Any navigation but the document's own load was refused, clicks included.
    void navigationRefused(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void applySettings();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);

    QString m_host;
    QUrl m_documentUrl;
    int m_loadNumber = 0;
    // The engine has yet to ask for the load of the document (the one navigation accepted).
    bool m_navigationPending = false;
    // The load of the document has yet to end.
    bool m_loadPending = false;
};

} // namespace ui
