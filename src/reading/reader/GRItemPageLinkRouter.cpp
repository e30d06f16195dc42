/*
 * Turns clicks in an item page into actions. route records the address, classifies it with
 * GRItemPageLink against the page's token and the account's picture folder, and then calls the
 * screen's openRequest or fullTextControl callback. Picture links go through handlePicture and
 * showPictureSheet, which decode the file on the thread pool and show the sheet back on the main
 * thread. The picture sheet's own open action is forwarded to openRequest when that callback is
 * set.
 */
#include "reading/reader/GRItemPageLinkRouter.h"

#include "core/GRUtility.h"
#include "platform/foundation/Dispatch.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/views/View.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reading/offline/GRPictureData.h"
#include "reading/pages/GRItemPageLink.h"
#include "reading/reader/GRItemPageDocument.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QThreadPool>

GRItemPageLinkRouter::GRItemPageLinkRouter(Actions actions, QObject *parent)
    : QObject(parent),
      m_actions(std::move(actions)),
      m_pictureSheet([this](const QUrl &url) {
          if (m_actions.openRequest)
              m_actions.openRequest(url);
      })
{
}

void GRItemPageLinkRouter::route(const QUrl &url, const GRItem *item, const QString &token, ui::WebView *webView,
                                 ui::View *view)
{
    // This is recorded before any early return, so it holds every click, ignored ones included.
    m_clickedRequest = url;
    const bool web = ui::WebDocumentPage::isWebAddress(url);
    // Store links that the utility check recognises skip classification and go straight to the
    // system opener.
    if (web && GRUtility::isiTunesLink(url.toString())) {
        sys::UrlOpener::openURL(url);
        return;
    }
    const GRItemPageLink link = GRItemPageLink::forUrl(url, token, GRItemPageDocument::pictureFolder());
    switch (link.target) {
    case GRItemPageLink::Target::Control:
        // The title sentinel opens the item's own link, and only when that link is a web address.
        // Every other control reaches fullTextControl with the clicked address and the view.
        if (link.control == GRItemPageSentinel::Kind::TitleLink) {
            const QUrl original(item ? item->link() : QString());
            if (ui::WebDocumentPage::isWebAddress(original) && m_actions.openRequest)
                m_actions.openRequest(original);
        } else if (m_actions.fullTextControl) {
            m_actions.fullTextControl(url, webView);
        }
        return;
    case GRItemPageLink::Target::PictureFile:
        showPictureSheet(link.pictureFile, url, false, view);
        return;
    case GRItemPageLink::Target::Web:
        // A web link that matches one of the item's pictures opens the picture sheet instead of
        // the page.
        if (item && item->pictureByHref(url.toString()))
            handlePicture(url, *item, view);
        else if (web && m_actions.openRequest)
            m_actions.openRequest(url);
        return;
    case GRItemPageLink::Target::Ignored:
        return;
    }
}

void GRItemPageLinkRouter::handlePicture(const QUrl &url, const GRItem &item, ui::View *view)
{
    const GRPictureRef picture = item.pictureByHref(url.toString());
    GRAccount *account = GRAccount::currentAccount();
    const QString file = !picture->file.isEmpty() && account ? account->pathForDownloadedImage(picture->file) : QString();
    // The open option is offered when the clicked address differs from the picture's decoded
    // source, that is, when the picture links somewhere else.
    const bool ownAddress = url.toString() == GRUtility::decodeSpecialCharactersEx(picture->src);
    showPictureSheet(file, url, !ownAddress, view);
}

void GRItemPageLinkRouter::showPictureSheet(const QString &file, const QUrl &url, bool withOpen, ui::View *view)
{
    // Decoded off the main thread: a large picture takes longer than a frame.
    std::function<void(const QImage &)> show = [self = QPointer<GRItemPageLinkRouter>(this),
                                                 place = QPointer<ui::View>(view), url, withOpen](const QImage &image) {
        // A sheet with nothing to show and nowhere to go is not offered.
        if (self && place && !(image.isNull() && !withOpen))
            self->m_pictureSheet.show(image, url, withOpen, place);
    };
    QThreadPool::globalInstance()->start([file, show = std::move(show)]() mutable {
        QFile stored(file);
        // A missing account, an empty file path or a failed open each yield a null image.
        QImage image = !file.isEmpty() && stored.open(QIODevice::ReadOnly) ? GRPictureData::decode(stored.readAll()) : QImage();
        foundation::runOnMainThread([show = std::move(show), image = std::move(image)] { show(image); });
    });
}
