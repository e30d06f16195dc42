// The info popover of a feed, a folder and a recommended feed, opened from the editing list, with
// what each of its rows and buttons sends to the service.
#include "mainscreen/taglist/TaglistEditingTest.h"

#include "appearance/popover/GRiPadPopoverController.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/info/GRiPadNewFolderViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Stream IDs of the fixture feeds titled A1 and R1, as they appear in the edit requests sent to
// the service.
const QString A1 = "feed/http://a1.example/rss";
const QString R1 = "feed/http://r1.example/atom";

// Drives the info popover through the editing list, reading its rows as the table builds them.
class FeedInfoTest : public TaglistEditingTest {
protected:
    // Switches the list to editing and taps the row titled title, which opens the popover; returns
    // null when the row is missing or no info screen was shown.
    GRiPadFeedInfoViewController *openInfo(const QString &title)
    {
        setEditing(true);
        const int row = rowOf(title);
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // returns a value.
        EXPECT_GE(row, 0) << title.toStdString() << " is not listed";
        if (row >= 0)
            tapRow(row);
        return info();
    }
    // Null once the editing controller has let the popover go, which the tests use to check it
    // closed.
    GRiPadPopoverController *popover() const { return list->editing().customerPopoverController(); }
    GRiPadFeedInfoViewController *info() const
    {
        // The popover holds a navigation controller; the info screen is its first controller, so
        // it is still found while a form is pushed on top of it.
        auto *navigation = popover() ? qobject_cast<ui::NavigationController *>(popover()->contentViewController()) : nullptr;
        return navigation ? qobject_cast<GRiPadFeedInfoViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }
    ui::TableViewCell *infoRow(int section, int row)
    {
        ui::TableView *table = info()->folderTableView();
        // Scrolled into view first so the table has a cell for the row.
        table->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::None, false);
        return table->cellForRowAtIndexPath({section, row});
    }
    void tapInfoRow(int section, int row)
    {
        ui::TableViewCell *cell = infoRow(section, row);
        ASSERT_TRUE(cell);
        // Taps at the cell's centre mapped into window coordinates, as a finger would.
        tap(cell->mapTo(&window, cell->rect().center()));
    }
    void tapFooter()
    {
        ui::TableView *table = info()->folderTableView();
        // The offset that shows the end of the table, clamped to 0 when the content is shorter
        // than the bounds: with 700 points of content in 480, it is 220.
        const qreal end = std::max<qreal>(0, table->contentSize().height() - table->bounds().height());
        table->setContentOffset(QPointF(0, end), false);
        tap(info()->footerButton()->mapTo(&window, info()->footerButton()->rect().center()));
    }
    QStringList infoRows(int section)
    {
        QStringList texts;
        for (int row = 0; row < info()->folderTableView()->numberOfRowsInSection(section); ++row) {
            ui::TableViewCell *cell = infoRow(section, row);
            // Checked rows are prefixed with ✓ so the order and the check marks compare as one
            // list.
            const bool checked = cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
            texts << (checked ? "✓ " : "") + cell->textLabel()->text();
        }
        return texts;
    }
    void SetUp() override
    {
        TaglistEditingTest::SetUp();
        // The list lets a closed popover go once its fade is over, on this clock.
        clock.emplace();
    }
    // Lets a closed popover go.
    void release()
    {
        // Animations finish first, then 500 ms on the clock takes the closed popover past its
        // fade.
        settle();
        clock->advance(500ms);
        // The popover, then what it held.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(FeedInfoTest, AFeedsPopoverShowsItsSettingsBesideItsRow)
{
    // Alpha is opened so its feed A1 has a row to tap.
    openFolders({"Alpha"});
    GRiPadFeedInfoViewController *screen = openInfo("A1");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(popover()->isPopoverVisible());
    EXPECT_EQ(popover()->popoverArrowDirection(), GRPopoverArrowDirection::Left);
    EXPECT_EQ(screen->title(), "Edit Feed");
    EXPECT_EQ(screen->footerButton()->titleForState(ui::ControlStateFlag::Normal), "Unsubscribe");
    // Section 0 holds the full-text switch, used at the end of this test.
    EXPECT_EQ(screen->folderTableView()->numberOfSections(), 6);
    EXPECT_EQ(screen->stringForHeadSection(1), "Sort");
    EXPECT_EQ(screen->stringForHeadSection(2), "Rename Subscription");
    EXPECT_EQ(screen->stringForHeadSection(5), "Change Folders");
    EXPECT_EQ(infoRows(1), (QStringList{"✓ Sort by Newest", "Sort by Oldest"}));
    EXPECT_EQ(infoRows(2), QStringList{"A1"});
    EXPECT_EQ(infoRows(3), QStringList{"http://a1.example/rss"}) << "the address without feed/";
    EXPECT_EQ(infoRows(5), (QStringList{"✓ Alpha", "Beta", "Gamma"})) << "every folder but the recommended sources";
    // The frame stands to the right of the row's start, its arrow at the row's height.
    const QRectF row = list->tableView()->convertRectToView(list->tableView()->rectForRowAtIndexPath({2, rowOf("A1")}),
                                                           split->view());
    // The popover's left edge is 150 points right of the row's left edge, both in split-view
    // coordinates.
    EXPECT_EQ(popover()->view()->frame().left(), row.left() + 150);
    const QRectF arrow = popover()->view()->arrowRect().translated(popover()->view()->frame().topLeft());
    // The arrow's centre is taken in the same coordinates and may be off by a point.
    EXPECT_NEAR(arrow.center().y(), row.center().y(), 1);

    auto *fulltext = qobject_cast<ui::Switch *>(infoRow(0, 0)->accessoryView());
    ASSERT_TRUE(fulltext);
    fulltext->setOn(true);
    // The value change is sent by hand in place of the user's toggle; the feed's automatic content
    // download must follow.
    fulltext->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_TRUE(titled("A1")->autoDownloadContent());
}

TEST_F(FeedInfoTest, SortAndFolderRowsApplyAtOnceAndClose)
{
    openFolders({"Alpha"});
    openInfo("A1");
    // Row 1 of section 1 is Sort by Oldest: the feed's sort becomes 1 at once.
    tapInfoRow(1, 1);
    EXPECT_EQ(titled("A1")->sortType(), 1);
    release();
    EXPECT_EQ(popover(), nullptr) << "the popover closed and went";

    openInfo("A1");
    // Row 1 of the folder section is Beta: one edit with a=label/Beta is sent and the feed is
    // filed there in the model too.
    tapInfoRow(5, 1);
    EXPECT_EQ(edits(1), QStringList{"edit " + A1 + " a=label/Beta"});
    EXPECT_TRUE(titled("A1")->parents().contains(titled("Beta")));
    release();
    EXPECT_EQ(popover(), nullptr);
    EXPECT_EQ(subscriptionRows(), rebuiltSubscriptionRows()) << "the list rebuilt its subscriptions";
    // The visible table must match the group tree after the move.
    expectTableFollowsGroup("filed in Beta");

    openInfo("A1");
    // A1 is now in both folders, and both are checked.
    EXPECT_EQ(infoRows(5), (QStringList{"✓ Alpha", "✓ Beta", "Gamma"}));
    tapInfoRow(5, 0);
    // Tapping a checked folder removes the feed with r=label/Alpha, as the second request sent.
    EXPECT_EQ(edits(2).last(), "edit " + A1 + " r=label/Alpha");
    release();
}

TEST_F(FeedInfoTest, UnsubscribingAsksFirst)
{
    openInfo("T1");
    // The footer button only asks; nothing is sent yet.
    tapFooter();
    ASSERT_TRUE(alerts.top());
    EXPECT_EQ(alerts.top()->buttonTitles(), (QStringList{"Cancel", "Unsubscribe"}));
    // Cancel leaves the feed and keeps the popover open.
    alerts.clickButton(alerts.top()->cancelButtonIndex());
    EXPECT_TRUE(titled("T1"));
    EXPECT_TRUE(popover()->isPopoverVisible());

    tapFooter();
    // Button 1 confirms: one unsubscribe request is sent and the node leaves the model.
    alerts.clickButton(1);
    EXPECT_EQ(edits(1), QStringList{"unsubscribe feed/http://t1.example/rss"});
    EXPECT_EQ(titled("T1"), nullptr);
    release();
    EXPECT_EQ(popover(), nullptr);
    expectTableFollowsGroup("unsubscribed from the popover");
}

TEST_F(FeedInfoTest, ThePopoverScrolledWhileItFadesAfterARemovalShowsItsRowsWithoutTheNode)
{
    // Runs for a feed and a folder, each removed through its own footer button and alert.
    for (const char *node : {"T1", "Beta"}) {
        SCOPED_TRACE(node);
        // QPointer goes null when the screen is deleted, which shows whether it outlived the
        // removal.
        const QPointer<GRiPadFeedInfoViewController> screen = openInfo(node);
        ASSERT_TRUE(screen);
        tapFooter();
        alerts.clickButton(1);
        ASSERT_EQ(titled(node), nullptr);
        ASSERT_TRUE(screen) << "still fading out";
        // The sort rows come back into view while the node is gone.
        ui::TableView *table = screen->folderTableView();
        QStringList texts;
        for (int row : {0, 1}) {
            // Each cell is built only now, when the screen's node is gone; only the labels are
            // compared, not the check mark.
            table->scrollToRowAtIndexPath({1, row}, ui::TableViewScrollPosition::None, false);
            ui::TableViewCell *cell = table->cellForRowAtIndexPath({1, row});
            ASSERT_TRUE(cell);
            texts << cell->textLabel()->text();
        }
        EXPECT_EQ(texts, (QStringList{"Sort by Newest", "Sort by Oldest"}));
        release();
        EXPECT_EQ(popover(), nullptr);
    }
}

TEST_F(FeedInfoTest, AFolderCanBeSortedRenamedAndDeleted)
{
    GRiPadFeedInfoViewController *screen = openInfo("Beta");
    EXPECT_EQ(screen->title(), "Edit Folder");
    // A folder's popover has three sections, the third for renaming.
    EXPECT_EQ(screen->folderTableView()->numberOfSections(), 3);
    EXPECT_EQ(screen->stringForHeadSection(2), "Rename Folder");
    EXPECT_EQ(infoRows(2), QStringList{"Beta"});
    tapFooter();
    EXPECT_EQ(alerts.top()->buttonTitles(), (QStringList{"Cancel", "Delete Folder"}));
    alerts.clickButton(1);
    // Deleting a folder sends disable-tags for its label, and the folder leaves the model.
    EXPECT_EQ(edits(1), QStringList{"disable-tags label/Beta"});
    EXPECT_EQ(titled("Beta"), nullptr);
    release();
}

TEST_F(FeedInfoTest, ARecommendedFeedIsSubscribedFromItsPopover)
{
    openFolders({"Recommended sources"});
    // 995 unread items plus R1's 10 would make 1005, above the cap.
    titled("All items")->setUnreadCount(995);
    titled("R1")->setUnreadCount(10);
    QPointer<GRiPadFeedInfoViewController> screen = openInfo("R1");
    // A recommended feed's popover has a fixed size and only the title and address as section
    // heads.
    EXPECT_EQ(screen->contentSizeForViewInPopover(), QSizeF(305, 185));
    EXPECT_EQ(screen->title(), "New Feed");
    EXPECT_EQ(screen->folderTableView()->numberOfSections(), 2);
    EXPECT_EQ(screen->stringForHeadSection(0), "R1");
    EXPECT_EQ(screen->stringForHeadSection(1), "http://r1.example/atom");

    tapFooter();
    // A loading overlay covers the screen while the request runs.
    EXPECT_TRUE(screen->loadingView());
    // The request ends asynchronously, so the test waits up to 10 s for R1 to become a
    // subscription.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled("R1")->type() == GRTag::SubscriptionType; }, 10000));
    EXPECT_EQ(edits(1), QStringList{"subscribe " + R1 + " t=R1"});
    // The new subscription leaves the Recommended sources folder.
    EXPECT_FALSE(titled("Recommended sources")->children().contains(titled("R1")));
    EXPECT_EQ(titled("All items")->unreadCount(), 1000) << "capped";
    EXPECT_EQ(screen->loadingView(), nullptr);
    ASSERT_TRUE(popover());
    EXPECT_TRUE(popover()->isPopoverVisible()) << "the popover stays for the new feed";
}

TEST_F(FeedInfoTest, ThePopoverStaysForItsOwnNodesFoldersAndGoesWhenOthersChange)
{
    openFolders({"Alpha"});
    GRiPadFeedInfoViewController *screen = openInfo("A1");
    // The new-folder form files the feed: the popover stays and shows the folder on return.
    auto *form = new GRiPadNewFolderViewController;
    // The form is given the feed to file and the info screen to return to.
    form->setFeed(titled("A1"));
    form->setFeedInfoViewController(screen);
    screen->navigationController()->pushViewController(form, false);
    form->titleCell()->textField()->setText("Reading");
    // Saving creates the Reading folder, files A1 in it and pops back to the info screen.
    form->saveInfo();
    settle();
    // A change to the popover's own node keeps it open.
    ASSERT_TRUE(popover());
    EXPECT_TRUE(popover()->isPopoverVisible());
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    EXPECT_TRUE(infoRows(5).contains("✓ Reading"));

    // Another feed changes folders elsewhere (a sync): what the popover shows may be stale.
    account->addFeed(titled("T1"), titled("Gamma"));
    // The change to another feed closed the popover; after release it is gone.
    release();
    EXPECT_EQ(popover(), nullptr);
}

TEST_F(FeedInfoTest, OpeningOrClosingAFolderClosesThePopoverOverTheMovingRows)
{
    // false closes an expanded Alpha; true first collapses it and then expands it.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "opening" : "closing");
        openFolders({"Alpha"});
        if (open)
            titled("Alpha")->setIsExpand(false);
        ASSERT_NE(openInfo("T1"), nullptr);
        ASSERT_TRUE(popover()->isPopoverVisible());
        titled("Alpha")->setIsExpand(open);
        settle();
        // The popover may be hidden or already released; both count as closed.
        EXPECT_TRUE(!popover() || !popover()->isPopoverVisible());
        release();
    }
}

