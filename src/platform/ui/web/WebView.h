#pragma once

#include "platform/ui/views/View.h"
#include "platform/ui/web/WebContentPolicy.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "platform/ui/web/WebScrollView.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QPointer>
#include <QWebEngineView>
#include <functional>

namespace ui {

// A view that shows one untrusted document at a time in a web document page (its own scripts
// off, every navigation but its load refused, its pictures read from one folder), inside a scroll
// view whose offset is the page's scroll position and which can be pulled past either end. A web
// view is meant to be kept and given document after document: each one costs the engine a page.
// Under the web pages policy it browses the web instead (loadUrl, history, the delegate deciding
// on each navigation), over http(s) only.
class WebView : public View
{
    Q_OBJECT
public:
    explicit WebView(const QRectF &frame = QRectF(), WebContentPolicy policy = WebContentPolicy::RemotePictures);
    ~WebView() override;

    WebViewDelegate *delegate() const;
    void setDelegate(WebViewDelegate *delegate);

    WebScrollView *scrollView() const { return m_scrollView; }
    WebDocumentPage *page() const { return m_page; }
    QWebEngineView *engineView() const { return m_engine; }

    // Shows the document from its top; relative names read files of `folder`.
    void loadDocument(const QString &html, const QString &folder = {});
    // Shows nothing until the next document.
    void clear();
    // Not needed before a new document, which follows the load under way by itself.
    void stopLoading();
    // Loads the last document (or web page) again.
    void reload();
    bool isLoading() const { return m_loading; }

    // Web pages: loads the address, or the request with its method, headers and body; false for
    // one that is not http(s) (nothing loads).
    bool loadUrl(const QUrl &url);
    bool loadRequest(const QWebEngineHttpRequest &request);
    // The address on show (of the last document, for documents); the page's title.
    QUrl url() const;
    QString title() const;
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    // The view's background, and an opaque one of the same colour (a pattern's average) behind
    // the page. A transparent page would show the view behind it, but the engine then draws the
    // page above every widget, the overlays above the web view included.
    void setPageBackground(const QBrush &brush);

    // Runs a script in the application world; the callback gets the value of its last expression.
    void runScript(const QString &script, std::function<void(const QVariant &)> callback = {});

private:
    void documentLoaded(bool ok);
    bool browses() const { return browsesWeb(m_policy); }

    WebContentPolicy m_policy;
    QPointer<QWebEngineView> m_engine;
    QPointer<WebDocumentPage> m_page;
    QPointer<WebScrollView> m_scrollView;
    WebViewDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    QString m_html;
    QString m_folder;
    bool m_loading = false;
};

} // namespace ui
