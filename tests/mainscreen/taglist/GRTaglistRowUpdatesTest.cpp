// The subscription list keeps its rows in step with a realistic account while syncs and the
// user's own edits add, remove, move and rename folders and feeds: after every step the table
// shows exactly what a full rebuild would show, changed row by row.
#include "TaglistScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"

#include <functional>

namespace {

class GRTaglistRowUpdatesTest : public TaglistScreenTest {
protected:
    void SetUp() override
    {
        TaglistScreenTest::SetUp();
        seed = std::make_unique<ReaderAccountSeed>(*reader);
        ASSERT_TRUE(run());
    }

    // The chain of lists as the list drives it, without the items.
    bool syncLists()
    {
        account->requestRecommendTagList();
        return waitForSyncEnd();
    }

    GRTag *folder(const QString &name) const { return tag(reader->labelId(name)); }
    GRTag *feed(int n) const { return tag(seed->feedId(n)); }
    static QString title(int n) { return QStringLiteral("Feed %1 & co").arg(n); }

    GRGroup *subscriptions() const { return list->subscriptionsGroup(); }

    void expectRowsAsRebuilt(const std::string &step)
    {
        expectTableFollowsGroup(step);
        EXPECT_EQ(rows(subscriptions()).join('\n').toStdString(), rebuiltSubscriptionRows().join('\n').toStdString())
            << step;
    }

    // The row of a tag: at the top level, or under the folder.
    int rowOf(GRTag *tag, GRTag *parent = nullptr) const
    {
        const QList<int> rows = parent ? subscriptions()->indexesOfElements({tag}, parent)
                                       : subscriptions()->indexesOfRootElements({tag});
        return rows.value(0, GRGroup::NotFound);
    }

    void tapRow(int row, qreal x)
    {
        SimulatedMouse(&window).tap(pointOnRow(showingSection(), row, x));
        settle();
    }