TEST_F(FeedInfoTest, AFailedSubscriptionIsReported)
{
    openFolders({"Recommended sources"});
    // Every subscription edit request now fails with status 500.
    reader->setFault("/reader/api/0/subscription/edit", testsupport::FakeReply::status(500));
    QPointer<GRiPadFeedInfoViewController> screen = openInfo("R1");
    tapFooter();
    // Waits for the request to end rather than for the alert, so the overlay can be checked
    // afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isSubscribing(); }, 10000));
    ASSERT_TRUE(alerts.top());
    EXPECT_EQ(alerts.top()->title(), "Subscribe Failed");
    // R1 stays a recommended source after the failure.
    EXPECT_EQ(titled("R1")->type(), GRTag::RecommendedSourceType);
    EXPECT_EQ(screen->loadingView(), nullptr);
}

TEST_F(FeedInfoTest, ClosingThePopoverDoesNotDropASubscriptionUnderWay)
{
    openFolders({"Recommended sources"});
    // The service replies OK after 300 ms, leaving time to close the popover first.
    reader->setFault("/reader/api/0/subscription/edit", testsupport::FakeReply::text("OK").delayedBy(300ms));
    QPointer<GRiPadFeedInfoViewController> screen = openInfo("R1");
    tapFooter();
    ASSERT_TRUE(screen->loadingView());
    // The popover is closed while the request is under way.
    list->editing().dismissFeedInfoViewController(screen);
    EXPECT_EQ(screen->loadingView(), nullptr) << "the overlay goes with the popover";
    release();
    EXPECT_TRUE(screen.isNull()) << "the screen went";
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled("R1")->type() == GRTag::SubscriptionType; }, 10000))
        << "the subscription still ends";

    // A failure after the screen went is still reported: a feed the account lacks, by its address.
    reader->setFault("/reader/api/0/subscription/edit", testsupport::FakeReply::status(500).delayedBy(300ms));
    openFolders({"Alpha"});
    // A2's screen is pointed at a feed the account lacks by clearing its node and setting the ID
    // and title by hand.
    screen = openInfo("A2");
    screen->setFeed(nullptr);
    screen->setFeedID("feed/http://elsewhere.example/rss");
    screen->setFeedTitle("Elsewhere");
    // subscribe is called directly and the screen is closed before the delayed 500 arrives.
    screen->subscribe();
    list->editing().dismissFeedInfoViewController(screen);
    release();
    EXPECT_TRUE(screen.isNull());
    // The alert appears after the screen has been deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.top() != nullptr; }, 10000));
    EXPECT_EQ(alerts.top()->title(), "Subscribe Failed");
}

