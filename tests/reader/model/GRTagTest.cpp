#include "support/reader/ReaderAccountTest.h"

#include "platform/store/Context.h"
#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagChangeInfo.h"
#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/KeyValueObserver.h"

#include <QFile>
#include <QJsonDocument>

namespace {

using Change = QVariantMap;

GRTag *changedTag(const Change &record)
{
    return record.value(GRTagChangeInfo::ChangedObject).value<GRTag *>();
}

QSet<GRTag *> changedTags(const Change &record)
{
    QSet<GRTag *> tags;
    for (const QVariant &tag : record.value(GRTagChangeInfo::ChangedNewValue).toList())
        tags.insert(tag.value<GRTag *>());
    return tags;
}

class GRTagTest : public ReaderAccountTest {};

TEST_F(GRTagTest, UnreadCountOffsetsBelowTheCap)
{
    struct Case {
        qint64 count;
        qint64 offset;
        qint64 expected;
        bool posts;
    };
    const Case cases[] = {
        {3, -5, 0, true},     // below zero stops at zero
        {0, -5, 0, false},    // already zero: nothing, no record
        {10, 5, 15, true},
        {999, 5, 1004, true}, // the cap only applies to recounts
        {1000, 1, 1000, false},
        {1000, 0, 1000, false},
        {1000, -1001, 0, true},
    };
    GRFeed *feed = makeFeed("http://example.com/feed");
    for (const Case &c : cases) {
        feed->setValue("unreadCount", c.count);
        records.clear();
        feed->setUnreadCountWithOffset(c.offset);
        EXPECT_EQ(feed->unreadCount(), c.expected) << c.count << " " << c.offset;
        EXPECT_EQ(records.size(), c.posts ? 1 : 0) << c.count << " " << c.offset;
    }
}

TEST_F(GRTagTest, CountsAtTheCapAreRecountedFromChildren)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News", "News", 1000);
    GRFeed *a = makeFeed("http://a.example/feed", "A", 600);
    GRFeed *b = makeFeed("http://b.example/feed", "B", 700);
    folder->addChildren({a, b});

    folder->setUnreadCountWithOffset(1);
    EXPECT_EQ(folder->unreadCount(), 1000);
    folder->setUnreadCountWithOffset(-1);
    EXPECT_EQ(folder->unreadCount(), 1000) << "600 + 700 capped";

    a->setValue("unreadCount", 200);
    b->setValue("unreadCount", 300);
    folder->setUnreadCountWithOffset(-1);
    EXPECT_EQ(folder->unreadCount(), 500);

    GRFeed *lone = makeFeed("http://c.example/feed", "C", 1000);
    lone->setUnreadCountWithOffset(-3);
    EXPECT_EQ(lone->unreadCount(), 1000) << "a tag without children cannot know its count";
}

TEST_F(GRTagTest, AllItemsAtTheCapIsRecountedFromSubscriptionsAndPeople)
{
    GRTag *all = account->stateAllItems();
    GRTag *people = account->statePeopleYouFollow();
    people->setValue("unreadCount", 5);
    makeFeed("http://a.example/feed", "A", 40);
    makeFeed("http://b.example/feed", "B", 60);

    all->setValue("unreadCount", 1000);
    all->setUnreadCountWithOffset(-1);
    EXPECT_EQ(all->unreadCount(), 1000) << "one item read is not worth a recount";
    all->setUnreadCountWithOffset(-10);
    EXPECT_EQ(all->unreadCount(), 105);

    makeFeed("http://c.example/feed", "C", 990);
    all->setValue("unreadCount", 1000);
    all->setUnreadCountWithOffset(-10);
    EXPECT_EQ(all->unreadCount(), 1000) << "the recount is capped";
}