    std::unique_ptr<ReaderAccountSeed> seed;
};

TEST_F(GRTaglistRowUpdatesTest, SyncsAndLocalEditsChangeExactlyTheRowsConcerned)
{
    // Feed 9 is in News and Sports, feed 36 in Sports and Music.
    for (const char *name : {"News", "Sports", "Science", "Tech", "Music"})
        folder(name)->setIsExpand(true);
    // Opening all five folders first puts the rows of feeds inside folders on screen, so every
    // later step changes visible rows and not only the group's data.
    expectRowsAsRebuilt("folders opened");
    // Feed 9 must start with a row under both News and Sports, because the first step and a later
    // edit each take it out of one of them.
    ASSERT_NE(rowOf(feed(9), folder("News")), GRGroup::NotFound);
    ASSERT_NE(rowOf(feed(9), folder("Sports")), GRGroup::NotFound);

    // How a step reaches the list: the user's edits at once; a sync's merge of the subscriptions
    // row by row, feeds leaving a folder included.
    enum Way { Edit, Merge };
    // Each step pairs a change with the way it reaches the list; `what` labels every failure
    // message of that step.
    struct Step {
        const char *what;
        std::function<void()> change;
        Way way;
    };
    // Steps run in order on one account and build on each other: feed 9 leaves News by a merge,
    // then leaves Sports, its last folder, by an edit, which is why it has a top-level row once
    // the steps are done.
    const QList<Step> steps = {
        {"a feed in two folders leaves one", [&] { seed->moveFeed(9, {"Sports"}); }, Merge},
        {"a feed moves from an open folder to two others", [&] { seed->moveFeed(10, {"Music", "Tech"}); }, Merge},
        {"a top-level feed moves into a folder", [&] { seed->moveFeed(2, {"News"}); }, Merge},
        {"a feed leaves a closed folder for the top level", [&] { seed->moveFeed(14, {}); }, Merge},
        {"a feed in an open folder is unsubscribed", [&] { seed->unsubscribe(12); }, Merge},
        {"an unused folder is removed", [&] { seed->removeUnusedFolder("Later"); }, Merge},
        {"a folder is renamed",
         [&] {
             // A rename on the service is made by moving every Travel feed to the same folders
             // with Trips in place of Travel, then dropping the emptied Travel folder.
             for (const ReaderAccountSeed::Feed &each : seed->feeds()) {
                 if (each.folders.contains("Travel")) {
                     QStringList folders = each.folders;
                     // replace keeps Trips at Travel's position, so the feed's other folders stay
                     // as they were.
                     folders.replace(folders.indexOf("Travel"), "Trips");
                     seed->moveFeed(each.number, folders);
                 }
             }
             seed->removeUnusedFolder("Travel");
         },
         Merge},
        {"new subscriptions arrive",
         [&] {
             // One new feed goes into a folder and one to the top level, so a single merge inserts
             // rows at both levels.
             reader->addSubscription("feed/http://aardvark.example/rss", "Aardvark", {"News"});
             reader->addSubscription("feed/http://zebra.example/rss", "Zebra");
         },
         Merge},
        {"new items arrive", [&] { seed->addNewItems(20, 3); }, Merge},
        {"a top-level feed is put in a folder", [&] { account->addFeed(feed(3), folder("Tech")); }, Edit},
        {"a feed leaves its last folder", [&] { account->removeFeed(feed(9), folder("Sports")); }, Edit},
        {"a feed in two folders leaves one", [&] { account->removeFeed(feed(36), folder("Sports")); }, Edit},
        {"a folder is renamed", [&] { account->retitleFolder(folder("News"), "Headlines"); }, Edit},
        {"a feed is renamed", [&] { account->retitleFeed(feed(0), "A first feed"); }, Edit},
        {"a feed is unsubscribed", [&] { account->unsubscribeFeed(feed(20)); }, Edit},
        {"an open folder is removed", [&] { account->removeFolder(folder("Science")); }, Edit},
        {"a feed goes into a new folder", [&] { account->addFeedToNewFolder(feed(4), "Reading"); }, Edit},
    };
    // Filled at the moment the subscription list has been merged, before the later requests of the
    // chain change the rows again.
    QStringList merged, rebuiltWhenMerged;
    // The callback gets the status the account leaves; only leaving SubscriptionList marks the
    // merge.
    statusChanged = [&](int oldStatus) {
        if (oldStatus != GRAccount::SubscriptionList)
            return;
        merged = rows(subscriptions());
        rebuiltWhenMerged = rebuiltSubscriptionRows();
        // Section 2 holds the subscriptions; the table's row count must already agree with the
        // group at the merge, not only once the sync has ended.
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(2), subscriptions()->elements().size());
    };
    const auto apply = [&](const Step &step) {
        step.change();
        // Edits act on the list at once; any other way needs a sync before the service's state is
        // in.
        if (step.way != Edit) {
            ASSERT_TRUE(syncLists()) << step.what;
        }
        // A merge step is checked twice: at the merge itself and after the whole sync.
        if (step.way == Merge) {
            EXPECT_EQ(merged.join('\n').toStdString(), rebuiltWhenMerged.join('\n').toStdString())
                << step.what << ", subscriptions merged";
        }
        expectRowsAsRebuilt(step.what);
    };
    for (const Step &step : steps)
        apply(step);
    // Both of feed 9's folders are gone by now, so it has a top-level row.
    EXPECT_NE(rowOf(feed(9)), GRGroup::NotFound);
    EXPECT_EQ(rowOf(feed(36), folder("Sports")), GRGroup::NotFound);
    EXPECT_NE(rowOf(feed(36), folder("Music")), GRGroup::NotFound) << "only its row under Sports went";
    EXPECT_TRUE(subscriptions()->elements().contains(folder("Headlines")));

    // This service keeps the edits without applying them: its lists undo them all.
    apply({"the service's lists win", [] {}, Merge});
    EXPECT_NE(rowOf(feed(36), folder("Sports")), GRGroup::NotFound);
}

