#include "reading/reader/GRItemPageLinkRouter.h"

#include "core/GRUtility.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reading/pages/GRItemPageLink.h"
#include "reading/reader/GRItemPageDocument.h"

#include <QImage>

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
    m_clickedRequest = url;
    const bool web = ui::WebDocumentPage::isWebAddress(url);
    if (web && GRUtility::isiTunesLink(url.toString())) {
        sys::UrlOpener::openURL(url);
        return;
    }
    const GRItemPageLink link = GRItemPageLink::forUrl(url, token, GRItemPageDocument::pictureFolder());
    switch (link.target) {
    case GRItemPageLink::Target::Control:
        if (link.control == GRItemPageSentinel::Kind::TitleLink) {
            const QUrl original(item ? item->link() : QString());
            if (ui::WebDocumentPage::isWebAddress(original) && m_actions.openRequest)
                m_actions.openRequest(original);
        } else if (m_actions.fullTextControl) {
            m_actions.fullTextControl(url, webView);
        }
        return;
    case GRItemPageLink::Target::PictureFile:
        m_pictureSheet.show(QImage(link.pictureFile), url, false, view);
        return;
    case GRItemPageLink::Target::Web:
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
    QImage image;
    GRAccount *account = GRAccount::currentAccount();
    if (!picture->file.isEmpty() && account)
        image = QImage(account->pathForDownloadedImage(picture->file));
    const bool ownAddress = url.toString() == GRUtility::decodeSpecialCharactersEx(picture->src);
    // A picture that is its own link and is not downloaded offers nothing.
    if (image.isNull() && ownAddress)
        return;
    m_pictureSheet.show(image, url, !ownAddress, view);
}