TEST_F(GRTagTest, UnreadCountChangesPostARecordWithOldAndNewValues)
{
    GRFeed *feed = makeFeed("http://a.example/feed", "A", 7);
    records.clear();
    feed->setUnreadCount(9);
    ASSERT_EQ(records.size(), 1);
    const Change &record = records.first();
    EXPECT_EQ(changedTag(record), feed);
    EXPECT_EQ(record.value(GRTagChangeInfo::ChangedKey).toString(), "unreadCount");
    EXPECT_EQ(record.value(GRTagChangeInfo::ChangedType).toInt(), 0);
    EXPECT_EQ(record.value(GRTagChangeInfo::ChangedNewValue).toLongLong(), 9);
    EXPECT_EQ(record.value(GRTagChangeInfo::ChangedOldValue).toLongLong(), 7);
    EXPECT_EQ(account->tagChangeInfo(), record);
}

TEST_F(GRTagTest, UnreadCountsFromTheServiceMarkTheTagForRefresh)
{
    QFile file(qEnvironmentVariable("QUILLFEED_FIXTURES") + "/greader/unread-count.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantList counts = QJsonDocument::fromJson(file.readAll()).toVariant().toMap().value("unreadcounts").toList();
    const QVariantMap label = counts.at(1).toMap();

    GRTag *tech = makeTag(GRTag::LabelType, label.value("id").toString(), "Tech", 3);
    tech->updateByUnreadCountsInfo(label);
    EXPECT_EQ(tech->unreadCount(), 17);
    EXPECT_EQ(tech->newestItemTimestampUsec(), "1288396844123456");
    EXPECT_TRUE(tech->needRefresh());

    tech->setNeedRefresh(false);
    records.clear();
    tech->updateByUnreadCountsInfo(label);
    EXPECT_FALSE(tech->needRefresh()) << "the same counts again change nothing";
    EXPECT_TRUE(records.isEmpty());

    QVariantMap newer = label;
    newer["newestItemTimestampUsec"] = "1288396899000000";
    tech->updateByUnreadCountsInfo(newer);
    EXPECT_TRUE(tech->needRefresh()) << "a newer item alone is reason to refresh";
}

TEST_F(GRTagTest, ExpansionPostsOnlyRealChanges)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News");
    records.clear();
    folder->setIsExpand(false);
    EXPECT_TRUE(records.isEmpty());

    folder->setIsExpand(true);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.last().value(GRTagChangeInfo::ChangedKey).toString(), "isExpand");
    EXPECT_EQ(records.last().value(GRTagChangeInfo::ChangedType).toInt(), 1);
    EXPECT_EQ(records.last().value(GRTagChangeInfo::ChangedNewValue).toBool(), true);
    EXPECT_EQ(records.last().value(GRTagChangeInfo::ChangedOldValue).toBool(), false);

    account->statePeopleYouFollow()->setIsExpand(true);
    EXPECT_EQ(records.last().value(GRTagChangeInfo::ChangedType).toInt(), 0) << "the people you follow";
}

TEST_F(GRTagTest, ChildrenChangesPostRecordsAndTheLastRemovalCollapses)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News");
    GRFeed *a = makeFeed("http://a.example/feed");
    GRFeed *b = makeFeed("http://b.example/feed");
    folder->setIsExpand(true);
    records.clear();

    folder->addChildren({a, b});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].value(GRTagChangeInfo::ChangedKey).toString(), "children");
    EXPECT_EQ(records[0].value(GRTagChangeInfo::ChangedType).toInt(), 1);
    EXPECT_EQ(changedTags(records[0]), (QSet<GRTag *>{a, b}));

    folder->removeChildrenObject(a);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].value(GRTagChangeInfo::ChangedType).toInt(), 2);
    EXPECT_EQ(changedTags(records[1]), QSet<GRTag *>{a});
    EXPECT_TRUE(folder->isExpand()) << "one child is left";

    folder->removeChildrenObject(b);
    EXPECT_FALSE(folder->isExpand());
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[3].value(GRTagChangeInfo::ChangedKey).toString(), "isExpand");
}

// Records the changes of the keys it watches.
class ChangeRecorder : public foundation::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &change,
                                void *) override
    {
        changes.append({keyPath, change});
    }
    QList<QPair<QString, foundation::KeyValueChange>> changes;
};