TEST_F(GRTaglistRowUpdatesTest, OpeningAFolderInsertsExactlyItsChildrenAndClosingRemovesThem)
{
    GRTag *news = folder("News");
    // Taken while News is closed; opening a folder adds rows only below it, so this row stays
    // valid through the loop.
    const int newsRow = rowOf(news);
    const qsizetype before = subscriptions()->elements().size();
    // At least two children are required, so the check below covers more than one inserted row.
    const qsizetype children = news->children().size();
    ASSERT_GT(children, 1);

    struct Way {
        const char *what;
        std::function<void(bool open)> toggle;
    };
    const QList<Way> ways = {
        {"a tap left of the title", [&](bool) { tapRow(rowOf(news), 40); }},
        {"the tag's flag", [&](bool open) { news->setIsExpand(open); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        way.toggle(true);
        ASSERT_TRUE(news->isExpand());
        // Opening adds exactly one row per child: with News at row 4 and 3 children, the count
        // grows by 3.
        EXPECT_EQ(subscriptions()->elements().size(), before + children);
        // The children must fill the rows right after the folder: for News at row 4 with 3
        // children, rows 5, 6 and 7 all have News as parent.
        for (int i = 1; i <= children; ++i)
            EXPECT_EQ(subscriptions()->rowParentAtIndex(newsRow + i), news);
        expectRowsAsRebuilt("opened");

        way.toggle(false);
        ASSERT_FALSE(news->isExpand());
        EXPECT_EQ(subscriptions()->elements().size(), before);
        expectRowsAsRebuilt("closed");
    }

    // Further right, the tap opens the folder's items instead.
    tapRow(newsRow, 120);
    EXPECT_FALSE(news->isExpand());
    ASSERT_NE(itemList(), nullptr);
    EXPECT_EQ(itemList()->anTag(), news);
}

TEST_F(GRTaglistRowUpdatesTest, TheOpenTagsRowIsSelectedAgainWhenItsFolderOpens)
{
    GRTag *sports = folder("Sports");
    sports->setIsExpand(true);
    settle();
    // x = 150 opens the tag, which makes feed 9 under Sports the list's current tag.
    tapRow(rowOf(feed(9), sports), 150);
    ASSERT_EQ(list->currentTag(), feed(9));

    sports->setIsExpand(false);
    settle();
    // Closing Sports removes feed 9's row, so no row can stay selected.
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().isValid());
    sports->setIsExpand(true);
    settle();
    // Reopening must select the row again at the index it has now in section 2.
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath(2, rowOf(feed(9), sports)));
    expectRowsAsRebuilt("reopened");
}

TEST_F(GRTaglistRowUpdatesTest, TheOpenTagKeepsItsRowAndItemsWhileItMovesBetweenFolders)
{
    GRTag *moved = feed(3);
    GRTag *tech = folder("Tech");
    // Tech must start closed, so the test proves that adding the open tag to it opens it.
    ASSERT_FALSE(tech->isExpand());
    tapRow(rowOf(moved), 150);
    ASSERT_EQ(list->currentTag(), moved);

    // Moving the open tag into a closed folder opens that folder, so the tag keeps a visible,
    // selected row.
    account->addFeed(moved, tech);
    settle();
    EXPECT_TRUE(tech->isExpand());
    // The feed now has a row only under Tech.
    EXPECT_EQ(rowOf(moved), GRGroup::NotFound);
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath(2, rowOf(moved, tech)));
    EXPECT_EQ(itemList()->anTag(), moved) << "its items stay open";
    expectRowsAsRebuilt("moved into Tech");

    account->removeFeed(moved, tech);
    settle();
    // Back at the top level, the selection follows the tag to its new row.
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath(2, rowOf(moved)));
    ASSERT_NE(itemList(), nullptr);
    EXPECT_EQ(itemList()->anTag(), moved);
    expectRowsAsRebuilt("back at the top level");

    account->unsubscribeFeed(moved);
    settle();
    // Once the tag leaves the account, its item list is closed and the list has no current tag.
    EXPECT_EQ(split->itemListVC(), nullptr) << "gone from the account, its items close";
    EXPECT_EQ(list->currentTag(), nullptr);
    expectRowsAsRebuilt("unsubscribed");
}

TEST_F(GRTaglistRowUpdatesTest, ChangesTheListMakesItselfAreNotHandledTwice)
{
    GRTag *news = folder("News");
    const qsizetype before = subscriptions()->elements().size();
    // While setIgnoreKVO is on, the flag change counts as one the list makes itself, so no rows
    // are added; the table must still agree with the group.
    list->rowUpdates().setIgnoreKVO(true);
    news->setIsExpand(true);
    list->rowUpdates().setIgnoreKVO(false);
    EXPECT_EQ(subscriptions()->elements().size(), before);
    expectTableFollowsGroup("ignored");
}

