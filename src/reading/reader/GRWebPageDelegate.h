#pragma once

#include <QUrl>

class GRWebPage;

namespace ui {
class WebView;
}

// What a reader web page asks of the reader.
class GRWebPageDelegate {
public:
    virtual ~GRWebPageDelegate() = default;
    // A link to open (the title link, an ordinary link).
    virtual void webPageClickedOriginalLink(GRWebPage *page, const QUrl &url) = 0;
    // A tap on one of the page's full-text controls.
    virtual void handleFullTextWithURL(const QUrl &url, ui::WebView *webView) = 0;
};