QSet<GRTag *> tagsIn(const QVariant &list)
{
    QSet<GRTag *> tags;
    for (const QVariant &member : list.toList())
        tags.insert(static_cast<GRTag *>(member.value<store::ManagedObject *>()));
    return tags;
}

TEST_F(GRTagTest, ChildrenAndItemsAnnounceInsertionsAndRemovalsOfTheirMembers)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News");
    GRFeed *a = makeFeed("http://a.example/feed");
    GRFeed *b = makeFeed("http://b.example/feed");
    GRFeed *c = makeFeed("http://c.example/feed");
    folder->addChildrenObject(b);
    ChangeRecorder recorder;
    const auto options = foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old;
    folder->addObserver(&recorder, "children", options);
    folder->addObserver(&recorder, "items", options);

    folder->addChildren({a, b, c});
    folder->removeChildrenObject(b);
    GRItem *item = GRItem::createWithDic({{"id", "one"}}, folder);
    folder->addItemsObject(item);
    folder->addItemsObject(item);

    ASSERT_EQ(recorder.changes.size(), 3) << "members already present change nothing";
    const foundation::KeyValueChange &inserted = recorder.changes[0].second;
    EXPECT_EQ(inserted.kind, foundation::KeyValueChange::Insertion);
    EXPECT_EQ(tagsIn(inserted.newValue), (QSet<GRTag *>{a, c}));
    EXPECT_EQ(inserted.indexes.size(), 2);
    const foundation::KeyValueChange &removed = recorder.changes[1].second;
    EXPECT_EQ(removed.kind, foundation::KeyValueChange::Removal);
    EXPECT_EQ(tagsIn(removed.oldValue), QSet<GRTag *>{b});
    EXPECT_EQ(recorder.changes[2].first, "items");
    EXPECT_EQ(recorder.changes[2].second.kind, foundation::KeyValueChange::Insertion);
    EXPECT_EQ(recorder.changes[2].second.newValue.toList().value(0).value<store::ManagedObject *>(), item);

    folder->removeObserver(&recorder, "children");
    folder->removeObserver(&recorder, "items");
}

TEST_F(GRTagTest, ParentsCountFollowsTheParentsFromEitherSide)
{
    GRTag *news = makeTag(GRTag::LabelType, "user/-/label/News");
    GRTag *tech = makeTag(GRTag::LabelType, "user/-/label/Tech");
    GRFeed *feed = makeFeed("http://a.example/feed");
    EXPECT_TRUE(feed->isRootTag());
    EXPECT_TRUE(feed->isRootSubscribtion());

    news->addChildrenObject(feed);
    EXPECT_EQ(feed->parentsCount(), 1);
    feed->addParentsObject(tech);
    feed->addParentsObject(tech);
    EXPECT_EQ(feed->parentsCount(), 2) << "a parent already present is not counted twice";
    EXPECT_TRUE(tech->children().contains(feed));
    EXPECT_TRUE(feed->hasParents());

    feed->removeParents({news});
    EXPECT_EQ(feed->parentsCount(), 1);
    EXPECT_FALSE(news->children().contains(feed));

    GRTag::deleteTag(tech);
    EXPECT_EQ(feed->parentsCount(), 0) << "a deleted folder no longer counts";
    EXPECT_TRUE(feed->isRootTag());
    EXPECT_TRUE(tech->hasDeleted());

    ASSERT_TRUE(context->save());
    context->refreshObject(feed, false);
    EXPECT_EQ(feed->parentsCount(), 0);
    EXPECT_EQ(news->getChildById("feed/http://a.example/feed"), nullptr);
}

TEST_F(GRTagTest, TagsComeBackAsTheirKindFromTheStore)
{
    makeFeed("http://a.example/feed", "A");
    makeTag(GRTag::LabelType, "user/-/label/News", "News");
    ASSERT_TRUE(context->save());

    store::Context other(context->sharedCoordinator());
    GRTag *feed = GRTag::fetchTagById("feed/http://a.example/feed", &other);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->tagTypeByClass(), GRTag::SubscriptionType);
    EXPECT_EQ(feed->url(), "http://a.example/feed");
    GRTag *folder = GRTag::fetchTagById("user/-/label/News", &other);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->tagTypeByClass(), 0);
    EXPECT_EQ(GRTag::fetchTagById("user/-/label/Missing", &other), nullptr);
}

