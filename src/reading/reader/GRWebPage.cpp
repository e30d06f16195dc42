/*
 * A pager page holding one item in its own web view, loaded in two steps: only the head while it
 * is not the current page, then the whole document once it is current. m_step keeps the whole page
 * from loading twice for one item. Tapped links go to m_router with the item and the token of the
 * last load; the router calls back openRequest or the delegate's full-text handler.
 */
#include "reading/reader/GRWebPage.h"

#include "core/GRUtility.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/web/WebScrollView.h"
#include "platform/ui/web/WebView.h"
#include "reader/model/GRItem.h"
#include "reading/reader/GRItemPageDocument.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRWebPageDelegate.h"

GRWebPage::GRWebPage(const QString &identifier)
    : GRPage(identifier),
      m_router({[this](const QUrl &url) { openRequest(url); },
                [this](const QUrl &url, ui::WebView *webView) {
                    // The delegate may be unset, or cleared by the destructor.
                    if (m_delegate)
                        m_delegate->handleFullTextWithURL(url, webView);
                }})
{
}

GRWebPage::~GRWebPage()
{
    // Detaching the web view keeps its late callbacks from reaching a page being destroyed.
    if (m_textWebView)
        m_textWebView->setDelegate(nullptr);
    m_delegate = nullptr;
}

void GRWebPage::setItem(GRItem *item)
{
    // The same item keeps whatever has already been loaded.
    if (item == m_item)
        return;
    m_item = item;
    // A null item leaves the web view and m_step as they were; later loads return early because
    // m_item is null.
    if (!item)
        return;
    // The previous item's document goes at once; the new one loads at the next page change.
    configureTextWebView();
    // Resetting the step and token lets pageChanged load the new item from scratch.
    m_step = NothingLoaded;
    m_token.clear();
    m_textWebView->clear(); // replaces the load under way by itself, as a new document does
}

void GRWebPage::configureTextWebView()
{
    // One web view per page, kept from item to item.
    if (m_textWebView)
        return;
    m_textWebView = new ui::WebView(bounds());
    m_textWebView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_textWebView->setDelegate(this);
    addSubview(m_textWebView);
}

void GRWebPage::prepareWebView()
{
    configureTextWebView();
    m_textWebView->clear();
}

void GRWebPage::pageChanged()
{
    GRPageView *pager = pageView();
    if (!pager)
        return;
    // A page that is not current gets only the head; the current page gets the whole document,
    // once per item.
    if (unsigned(index()) != pager->indexForCurrentPage())
        loadCombindHeader();
    else
        stepLoadCombinedHTML();
}

void GRWebPage::prepareForReuse()
{
    GRPage::prepareForReuse();
    // m_item becomes null, so the next setItem with any item counts as new and empties the web
    // view.
    m_step = NothingLoaded;
    m_item = nullptr;
}

void GRWebPage::loadCombindHeader()
{
    if (!m_item)
        return;
    // HeadLoaded still lets stepLoadCombinedHTML load the whole page, since it skips only
    // PageLoaded.
    m_step = HeadLoaded;
    m_token = GRItemPageDocument::load(m_textWebView, m_item, m_currentTag, m_sourceTag, GRItemPageDocument::Part::Head);
}

void GRWebPage::stepLoadCombinedHTML()
{
    // The step is set before loading, so a second page change for the same item does not reload.
    if (m_step == PageLoaded || !m_item)
        return;
    m_step = PageLoaded;
    loadCombinedHTML();
}

void GRWebPage::loadCombinedHTML()
{
    if (!m_item)
        return;
    m_token = GRItemPageDocument::load(m_textWebView, m_item, m_currentTag, m_sourceTag);
}

double GRWebPage::topOffsetOfHtmlPage() const
{
    // Returns 0 before the web view exists.
    return m_textWebView ? m_textWebView->scrollView()->contentOffset().y() : 0;
}

void GRWebPage::openRequest(const QUrl &url)
{
    if (url.isEmpty())
        return;
    // Store links are opened by the system and never reach the delegate.
    if (GRUtility::isiTunesLink(url.toString())) {
        sys::UrlOpener::openURL(url);
        return;
    }
    if (m_delegate)
        m_delegate->webPageClickedOriginalLink(this, url);
}

void GRWebPage::webViewClickedLink(ui::WebView *webView, const QUrl &url)
{
    m_router.route(url, m_item, m_token, webView, this);
}
