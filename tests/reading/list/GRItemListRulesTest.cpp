// What the item list decides from its tag: the status row's texts, the text of an empty list, the
// status strip, whether opening the tag fetches it, and the unread counts after a fetch.
#include "reading/list/ItemListFixture.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListEntryRefresh.h"
#include "reading/list/GRItemListTexts.h"
#include "reading/list/GRItemListUnreadCounts.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"
#include "support/QtPrinters.h"

#include <functional>

namespace {

using Cell = GRiPadLoadMoreTableViewCell;

class GRItemListRulesTest : public ItemListFixture {
protected:
    void SetUp() override
    {
        ItemListFixture::SetUp();
        GRConfiguration::sharedInstance()->setShowNewItems(false);
    }
    // A feed holding `count` items, of which `unread` are unread; counted unread `unreadCount`.
    GRTag *feedWith(int count, int unread, qint64 unreadCount, const QString &name = "feed")
    {
        GRTag *tag = makeTag(GRTag::SubscriptionType, "feed/http://" + name + ".example/rss", name, unreadCount);
        for (int i = 0; i < count; ++i)
            makeItem(QStringLiteral("%1-%2").arg(name).arg(i), {tag}, i >= unread);
        tag->setUnreadItemsCount(unread);
        return tag;
    }
};

} // namespace

TEST_F(GRItemListRulesTest, TheStatusRowSaysWhatTheTagIsDoingAndHowTheListStands)
{
    struct Case {
        const char *name;
        int status;
        int items;
        bool canLoadMore;
        std::optional<GRItemListTexts::StatusRow> row;
    };
    const QList<Case> cases = {
        {"loading more into an empty list", GRTag::RefreshLoadMore, 0, true, {{Cell::Status, "Loading items", {}, true}}},
        {"loading more", GRTag::RefreshLoadMore, 5, true, {{Cell::Status, "Loading More Items", "more than 5 items", true}}},
        {"fetching into an empty list", GRTag::RefreshNewest, 0, true, {{Cell::Status, "Loading items", {}, true}}},
        {"fetching over listed items leaves the row", GRTag::RefreshNewest, 5, true, std::nullopt},
        {"checking for newer items leaves the row", GRTag::RefreshNewer, 0, true, std::nullopt},
        {"an idle empty list", GRTag::Idle, 0, true, {{Cell::EmptyList, "You have no \"feed\" items.", {}, false}}},
        {"more to load", GRTag::Idle, 5, true, {{Cell::LoadMore, "Load More Items", "more than 5 items", false}}},
        {"one item, no more", GRTag::Idle, 1, false, {{Cell::Status, "No More Items", "1 item total, 1 unread", false}}},
        {"many items, no more", GRTag::Idle, 5, false, {{Cell::Status, "No More Items", "5 items total, 3 unread", false}}},
    };
    for (qsizetype n = 0; n < cases.size(); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.name);
        GRTag *tag = feedWith(c.items, std::min(c.items, 3), std::min(c.items, 3), QStringLiteral("status%1").arg(n));
        tag->setTitle("feed");
        // More can be loaded while the service has more unread items than the tag holds.
        tag->setValue("unreadCount", c.canLoadMore ? qint64(100) : qint64(std::min(c.items, 3)));
        tag->setStatus(c.status);
        const auto row = GRItemListTexts::statusRow(tag, c.items);
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (row) {
            EXPECT_EQ(row->style, c.row->style);
            EXPECT_EQ(row->title, c.row->title);
            EXPECT_EQ(row->detail, c.row->detail);
            EXPECT_EQ(row->loading, c.row->loading);
        }
        tag->setStatus(GRTag::Idle);
    }
    // A state the show-new mode does not filter counts its items only.
    GRTag *starred = account->stateStarred();
    ASSERT_NE(starred, nullptr);
    makeItem("starred-1", {starred});
    makeItem("starred-2", {starred});
    EXPECT_EQ(GRItemListTexts::statusRow(starred, 2)->detail, "2 items total");
}

TEST_F(GRItemListRulesTest, AnEmptyListSaysWhyByTheKindOfTag)
{
    GRTag *state = makeTag(GRTag::StateType, "user/-/state/com.google/starred-like", "Starred");
    GRTag *person = makeTag(GRTag::FriendType, "user/42/state/com.google/broadcast", "Ann");
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/Tech", "Tech");
    EXPECT_EQ(GRItemListTexts::noItemsText(state), "Your \"Starred\" has no items.");
    EXPECT_EQ(GRItemListTexts::noItemsText(person), "No items shared by Ann");
    person->setShowType(1);
    EXPECT_EQ(GRItemListTexts::noItemsText(person), "You have read all of the items shared by Ann");
    EXPECT_EQ(GRItemListTexts::noItemsText(folder), "You have no \"Tech\" items.");
    GRConfiguration::sharedInstance()->setShowNewItems(true);
    EXPECT_EQ(GRItemListTexts::noItemsText(folder), "\"Tech\" has no unread items.");
}

