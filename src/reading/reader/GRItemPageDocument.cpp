/*
 * Loads an item page into a web view. load composes either the whole document or just its head
 * under a fresh token, then hands it over with the account's picture folder as its folder; the two
 * helpers read the current account.
 */
#include "reading/reader/GRItemPageDocument.h"

#include "platform/ui/web/WebView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reading/pages/GRItemAdditional.h"
#include "reading/pages/GRItemPageSentinel.h"

QString GRItemPageDocument::load(ui::WebView *webView, const GRItem *item, const GRTag *currentTag,
                                 const GRTag *sourceTag, Part part)
{
    const QString folder = pictureFolder();
    if (!webView || folder.isEmpty())
        return {};
    // A new document follows the load under way by itself; no stop before it.
    if (!item) {
        webView->clear();
        return {};
    }
    // A new token for each load means addresses from an earlier page in the same view no longer
    // match, so callers must route clicks with the token returned here.
    const QString token = GRItemPageSentinel::newToken();
    const GRItemAdditional composer(*item, token);
    // The whole document is composed with a scroll offset of zero and a content height of zero.
    webView->loadDocument(part == Part::Head ? composer.combinedHeadHTMLStringWithTag(currentTag)
                                             : composer.combinedHTMLStringWithCurrentTag(currentTag, sourceTag, 0, 0),
                          folder);
    return token;
}

GRTag *GRItemPageDocument::sourceTagOf(const GRItem *item)
{
    GRAccount *account = GRAccount::currentAccount();
    return item && account ? account->getTagById(item->source_streamid()) : nullptr;
}

QString GRItemPageDocument::pictureFolder()
{
    GRAccount *account = GRAccount::currentAccount();
    return account ? account->dictoryForDownloadedImage() : QString();
}
