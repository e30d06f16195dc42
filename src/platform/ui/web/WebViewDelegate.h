#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <memory>

namespace ui {

class WebView;

// Why a load failed: interrupted (stopped, replaced by another load or refused by a navigation
// decision) or the engine's error with its code and text (the text may be empty).
struct WebLoadFailure {
    bool interrupted = false;
    int code = 0;
    QString description;
};

// Hears a web view's loads and the navigations it refused. Held weakly; every method does nothing
// by default.
class WebViewDelegate
{
public:
    WebViewDelegate() : m_alive(std::make_shared<bool>(true)) {}
    WebViewDelegate(const WebViewDelegate &) : WebViewDelegate() {}
    WebViewDelegate &operator=(const WebViewDelegate &) { return *this; }
    virtual ~WebViewDelegate() = default;

    virtual void webViewDidStartLoad(WebView *) {}
    // Web pages: whether a navigation over http(s) may go ahead (any other is refused). A service
    // dialog's callback addresses are put here too, of every frame and type, and never load.
    virtual bool webViewShouldStartLoad(WebView *, const QUrl &, QWebEnginePage::NavigationType, bool /*mainFrame*/)
    {
        return true;
    }
    // Web pages: a form of the main frame posts this URL-encoded body; the navigation it makes is
    // asked of webViewShouldStartLoad, maybe before this arrives.
    virtual void webViewDidPostForm(WebView *, const QUrl & /*action*/, const QByteArray & /*body*/) {}
    // The engine finished the document's load; a load that was stopped or replaced fails.
    virtual void webViewDidFinishLoad(WebView *) {}
    virtual void webViewDidFailLoad(WebView *) {}
    // The same failure with its reason; by default only webViewDidFailLoad.
    virtual void webViewDidFailLoadWithError(WebView *view, const WebLoadFailure &) { webViewDidFailLoad(view); }
    // The user clicked a link of the document's main frame; nothing was followed.
    virtual void webViewClickedLink(WebView *, const QUrl &) {}
    // Any other navigation the document tried, of any frame, refused.
    virtual void webViewRefusedNavigation(WebView *, const QUrl &, QWebEnginePage::NavigationType, bool /*mainFrame*/) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
