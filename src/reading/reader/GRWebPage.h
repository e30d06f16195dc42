#pragma once

#include "platform/ui/web/WebViewDelegate.h"
#include "reading/reader/GRItemPageLinkRouter.h"
#include "reading/reader/GRPage.h"

#include <QPointer>

class GRItem;
class GRTag;
class GRWebPageDelegate;

namespace ui {
class WebView;
}

// A page of the reader's pager: one item in a web view of its own. While it is a neighbour of the
// current page it holds only the light head of the item's page; once current, the whole page.
// Its web view stays with the page from item to item; a new item empties it at once.
class GRWebPage : public GRPage, public ui::WebViewDelegate {
    Q_OBJECT
public:
    enum Step { NothingLoaded = 0, HeadLoaded = 1, PageLoaded = 2 };

    explicit GRWebPage(const QString &identifier);
    ~GRWebPage() override;

    ui::WebView *textWebView() const { return m_textWebView; }
    GRItem *item() const { return m_item; }
    void setItem(GRItem *item);
    GRTag *currentTag() const { return m_currentTag; }
    void setCurrentTag(GRTag *tag) { m_currentTag = tag; }
    GRTag *sourceTag() const { return m_sourceTag; }
    void setSourceTag(GRTag *tag) { m_sourceTag = tag; }
    GRWebPageDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRWebPageDelegate *delegate) { m_delegate = delegate; }
    Step step() const { return m_step; }
    QString pageToken() const { return m_token; }

    // Builds the web view before the first item and has it show an empty document, so that the
    // engine's page exists and has drawn before the page is needed.
    void prepareWebView();

    void pageChanged() override;
    void prepareForReuse() override;
    // The whole page at once, whatever was loaded (the theme changed).
    void loadCombinedHTML();
    // The document's vertical scroll position.
    double topOffsetOfHtmlPage() const;
    // A link is to be opened: store links leave for the system, the rest go to the delegate.
    void openRequest(const QUrl &url);

    void webViewClickedLink(ui::WebView *webView, const QUrl &url) override;
    GRItemPageLinkRouter &linkRouter() { return m_router; }

private:
    void configureTextWebView();
    void loadCombindHeader();
    void stepLoadCombinedHTML();

    QPointer<ui::WebView> m_textWebView;
    GRItem *m_item = nullptr;
    GRTag *m_currentTag = nullptr;
    GRTag *m_sourceTag = nullptr;
    Step m_step = NothingLoaded;
    QString m_token;
    GRWebPageDelegate *m_delegate = nullptr;
    GRItemPageLinkRouter m_router;
};