TEST_F(GRTagTest, DeletingItemsKeepsThoseAnotherTagHolds)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News");
    GRFeed *feed = makeFeed("http://a.example/feed");
    GRItem *shared = makeItem("item-shared", {feed, folder});
    GRItem *own = makeItem("item-own", {feed});

    feed->deleteItems({shared, own});
    EXPECT_FALSE(shared->isDeleted());
    EXPECT_TRUE(feed->redundanceItems().contains(shared)) << "a subscription keeps it as redundant";
    EXPECT_TRUE(own->isDeleted()) << "no tag holds it any more";
    EXPECT_EQ(feed->getItemById("item-shared"), shared);
    EXPECT_EQ(feed->fetchItemById("item-shared"), nullptr);

    GRFeed *other = makeFeed("http://b.example/feed");
    GRItem *kept = makeItem("item-kept", {folder, other});
    folder->deleteItems({kept});
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_TRUE(folder->redundanceItems().isEmpty()) << "a folder moves nothing";
    EXPECT_TRUE(other->items().contains(kept));

    folder->deleteItems({});
    ASSERT_TRUE(context->save());
}

TEST_F(GRTagTest, ItemsAreFoundByIdWhicheverSideChangedThem)
{
    GRFeed *feed = makeFeed("http://a.example/feed");
    GRItem *first = makeItem("one", {feed});
    EXPECT_EQ(feed->fetchItemById("one"), first);
    EXPECT_EQ(feed->fetchItemById("two"), nullptr);

    GRItem *second = GRItem::createWithDic({{"id", "two"}}, feed);
    second->addParentTagsObject(feed);
    EXPECT_EQ(feed->fetchItemById("two"), second) << "added from the item's side";
    EXPECT_TRUE(feed->hasContainItem(second));

    first->removeParentTagsObject(feed);
    EXPECT_EQ(feed->fetchItemById("one"), nullptr) << "removed from the item's side";

    GRCoreData::deleteObject(second);
    EXPECT_EQ(feed->fetchItemById("two"), nullptr) << "deleted from the context";

    ASSERT_TRUE(context->save());
    EXPECT_EQ(feed->fetchItemWithIdInTags("one", {feed}), nullptr);
    GRItem *third = makeItem("three", {feed});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(feed->fetchItemWithIdInTags("three", {feed}), third);
}

TEST_F(GRTagTest, ItemsImportedElsewhereAreFoundAfterTheMerge)
{
    GRFeed *feed = makeFeed("http://a.example/feed");
    makeItem("old", {feed});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(feed->fetchItemById("new"), nullptr) << "the index is built now";

    store::Context import(context->sharedCoordinator());
    QObject::connect(&import, &store::Context::didSave, context, &store::Context::mergeChangesFromSave);
    auto *copy = static_cast<GRTag *>(import.objectWithId(feed->objectId()));
    GRItem *imported = GRItem::createWithDic({{"id", "new"}}, copy);
    copy->addItemsObject(imported);
    ASSERT_TRUE(import.save());

    GRItem *merged = feed->fetchItemById("new");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->objectId(), imported->objectId());
}

TEST_F(GRTagTest, MarkingAllReadClearsFlagsAndPassesTheCountUp)
{
    GRTag *all = account->stateAllItems();
    all->setValue("unreadCount", 50);
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News", "News", 12);
    GRFeed *a = makeFeed("http://a.example/feed", "A", 4);
    GRFeed *b = makeFeed("http://b.example/feed", "B", 8);
    folder->addChildren({a, b});
    GRItem *unread = makeItem("a1", {a});
    GRItem *kept = makeItem("a2", {a});
    kept->setKeptUnread(true);
    kept->setFresh(true);
    makeItem("b1", {b});
    a->setUnreadItemsCount(2);
    b->setUnreadItemsCount(1);

    a->setAllItemsAsRead();
    EXPECT_TRUE(unread->read());
    EXPECT_FALSE(kept->keptUnread());
    EXPECT_FALSE(kept->fresh());
    EXPECT_EQ(a->unreadCount(), 0);
    EXPECT_EQ(folder->unreadCount(), 8);
    EXPECT_EQ(all->unreadCount(), 46);

    folder->setAllItemsAsRead(true);
    EXPECT_EQ(b->unreadCount(), 0);
    EXPECT_EQ(b->unreadItemsCount(), 0);
    EXPECT_EQ(folder->unreadCount(), 0) << "the folder follows once no child keeps unread items";
    EXPECT_FALSE(folder->hasUnreadItems());
}

