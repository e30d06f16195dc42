/*
 * Holds the logic the tablet and phone tweet composers share: choosing which link to shorten, and
 * detaching a closing composer from the shared Twitter client and shortener.
 */
#include "sharing/twitter/GRTweetComposing.h"

#include "core/GRUtility.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTwitterAccount.h"

namespace GRTweetComposing {

QString currentLink(const QString &text, const QString &itemLink)
{
    if (!itemLink.isEmpty() && text.contains(itemLink))
        return itemLink;
    // value(0) returns a null QString when the text holds no address.
    return GRUtility::getUrlsFromString(text).value(0);
}

void forgetComposer(GRTwitterAccountDelegate *client, GRURLShortingProtocol *shortening)
{
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    if (account.delegate() == client)
        account.setDelegate(nullptr);
    GRURLShortingService &shortener = GRURLShortingService::sharedInstance();
    // The shortening is cancelled only if it belongs to this composer, so another composer's
    // request goes on.
    if (shortener.delegate() == shortening)
        shortener.cancel();
}

} // namespace GRTweetComposing