namespace {

// The screen on its own in a navigation controller, its delegate recording.
struct RecordingInfoDelegate : GRFeedInfoViewControllerDelegate {
    // Calls in order, as text, so they compare as one list.
    QStringList calls;
    void controllerDidChangeSort(GRiPadFeedInfoViewController *, int sort) override
    {
        // The chosen sort index is recorded with the call.
        calls << QStringLiteral("sort %1").arg(sort);
    }
    void dismissFeedInfoViewController(GRiPadFeedInfoViewController *) override { calls << "dismiss"; }
};

} // namespace

TEST_F(FeedInfoTest, TheSortInForceClosesWithoutAChangeAndSignedOutSortRowsDoNothing)
{
    RecordingInfoDelegate delegate;
    // The screen is built outside the popover, with the recording delegate in place of the editing
    // controller.
    auto *screen = new GRiPadFeedInfoViewController;
    screen->setFeed(titled("A1"));
    screen->setDelegate(&delegate);
    auto *navigation = new ui::NavigationController(screen);
    // The controller is given a frame and told it appears, as a presentation would do.
    navigation->view()->setFrame(QRectF(0, 0, 360, 480));
    navigation->viewWillAppear(false);
    // A1 already sorts newest first, so selecting that row only asks to dismiss.
    screen->didSelectRowAtIndexPath(screen->folderTableView(), {1, 0});
    EXPECT_EQ(delegate.calls, QStringList{"dismiss"}) << "already newest first";
    screen->didSelectRowAtIndexPath(screen->folderTableView(), {1, 1});
    // Choosing oldest first dismisses, then reports sort 1.
    EXPECT_EQ(delegate.calls, (QStringList{"dismiss", "dismiss", "sort 1"}));

    delegate.calls.clear();
    account->setAuth({});
    // Without auth the sort rows are ignored: no call is made and the sort stays 1.
    screen->didSelectRowAtIndexPath(screen->folderTableView(), {1, 0});
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(titled("A1")->sortType(), 1);
    delete navigation;
}