TEST_F(GRTagTest, ReadWhileANewestRefreshRunsIsRemembered)
{
    GRFeed *feed = makeFeed("http://a.example/feed", "A", 1);
    GRItem *kept = makeItem("a1", {feed});
    kept->setKeptUnread(true);
    feed->setStatus(GRTag::RefreshNewest);
    feed->setAllItemsAsRead();
    EXPECT_TRUE(GRItem::isItemReadItemWhileSyncing(kept->objectId()));
    GRItem::removeReadItemWhileSyncing(kept->objectId());
}

TEST_F(GRTagTest, RefreshingChildrenSkipsTagsAlreadyUpToDate)
{
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News");
    GRFeed *fresh = makeFeed("http://a.example/feed", "A", 3);
    GRFeed *stale = makeFeed("http://b.example/feed", "B", 3);
    folder->addChildren({fresh, stale});
    fresh->setNewestItemTimestampUsec("1288396844123456");
    fresh->setLatestTimestamp("1288396844123");
    stale->setNewestItemTimestampUsec("1288396899000000");
    stale->setLatestTimestamp("1288396844123");

    EXPECT_EQ(folder->refreshingChildren(), (QList<GRTag *>{folder, stale}));
}

TEST_F(GRTagTest, NeedAutoRefreshAndLoadMore)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    GRFeed *feed = makeFeed("http://a.example/feed", "A");
    EXPECT_TRUE(feed->needAutoRefresh()) << "never refreshed";

    feed->setUpdatedDate(QDateTime::currentDateTimeUtc());
    feed->setUnreadItemsCount(1);
    configuration->setSortByOldest(false);
    EXPECT_FALSE(feed->needAutoRefresh());
    feed->setNeedRefresh(true);
    EXPECT_TRUE(feed->needAutoRefresh());
    feed->setNeedRefresh(false);
    feed->setSortType(1);
    EXPECT_TRUE(feed->needAutoRefresh()) << "the tag's order differs from the setting";
    feed->setSortType(0);

    feed->setUnreadItemsCount(0);
    feed->setValue("unreadCount", 4);
    EXPECT_TRUE(feed->needAutoRefresh()) << "unread on the service, none here";

    EXPECT_TRUE(feed->canBeLoadMore()) << "no continuation, fewer local unread than counted";
    feed->setUnreadItemsCount(4);
    EXPECT_FALSE(feed->canBeLoadMore());
    feed->setContinuation("CxYz");
    configuration->setShowNewItems(false);
    EXPECT_FALSE(feed->canBeLoadMore()) << "a continuation but no items";
    makeItem("a1", {feed});
    EXPECT_TRUE(feed->canBeLoadMore());
}

TEST_F(GRTagTest, AFolderThatGainsAFeedHasMoreToLoad)
{
    GRConfiguration::sharedInstance()->setShowNewItems(false);
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News", "News");
    makeItem("n1", {folder}, true);
    ASSERT_TRUE(folder->continuation().isNull());
    ASSERT_FALSE(folder->canBeLoadMore()) << "no continuation and every unread item here";

    account->addFeed(makeFeed("http://b.example/feed", "B"), folder);
    EXPECT_EQ(folder->continuation(), "") << "an empty continuation marks one present";
    EXPECT_TRUE(folder->canBeLoadMore()) << "the new feed's older items are still on the service";
}

} // namespace
