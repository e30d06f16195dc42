// The item list against the fake service: the fetch on entry, the table in step with the tag while
// refreshes, load-mores and the list's own changes add and remove items, pull to refresh.
#include "reading/list/ItemListScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"
#include "reading/list/GRiPadPullDownView.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"

#include <QTest>

namespace {

const QByteArray StreamPath = "/reader/api/0/stream/contents/";

class ItemListRefreshTest : public ItemListScreenTest {
protected:
    int streamRequests() const
    {
        return reader->requestCount(StreamPath + QUrl::toPercentEncoding(seed->feedId(7)));
    }
};

} // namespace

TEST_F(ItemListRefreshTest, OpeningAFeedFetchesItsNewestItemsIntoDaysWithTheStatusRowBelow)
{
    GRTag *opened = feed(7);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(open(opened));
    ASSERT_FALSE(itemList()->items().isEmpty());
    EXPECT_EQ(itemList()->anTag(), opened);
    EXPECT_EQ(shared->itemList, itemList()) << "the reader follows the list";
    expectTableFollowsItems("after the first fetch");

    const QString newest = ReaderAccountSeed::itemId(7, 0);
    EXPECT_EQ(listedIds().first(), newest);
    GRiPadLoadMoreTableViewCell *status = itemList()->loadMoreCell();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->style(), GRiPadLoadMoreTableViewCell::LoadMore) << status->title().toStdString();
    EXPECT_EQ(status->detail(), QStringLiteral("more than %1 items").arg(itemList()->items().size()));

    // Opened again, a tag whose counts agree is not fetched again.
    const int requests = reader->requestCount(StreamPath + QUrl::toPercentEncoding(opened->id()));
    tagList->pushViewControllerWithTag(feed(8), {}, false);
    ASSERT_TRUE(waitForIdle(feed(8)));
    ASSERT_TRUE(open(opened));
    EXPECT_EQ(reader->requestCount(StreamPath + QUrl::toPercentEncoding(opened->id())), requests);
    expectTableFollowsItems("opened again");
}

TEST_F(ItemListRefreshTest, TheTableFollowsTheTagAsRefreshesAndTheListsOwnChangesAddAndRemoveItems)
{
    GRTag *opened = feed(7);
    ASSERT_TRUE(open(opened));
    const qsizetype firstPage = itemList()->items().size();

    // The status row coming into view loads the next page after the listed items.
    GRConfiguration::sharedInstance()->setBool(true, "GRConfigurationAutoLoadMore");
    table()->scrollToRowAtIndexPath(ui::IndexPath(itemList()->sections().days().size(), 0),
                                    ui::TableViewScrollPosition::Bottom, false);
    settle();
    EXPECT_TRUE(itemList()->isLoadMoreRefreshMode() || opened->status() == GRTag::RefreshLoadMore);
    ASSERT_TRUE(waitForIdle(opened));
    EXPECT_GT(itemList()->items().size(), firstPage);
    EXPECT_FALSE(itemList()->isLoadMoreRefreshMode());
    GRConfiguration::sharedInstance()->setBool(false, "GRConfigurationAutoLoadMore");
    expectTableFollowsItems("after loading more");

    // New items on the service; a refresh of the newest page, started while the list loads more,
    // keeps those and drops the older ones.
    const QStringList added = seed->addNewItems(7, 3);
    itemList()->tryLoadMoreItemsAutomatically(false);
    ASSERT_TRUE(itemList()->isLoadMoreRefreshMode());
    opened->refreshItemsType(GRTag::RefreshNewest, 0);
    ASSERT_TRUE(waitForIdle(opened));
    EXPECT_EQ(listedIds().mid(0, 3), (QStringList{added[2], added[1], added[0]}));
    EXPECT_LT(itemList()->items().size(), firstPage * 2);
    expectTableFollowsItems("after a refresh that adds and removes");

    // Items that join and leave the tag in the main context move rows and days one by one.
    GRItem *moved = itemList()->items().at(4);
    opened->removeItemsObject(moved);
    expectTableFollowsItems("an item left");
    opened->addItemsObject(moved);
    expectTableFollowsItems("it came back");
    const QList<GRItem *> all = itemList()->items();
    opened->removeItems(QSet<GRItem *>(all.begin(), all.end()));
    expectTableFollowsItems("every item left");
    EXPECT_EQ(itemList()->loadMoreCell()->style(), GRiPadLoadMoreTableViewCell::EmptyList);
    opened->addItems(QSet<GRItem *>(all.begin(), all.end()));
    expectTableFollowsItems("all came back");

    // Marking items read from the rows keeps them listed; the mark-these row goes with the last one.
    for (GRItem *item : itemList()->items()) {
        if (item->read() && !item->keptUnread())
            continue;
        itemList()->touchesUnreadIcon(item);
    }
    EXPECT_FALSE(opened->hasUnreadItems());
    expectTableFollowsItems("every item marked read");

    // Show new items only: the read items leave the list.
    split->switchOn(true);
    settle();
    EXPECT_TRUE(GRConfiguration::sharedInstance()->showNewItems());
    ASSERT_TRUE(waitForIdle(opened));
    expectTableFollowsItems("new items only");
}

TEST_F(ItemListRefreshTest, PullingPastTheHeaderRefreshesAndTheHeaderSlidesShutAfterTheFetch)
{
    GRTag *opened = feed(7);
    ASSERT_TRUE(open(opened));
    const int requests = streamRequests();
    GRiPadPullDownView *header = itemList()->pullDownView();
    ASSERT_NE(header, nullptr);

    // A short pull only shows the header.
    SimulatedMouse mouse(&window);
    const QPoint start = pointInTable(QPointF(200, 200));
    table()->setContentOffset(QPointF(0, 0));
    mouse.press(start);
    for (int dy = 10; dy <= 60; dy += 10)
        mouse.moveTo(start + QPoint(0, dy), 40);
    EXPECT_FALSE(header->isViewHidden());
    EXPECT_FALSE(header->readyToRefresh());
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Pull down to refresh..."));
    // Further: it arms.
    for (int dy = 70; dy <= 260; dy += 10)
        mouse.moveTo(start + QPoint(0, dy), 40);
    EXPECT_LT(table()->contentOffset().y(), -GRiPadPullDownView::kHeight);
    EXPECT_TRUE(header->readyToRefresh());
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Release to refresh..."));
    mouse.release(40);

    EXPECT_EQ(opened->status(), GRTag::RefreshNewest);
    EXPECT_EQ(table()->contentInset().top, GRiPadPullDownView::kHeight) << "the header's space stays open";
    EXPECT_TRUE(header->refreshing());
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Loading items"));
    ASSERT_TRUE(QTest::qWaitFor([opened] { return opened->status() == GRTag::Idle; }, 30000));
    EXPECT_EQ(streamRequests(), requests + 1);
    driver.advance(0.2);
    EXPECT_LT(table()->contentOffset().y(), 0) << "sliding shut";
    driver.settle();
    EXPECT_EQ(table()->contentInset().top, 0);
    EXPECT_EQ(table()->contentOffset().y(), 0);
    EXPECT_FALSE(header->refreshing());
    expectTableFollowsItems("after the pull");

    // An oldest-first tag hides the header.
    opened->setSortType(1);
    mouse.press(start);
    for (int dy = 10; dy <= 260; dy += 10)
        mouse.moveTo(start + QPoint(0, dy), 40);
    EXPECT_TRUE(header->isViewHidden());
    mouse.release(40);
    settle();
    EXPECT_EQ(opened->status(), GRTag::Idle);
}