TEST_F(FeedInfoTest, ThePopoverFollowsItsRowWhenScrollingEndsAndGoesWhenTheRowLeaves)
{
    // Twenty more feeds, named More 00 to More 19 with two digits, make the list long enough to
    // scroll.
    for (int n = 0; n < 20; ++n)
        reader->addSubscription(QStringLiteral("feed/http://more%1.example/rss").arg(n), QStringLiteral("More %1").arg(n, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(refresh());
    ui::TableView *table = list->tableView();
    // Sets the offset without animation and tells the list that scrolling ended, which is when it
    // moves or closes the popover, then lets it settle.
    const auto scrollTo = [&](qreal y) {
        table->setContentOffset(QPointF(0, y), false);
        list->scrollViewDidEndDecelerating(table);
        settle();
    };

    // A row in the middle: the popover moves with it.
    scrollTo(0);
    openInfo("More 05");
    ASSERT_TRUE(popover());
    const auto arrowY = [&] {
        return popover()->view()->arrowRect().translated(popover()->view()->frame().topLeft()).center().y();
    };
    const qreal before = arrowY();
    const qreal offset = table->contentOffset().y();
    // Moves 60 points, up when there is room above and down otherwise: from an offset of 0 the
    // target is 60.
    const qreal target = offset >= 60 ? offset - 60 : offset + 60;
    scrollTo(target);
    ASSERT_TRUE(popover()->isPopoverVisible());
    // The row, and the arrow with it, moves by offset − target: −60 for a target of 60.
    EXPECT_NEAR(arrowY() - before, offset - target, 1) << "the arrow still points at the row";

    // Scrolled out of view: closed.
    scrollTo(table->rectForRowAtIndexPath({2, rowOf("More 05")}).bottom() + 10);
    EXPECT_FALSE(popover()->isPopoverVisible());

    // A row in the top 80 points of the content: closed when scrolling ends.
    scrollTo(0);
    setEditing(false);
    openInfo("Alpha");
    ASSERT_TRUE(popover()->isPopoverVisible());
    // Scrolling ends without moving, and that alone closes it.
    scrollTo(0);
    EXPECT_FALSE(popover()->isPopoverVisible());
}