TEST_F(GRItemListRulesTest, TheStatusStripNamesTheFetchAndLeavesOtherStatusesAlone)
{
    EXPECT_EQ(GRItemListTexts::statusStripText(GRTag::Idle), QString());
    EXPECT_TRUE(GRItemListTexts::statusStripText(GRTag::Idle)->isNull()) << "idle hides the strip";
    EXPECT_EQ(GRItemListTexts::statusStripText(GRTag::RefreshNewer), "Checking for items...");
    EXPECT_EQ(GRItemListTexts::statusStripText(GRTag::RefreshLoadMore), "Loading more items...");
    EXPECT_EQ(GRItemListTexts::statusStripText(GRTag::RefreshNewest), "Synchronizing ...");
    EXPECT_FALSE(GRItemListTexts::statusStripText(8).has_value());
    EXPECT_FALSE(GRItemListTexts::statusStripText(16).has_value());
}

TEST_F(GRItemListRulesTest, OpeningATagFetchesItOnlyWhenWhatIsStoredCannotBeWhatItShouldShow)
{
    struct Case {
        const char *name;
        std::function<void(GRTag *)> prepare;
        GRItemListEntryRefresh entry;
        bool fetch;
    };
    const GRItemListEntryRefresh online{true, true, false, false};
    const GRItemListEntryRefresh showNew{true, true, true, false};
    const GRItemListEntryRefresh oldestFirst{true, true, false, true};
    const auto fetched = [](GRTag *tag) { tag->setUpdatedDate(QDateTime::currentDateTimeUtc()); };
    const QList<Case> cases = {
        {"never fetched", [](GRTag *) {}, online, true},
        {"never fetched, but offline", [](GRTag *) {}, {true, false, false, false}, false},
        {"never fetched, but signed out", [](GRTag *) {}, {false, true, false, false}, false},
        {"fetched, counts agree", fetched, online, false},
        {"fetched, sorted oldest first against the setting", [&](GRTag *tag) { fetched(tag); tag->setSortType(1); }, online, true},
        {"fetched, the setting asks for oldest first", fetched, oldestFirst, true},
        {"fetched, marked for a refresh", [&](GRTag *tag) { fetched(tag); tag->setNeedRefresh(true); }, online, true},
        {"fetched, more unread items held than counted",
         [&](GRTag *tag) { fetched(tag); tag->setValue("unreadCount", qint64(1)); }, online, true},
        {"fetched, nothing unread to show in show-new mode, the service has no more",
         [&](GRTag *tag) { fetched(tag); tag->setUnreadItemsCount(0); tag->setValue("unreadCount", qint64(0)); tag->setShowType(1); },
         showNew, false},
    };
    for (qsizetype n = 0; n < cases.size(); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.name);
        GRTag *tag = feedWith(4, 2, 2, QStringLiteral("entry%1").arg(n));
        GRConfiguration::sharedInstance()->setShowNewItems(c.entry.showNewItems);
        c.prepare(tag);
        EXPECT_EQ(c.entry.shouldFetch(tag), c.fetch);
    }
    // A state the show-new mode does not filter is never fetched again on entry.
    GRTag *starred = account->stateStarred();
    fetched(starred);
    starred->setNeedRefresh(true);
    EXPECT_FALSE(online.shouldFetch(starred));
}

TEST_F(GRItemListRulesTest, AFetchBringsTheUnreadCountsInLineWithTheUnreadItems)
{
    GRTag *all = account->stateAllItems();
    ASSERT_NE(all, nullptr);
    all->setValue("unreadCount", qint64(50));

    // A feed in a folder: the difference goes to the folder, the feed and all items.
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/News", "News", 20);
    GRTag *feed = feedWith(6, 4, 7, "news");
    folder->addChildrenObject(feed);
    feed->addParentsObject(folder);
    GRItemListUnreadCounts::reconcile(feed, account);
    EXPECT_EQ(feed->unreadCount(), 4);
    EXPECT_EQ(folder->unreadCount(), 17);
    EXPECT_EQ(all->unreadCount(), 47);

    // With more to load and more counted than held, the feed's count stands.
    GRTag *paged = feedWith(6, 4, 9, "paged");
    paged->setContinuation("c1");
    GRItemListUnreadCounts::reconcile(paged, account);
    EXPECT_EQ(paged->unreadCount(), 9);

    // A folder that just gained a feed has older items to load, with an empty continuation: when
    // its fetch fails, its count stands.
    GRTag *grown = makeTag(GRTag::LabelType, "user/-/label/Grown", "Grown", 12);
    grown->addChildrenObject(feedWith(0, 0, 6, "grown-a"));
    grown->addChildrenObject(feedWith(0, 0, 6, "grown-b"));
    makeItem("grown-1", {grown}, false);
    grown->setContinuation("");
    GRItemListUnreadCounts::reconcile(grown, account);
    EXPECT_EQ(grown->unreadCount(), 12);

    // A folder of one feed: the child takes the difference and is marked for a refresh.
    GRTag *single = makeTag(GRTag::LabelType, "user/-/label/Single", "Single", 5);
    GRTag *child = feedWith(0, 0, 5, "child");
    single->addChildrenObject(child);
    makeItem("single-1", {single}, false);
    makeItem("single-2", {single}, true);
    GRItemListUnreadCounts::reconcile(single, account);
    EXPECT_EQ(single->unreadCount(), 1);
    EXPECT_EQ(child->unreadCount(), 1);
    EXPECT_TRUE(child->needRefresh());
    EXPECT_EQ(all->unreadCount(), 43);

    // A state the show-new mode does not filter keeps its count.
    GRTag *starred = account->stateStarred();
    starred->setValue("unreadCount", qint64(3));
    GRItemListUnreadCounts::reconcile(starred, account);
    EXPECT_EQ(starred->unreadCount(), 3);
}
