#pragma once

#include "reading/reader/GRPictureSheet.h"

#include <QObject>
#include <QUrl>
#include <functional>

class GRItem;
namespace ui {
class View;
class WebView;
} // namespace ui

// Routes a link the user tapped in an item page, in either swipe mode: links into the
// application store leave for the system, the title link opens the item's link, the full-text
// controls go to the reader, a picture of the item gets its sheet, a downloaded picture file its
// sheet too, and any other web link opens in the browser. Only http(s) addresses ever leave the
// page; other schemes, forged controls and files outside the picture folder do nothing.
class GRItemPageLinkRouter : public QObject {
    Q_OBJECT
public:
    struct Actions {
        // Opens the address in the in-app browser.
        std::function<void(const QUrl &)> openRequest;
        // A tap on a full-text control of the page in the web view.
        std::function<void(const QUrl &, ui::WebView *)> fullTextControl;
    };

    explicit GRItemPageLinkRouter(Actions actions, QObject *parent = nullptr);

    // The tap of `url` in `webView`, whose page shows `item` under `token`; sheets show in `view`.
    void route(const QUrl &url, const GRItem *item, const QString &token, ui::WebView *webView, ui::View *view);

    QUrl clickedRequest() const { return m_clickedRequest; }
    GRPictureSheet &pictureSheet() { return m_pictureSheet; }

private:
    void handlePicture(const QUrl &url, const GRItem &item, ui::View *view);
    // The sheet of the picture stored in `file` (none: not stored), once it is decoded.
    void showPictureSheet(const QString &file, const QUrl &url, bool withOpen, ui::View *view);

    Actions m_actions;
    QUrl m_clickedRequest;
    GRPictureSheet m_pictureSheet;
};
