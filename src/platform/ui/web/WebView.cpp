/*
 * Puts a web engine view inside a scroll view and passes the page's load, click, refusal and form
 * signals to a delegate that can be destroyed on its own. The constructor wires every signal once.
 * The delegate is always read through delegate(), which gives null once the delegate's alive token
 * has expired. m_loading is set when a load begins (loadDocument, loadRequest, or a browsing
 * page's loadStarted) and is cleared by documentLoaded. Under a browsing policy, stop, reload and
 * history go to the engine's actions; otherwise the page stops the document, and reload loads the
 * stored html and folder again.
 */
#include "platform/ui/web/WebView.h"

#include "platform/ui/web/WebDocumentPage.h"
#include "platform/ui/web/WebScrollView.h"

#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ui {

WebView::WebView(const QRectF &frame, WebContentPolicy policy) : View(frame), m_policy(policy)
{
    m_engine = new QWebEngineView;
    m_page = new WebDocumentPage(policy, m_engine);
    // The scroll view draws the indicator; a clear page shows the view's background.
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_page->setBackgroundColor(Qt::transparent);
    m_engine->setPage(m_page);
    // The scroll view starts at the view's bounds, and the autoresizing mask keeps it that size
    // when the frame changes later.
    m_scrollView = new WebScrollView(m_engine, bounds());
    m_scrollView->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    addSubview(m_scrollView);

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        // A document's load is its own; a refused navigation of it also starts, and ends nothing.
        if (browses())
            m_loading = true;
        // The delegate hears every start, including the ones that leave m_loading untouched.
        if (WebViewDelegate *d = delegate())
            d->webViewDidStartLoad(this);
    });
    connect(m_page, &WebDocumentPage::documentLoaded, this, &WebView::documentLoaded);
    connect(m_page, &WebDocumentPage::linkClicked, this, [this](const QUrl &url) {
        if (WebViewDelegate *d = delegate())
            d->webViewClickedLink(this, url);
    });
    connect(m_page, &WebDocumentPage::navigationRefused, this,
            [this](const QUrl &url, QWebEnginePage::NavigationType type, bool mainFrame) {
                // Main-frame link clicks already reach the delegate through linkClicked, so
                // passing them on here as well would report each click twice.
                if (type == QWebEnginePage::NavigationTypeLinkClicked && mainFrame)
                    return; // reported as a click
                if (WebViewDelegate *d = delegate())
                    d->webViewRefusedNavigation(this, url, type, mainFrame);
            });
    // The delegate is asked again for each navigation; when there is no live delegate, the filter
    // lets it go ahead.
    m_page->setNavigationFilter([this](const QUrl &url, QWebEnginePage::NavigationType type, bool mainFrame) {
        WebViewDelegate *d = delegate();
        return !d || d->webViewShouldStartLoad(this, url, type, mainFrame);
    });
    connect(m_page, &WebDocumentPage::formPosted, this, [this](const QUrl &action, const QByteArray &body) {
        if (WebViewDelegate *d = delegate())
            d->webViewDidPostForm(this, action, body);
    });
    // The scroll view follows the page's scroll position and content height, so its offset and
    // range match what the page shows.
    connect(m_page, &QWebEnginePage::scrollPositionChanged, m_scrollView, &WebScrollView::pageScrolled);
    connect(m_page, &QWebEnginePage::contentsSizeChanged, m_scrollView,
            [this](const QSizeF &size) { m_scrollView->setPageContentHeight(size.height()); });
}

WebView::~WebView()
{
    // Clearing both here makes delegate() answer null for any signal that arrives while the
    // members are being torn down.
    m_delegate = nullptr;
    m_delegateAlive.reset();
}

WebViewDelegate *WebView::delegate() const
{
    // A delegate destroyed without being unset leaves m_delegate dangling, and the expired token
    // turns that into null; every use must go through this getter, not the field.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate stores an empty weak pointer, which counts as expired.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void WebView::loadDocument(const QString &html, const QString &folder)
{
    // The html and folder are kept so that reload() can load the same document again when the view
    // does not browse.
    m_html = html;
    m_folder = folder;
    m_loading = true;
    // The previous document's offset and height are dropped so its extent doesn't show while the
    // new one loads.
    m_scrollView->resetScrolling();
    m_scrollView->setPageContentHeight(0);
    m_page->loadDocument(html, folder);
}

void WebView::clear()
{
    // Goes through the full load path, so scrolling resets and isLoading stays true until the page
    // reports.
    loadDocument(QString());
}

void WebView::stopLoading()
{
    // With nothing under way, no stop is sent to the page.
    if (!m_loading)
        return;
    if (browses())
        m_page->triggerAction(QWebEnginePage::Stop);
    else
        m_page->stopDocument();
}

void WebView::reload()
{
    // A document reload goes through loadDocument, so it starts again from the top.
    if (browses())
        m_page->triggerAction(QWebEnginePage::Reload);
    else
        loadDocument(m_html, m_folder);
}

void WebView::setPageBackground(const QBrush &brush)
{
    setBackgroundColor(brush);
    // A texture brush's image is scaled smoothly to one pixel, which gives its average colour; the
    // alpha is then forced to 255. For example, a colour with alpha 128 gives the page the same
    // RGB fully opaque.
    QColor color = brush.color();
    if (brush.style() == Qt::TexturePattern)
        color = brush.textureImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    color.setAlpha(255);
    m_page->setBackgroundColor(color);
    // The engine stacks a page it once drew transparent above everything; an opaque one is stacked
    // with its siblings again.
    for (QWidget *delegate : m_engine->findChildren<QWidget *>())
        delegate->setAttribute(Qt::WA_AlwaysStackOnTop, false);
}

bool WebView::loadUrl(const QUrl &url)
{
    return loadRequest(QWebEngineHttpRequest(url));
}

bool WebView::loadRequest(const QWebEngineHttpRequest &request)
{
    // Refuses without touching the scroll view when the policy doesn't browse or isWebAddress
    // rejects the address.
    if (!browses() || !WebDocumentPage::isWebAddress(request.url()))
        return false;
    m_scrollView->resetScrolling();
    m_scrollView->setPageContentHeight(0);
    // m_loading follows whether the page accepted the load.
    m_loading = m_page->loadWebPage(request);
    return m_loading;
}

QUrl WebView::url() const
{
    return browses() ? m_page->url() : m_page->documentUrl();
}

QString WebView::title() const
{
    return m_page->title();
}

bool WebView::canGoBack() const
{
    // History counts only while browsing; for documents this is always false.
    return browses() && m_page->history()->canGoBack();
}

bool WebView::canGoForward() const
{
    return browses() && m_page->history()->canGoForward();
}

void WebView::goBack()
{
    if (canGoBack())
        m_page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    if (canGoForward())
        m_page->triggerAction(QWebEnginePage::Forward);
}

void WebView::runScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    m_page->runScript(script, std::move(callback));
}

void WebView::documentLoaded(bool ok)
{
    // Cleared before the delegate check, so isLoading is correct even when there is no delegate.
    m_loading = false;
    WebViewDelegate *d = delegate();
    if (!d)
        return;
    // A failed load hands the delegate the page's last recorded failure.
    if (ok)
        d->webViewDidFinishLoad(this);
    else
        d->webViewDidFailLoadWithError(this, m_page->lastFailure());
}

} // namespace ui
