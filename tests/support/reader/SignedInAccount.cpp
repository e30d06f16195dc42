/*
 * Puts the state a finished sign-in leaves into the shared configuration and the account store, so
 * that a later process in the same home opens a valid account that already has feeds.
 * makeAccountCurrent has to come first, because storeSignedInAccount reloads whichever account is
 * current.
 */
#include "support/reader/SignedInAccount.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"

void makeAccountCurrent(const QString &email, const QString &password)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Added only when missing, so an email that is already known keeps its existing entry and
    // password.
    if (!configuration->containsAccountByEmail(email))
        configuration->addAccount({{"AccountEmail", email}, {"AccountPassword", password}});
    configuration->setCurrentAccountEmail(email);
}

bool storeSignedInAccount(const QList<SignedInFeed> &feeds)
{
    // Written to disk first, so the reloaded account reads the current entry.
    GRConfiguration::sharedInstance()->synchronize();
    GRAccount *account = GRAccount::reloadCurrentAccount();
    if (!account)
        return false;
    account->setIsValid(true);
    for (const SignedInFeed &each : feeds) {
        GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(account->context());
        feed->setType(GRTag::SubscriptionType);
        feed->setId(each.id);
        feed->setTitle(each.title);
        feed->setSortid(account->sortidForTag(feed));
        // No site address is given, so the link is the feed id as well.
        feed->setLink(each.id);
        feed->setAutoDownloadContent(each.downloadsFullText);
        account->addTagsObject(feed);
    }
    GRCoreData::safeSave(account->context());
    // Closing after the save leaves the file free for the next process to open.
    GRCoreData::closeDataBase();
    return true;
}