TEST_F(GRTaglistRowUpdatesTest, ThePeopleYouFollowAreListedAndTheirNodeClosesAndOpensThem)
{
    // Brings up the sharing section, section 1, where the followed people are listed.
    list->sharingButtonSelected();
    GRTag *people = account->statePeopleYouFollow();
    people->setIsExpand(false);
    list->configPeopleYouFollow();
    // Node closed and table reloaded, so the count below shows that the people are listed without
    // the node being opened.
    list->reloadTable();
    // One row for the node plus one per followed person: with 4 people, 5 rows.
    const int everyone = 1 + int(seed->followedPeople().size());
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(1), everyone) << "listed without opening the node";

    people->setIsExpand(true);
    // Opening a node whose people are already listed must not insert them a second time.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), everyone) << "nobody twice";
    people->setIsExpand(false);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 1);
    expectTableFollowsGroup("people hidden");
    people->setIsExpand(true);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), everyone);
    expectTableFollowsGroup("people shown");
}

TEST_F(GRTaglistRowUpdatesTest, ShowingUpdatedOnlyKeepsAReadFeedUntilTheUserMovesOn)
{
    folder("Sports")->setIsExpand(true);
    folder("Music")->setIsExpand(true);
    // Only feeds with unread items are shown from here on.
    list->clickedShowNewButton(true);
    settle();
    expectRowsAsRebuilt("only updated shown");
    GRTag *first = feed(1);
    GRTag *second = feed(3);
    GRTag *inFolder = feed(36);
    ASSERT_GT(first->unreadCount(), 0);
    ASSERT_NE(rowOf(inFolder, folder("Sports")), GRGroup::NotFound);

    tapRow(rowOf(first), 150);
    ASSERT_EQ(list->currentTag(), first);
    // Both feeds drop to zero unread while feed 1 is the open tag.
    account->markAllAsRead(first);
    account->markAllAsRead(inFolder);
    settle();
    // The feeds just read keep their rows until the user opens another tag.
    EXPECT_NE(rowOf(first), GRGroup::NotFound) << "the row being read stays";
    EXPECT_NE(rowOf(inFolder, folder("Sports")), GRGroup::NotFound);
    expectTableFollowsGroup("read, not yet gone");

    // Opening another feed drops the read rows, feed 36 under both of its folders included.
    tapRow(rowOf(second), 150);
    EXPECT_EQ(rowOf(first), GRGroup::NotFound);
    EXPECT_EQ(rowOf(inFolder, folder("Sports")), GRGroup::NotFound);
    EXPECT_EQ(rowOf(inFolder, folder("Music")), GRGroup::NotFound);
    expectRowsAsRebuilt("moved on");

    // Two new items for feed 1 make its unread count rise again on the next sync.
    seed->addNewItems(1, 2);
    ASSERT_TRUE(syncLists());
    EXPECT_NE(rowOf(first), GRGroup::NotFound);
    expectRowsAsRebuilt("new items came");

    list->clickedShowNewButton(false);
    settle();
    // Showing everything clears the tags kept back for deletion.
    EXPECT_TRUE(list->rowUpdates().showNewDeleteTags().isEmpty());
    expectRowsAsRebuilt("everything shown");
}

TEST_F(GRTaglistRowUpdatesTest, ACountRisingFromZeroPutsTheFeedBackUnderItsOpenFolders)
{
    GRTag *sports = folder("Sports");
    GRTag *music = folder("Music");
    sports->setIsExpand(true);
    music->setIsExpand(true);
    list->clickedShowNewButton(true);
    settle();
    GRTag *twoFolders = feed(36);
    ASSERT_GT(twoFolders->unreadCount(), 0);
    account->markAllAsRead(twoFolders);
    // Opening feed 1 moves on, so the read feed 36 leaves both folders.
    tapRow(rowOf(feed(1)), 150);
    ASSERT_EQ(rowOf(twoFolders, sports), GRGroup::NotFound);
    ASSERT_EQ(rowOf(twoFolders, music), GRGroup::NotFound);

    // As the merge of the unread counts sets it.
    twoFolders->setUnreadCount(1);
    settle();
    EXPECT_NE(rowOf(twoFolders, sports), GRGroup::NotFound);
    EXPECT_NE(rowOf(twoFolders, music), GRGroup::NotFound);
    // A feed that is in folders comes back only under them, not at the top level.
    EXPECT_EQ(rowOf(twoFolders), GRGroup::NotFound) << "not at the top level";
    expectRowsAsRebuilt("back under both folders");
}

} // namespace
