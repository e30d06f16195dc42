/*
 * Gives each test a freshly opened test account and its store context, and collects every
 * non-empty change record the account reports under "tagChangeInfo". SetUp resets the state id
 * user, opens the account and starts observing. TearDown undoes this in reverse: it stops
 * observing, removes the account, resets the user again and deletes the caches folder. The make
 * helpers build tags, feeds and items straight in the context and attach them to the account.
 */
#include "support/reader/ReaderAccountTest.h"

#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "support/TestAccount.h"

#include <QDir>

void ReaderAccountTest::SetUp()
{
    // Reset before the account opens, so no user id left by an earlier test shapes the state ids
    // of this one.
    GRItemStateIDs::setStateFullIDWithUserID({});
    account = testsupport::openTestAccount(Email, "secret");
    // A failing ASSERT only returns from SetUp, so TearDown still runs and must cope with a null
    // account.
    ASSERT_NE(account, nullptr);
    context = account->context();
    account->addObserver(this, "tagChangeInfo", foundation::KeyValueObservingOption::New);
}

void ReaderAccountTest::TearDown()
{
    // Observing began only after the account opened; a failed SetUp leaves account null and
    // nothing to remove.
    if (account)
        account->removeObserver(this, "tagChangeInfo");
    testsupport::removeTestAccount(Email);
    GRItemStateIDs::setStateFullIDWithUserID({});
    // The caches folder is shared by every test; deleting it keeps files of one test out of the
    // next.
    QDir(foundation::StandardPaths::cachesPath()).removeRecursively();
}

void ReaderAccountTest::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                               const foundation::KeyValueChange &change, void *context)
{
    Q_UNUSED(keyPath)
    Q_UNUSED(object)
    Q_UNUSED(context)
    const QVariantMap record = change.newValue.toMap();
    // New values that are not a non-empty map are skipped, so records holds only real change
    // records.
    if (!record.isEmpty())
        records.append(record);
}

GRTag *ReaderAccountTest::makeTag(qint64 type, const QString &id, const QString &title, qint64 unreadCount)
{
    GRTag *tag = GRTag::createNewTagInManagedObjectContext(context);
    tag->setType(type);
    tag->setId(id);
    // An empty title falls back to the id: makeTag(type, "news") gives a tag titled "news".
    tag->setTitle(title.isEmpty() ? id : title);
    // The sort id is computed before addTagsObject, while the tag is not yet among the account's
    // tags.
    tag->setSortid(account->sortidForTag(tag));
    tag->setValue("unreadCount", unreadCount);
    account->addTagsObject(tag);
    return tag;
}

GRFeed *ReaderAccountTest::makeFeed(const QString &address, const QString &title, qint64 unreadCount)
{
    GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(context);
    feed->setType(GRTag::SubscriptionType);
    feed->setUrl(address);
    feed->setTitle(title.isEmpty() ? address : title);
    feed->setSortid(account->sortidForTag(feed));
    feed->setValue("unreadCount", unreadCount);
    account->addTagsObject(feed);
    return feed;
}

GRItem *ReaderAccountTest::makeItem(const QString &id, const QList<GRTag *> &tags, bool read)
{
    // The first tag is handed to createWithDic, so tags must hold at least one tag.
    GRItem *item = GRItem::createWithDic({{"id", id}, {"title", id}}, tags.first());
    item->setRead(read);
    // Every tag, the first included, then links the item, so each of them lists it.
    for (GRTag *tag : tags)
        tag->addItemsObject(item);
    return item;
}
