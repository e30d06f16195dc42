// The subscription list on screen after a sync of a realistic account: its three groups behind the
// header's buttons, the order of a first sync, selecting and restoring, and a list without account.
#include "TaglistScreenTest.h"

#include "appearance/GRActionTracker.h"
#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRTaglistArrangement.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"
#include "support/TestAccount.h"

namespace {

// Joining with newlines makes a failed EXPECT_EQ print one title per line.
std::string text(const QStringList &list)
{
    return list.join('\n').toStdString();
}

class GRiPadTaglistControllerTest : public TaglistScreenTest {
protected:
    // The hook is set before run() so that it sees every status change of the first sync, then
    // cleared so that later syncs leave the records alone.
    void SetUp() override
    {
        TaglistScreenTest::SetUp();
        seed = std::make_unique<ReaderAccountSeed>(*reader);
        statusChanged = [this](int oldStatus) {
            // Keyed by the status being left, so each entry holds the root ordering just after
            // that list request ended.
            if (oldStatus == GRAccount::SubscriptionList || oldStatus == GRAccount::TagList)
                orderingsAfter.insert(oldStatus, account->rootSubscriptionOrdering());
        };
        // ASSERT in SetUp stops the test here if the first sync fails.
        ASSERT_TRUE(run());
        statusChanged = {};
    }

    void tap(QPoint point)
    {
        SimulatedMouse(&window).tap(point);
        // Settles after each tap so that animations and deferred work finish before the checks.
        settle();
    }
    // A header button's frame is in list coordinates, so its centre goes through pointInList to
    // reach the window.
    void tapButton(ui::Button *button) { tap(pointInList(button->frame().center())); }
    // Taps at x 150 of the row, in the section of whichever group is showing.
    void tapRow(int row) { tap(pointOnRow(showingSection(), row, 150)); }
    // Group indexes serve as table rows; expectTableFollowsGroup checks that the two stay aligned.
    int rowOf(GRTag *tag) const { return showingGroup()->indexOfElement(tag, nullptr); }

    GRTaglistHeader *header() const { return list->header(); }
    // Reads titles from the group model, not from the table's cells.
    QStringList sectionTitles(int section) const
    {
        QStringList titles;
        for (const GRTag *each : list->groupAtSection(section)->elements())
            titles.append(each->title());
        return titles;
    }

    std::unique_ptr<ReaderAccountSeed> seed;
    // The root ordering as each list request left it.
    QMap<int, QString> orderingsAfter;
};

TEST_F(GRiPadTaglistControllerTest, AFirstSyncListsByNameAndKeepsThatOrderFromTheTagListOn)
{
    // The recommended sources node comes first, then the folders by name, then the top-level feeds
    // in seed order after all folders.
    QStringList topLevel{"Recommended sources", "Cooking", "Design", "Later", "Music", "News", "Science",
                         "Sports", "Tech", "Travel"};
    for (int n = 0; n < ReaderAccountSeed::TopLevelFeedCount; ++n)
        topLevel.append(QStringLiteral("Feed %1 & co").arg(n));
    EXPECT_EQ(text(sectionTitles(2)), text(topLevel));
    expectTableFollowsGroup("first sync");

    // The sort ids concatenated in display order must equal the ordering stored once the tag list
    // arrived.
    QString sortIds;
    for (const GRTag *each : list->subscriptionsGroup()->elements())
        sortIds += each->sortid();
    EXPECT_EQ(orderingsAfter.value(GRAccount::SubscriptionList), QString()) << "nothing stored before the tags";
    EXPECT_EQ(orderingsAfter.value(GRAccount::TagList), sortIds);
    // firstSortTag is off once that ordering is stored.
    EXPECT_FALSE(account->firstSortTag());

    // The stored order, once changed by the user, outlives the next lists.
    GRTag *travel = tag(reader->labelId("Travel"));
    // Puts Travel just before Cooking: in the expected list, Travel moves to index 1 and Cooking
    // shifts to 2.
    account->insertSortIdForTag(travel, tag(reader->labelId("Cooking")), nullptr);
    list->updateTableView();
    // Another list request follows; the user's order must survive it.
    account->requestRecommendTagList();
    ASSERT_TRUE(waitForSyncEnd());
    topLevel.move(topLevel.indexOf("Travel"), 1);
    EXPECT_EQ(text(sectionTitles(2)), text(topLevel));

    // A separator marks where the folders end and the top-level feeds begin.
    const int firstFeed = rowOf(tag(seed->feedId(0)));
    // Checks the row before, at and after the first top-level feed; only that feed's row carries
    // the separator.
    for (int row : {firstFeed - 1, firstFeed, firstFeed + 1})
        EXPECT_EQ(cellAt(2, row)->needShowSeparate(), row == firstFeed) << row;
}

TEST_F(GRiPadTaglistControllerTest, TheHeaderButtonsShowOneGroupAtATimeAndEditOnlySubscriptions)
{
    // An item list is opened first so that each group switch can be seen to close it.
    tapRow(rowOf(tag(seed->feedId(1))));
    ASSERT_NE(itemList(), nullptr);
    // Editing is on before the switches; the loop checks that each switch leaves editing.
    tapButton(header()->editButton());
    ASSERT_TRUE(list->tableView()->isEditing());
    EXPECT_EQ(header()->editButton()->currentTitle(), "Done");

    QStringList home;
    for (GRTag *state : {account->stateAllItems(), account->stateKeptUnread(), account->stateStarred(),
                         account->stateShared(), account->stateNotes(), account->stateComments(),
                         account->stateRecommendedItems()}) {
        // States the account lacks are skipped, so Home lists only the ones present.
        if (state)
            home.append(state->title());
    }
    // The node, then the people followed in their order.
    QStringList people{account->statePeopleYouFollow()->title()};
    for (const GRTag *person : GRTaglistArrangement(account).arrangedFriends())
        people.append(person->title());
    // One row for the node plus one per followed person.
    ASSERT_EQ(people.size(), 1 + seed->followedPeople().size());
    struct Case {
        const char *what;
        ui::Button *button;
        int group;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"Home", header()->statesButton(), GRGroup::Home, home},
        {"People you follow", header()->sharingButton(), GRGroup::PeopleYouFollow, people},
        {"Subscriptions", header()->tagsButton(), GRGroup::Subscriptions, sectionTitles(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tapButton(c.button);
        EXPECT_EQ(GRConfiguration::sharedInstance()->showingGroup(), c.group);
        EXPECT_EQ(split->itemListVC(), nullptr);
        const int section = GRiPadTaglistController::sectionForGroup(c.group);
        EXPECT_EQ(text(sectionTitles(section)), text(c.rows));
        expectTableFollowsGroup(c.what);
        // Only the button of the group on show is disabled.
        for (ui::Button *button : {header()->statesButton(), header()->sharingButton(), header()->tagsButton()})
            EXPECT_EQ(button->isEnabled(), button != c.button);
        EXPECT_EQ(header()->markerView()->frame().x(), c.button->frame().x());

        const bool subscriptions = c.group == GRGroup::Subscriptions;
        ui::Button *edit = header()->editButton();
        EXPECT_FALSE(list->tableView()->isEditing());
        // Outside Subscriptions the edit button is hidden and disabled; in every group its title
        // is back to "Edit".
        EXPECT_EQ(edit->isViewHidden(), !subscriptions);
        EXPECT_EQ(edit->isEnabled(), subscriptions);
        EXPECT_FALSE(edit->isSelected());
        EXPECT_EQ(edit->currentTitle(), "Edit");
    }
}

TEST_F(GRiPadTaglistControllerTest, TheHeaderShadowFadesInWhenTheListScrollsAndOutAtItsTop)
{
    ui::ImageView *shadow = header()->shadowView();
    ui::Layer &layer = shadow->layer();
    EXPECT_EQ(shadow->alpha(), 0) << "none at the top";

    // The offset moves without animation, and the delegate method is then called by hand.
    list->tableView()->setContentOffset(QPointF(0, 60), false);
    list->scrollViewDidScroll(list->tableView());
    EXPECT_FALSE(shadow->isViewHidden());
    // The view's alpha jumps to 1 at once, while the layer's presentation opacity fades in over
    // time.
    EXPECT_EQ(shadow->alpha(), 1);
    driver.advance(0.1);
    EXPECT_NEAR(layer.presentationOpacity(), 0.5, 0.2) << "half way through its 0.2 s fade";
    driver.advance(0.15);
    EXPECT_EQ(layer.presentationOpacity(), 1);

    list->tableView()->setContentOffset(QPointF(0, 0), false);
    // The fade out starts when dragging ends at offset 0.
    list->scrollViewDidEndDragging(list->tableView(), false);
    EXPECT_EQ(shadow->alpha(), 0);
    driver.advance(0.1);
    EXPECT_NEAR(layer.presentationOpacity(), 0.5, 0.2);
    // settle() finishes the fade out.
    settle();
    EXPECT_EQ(layer.presentationOpacity(), 0);
}

TEST_F(GRiPadTaglistControllerTest, ATappedRowOpensItsItemsExceptTheRecommendedSources)
{
    GRTag *feed = tag(seed->feedId(2));
    tapRow(rowOf(feed));
    ASSERT_NE(itemList(), nullptr);
    EXPECT_EQ(itemList()->anTag(), feed);
    EXPECT_EQ(list->currentTag(), feed);

    // Tapping the recommended sources row changes nothing: the item list and the selection stay on
    // the previous feed.
    tapRow(rowOf(account->stateRecommendedSources()));
    EXPECT_EQ(itemList()->anTag(), feed);
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath(2, rowOf(feed)));
}

TEST_F(GRiPadTaglistControllerTest, RowsAre45PointsHighInLandscapeAnd50InPortrait)
{
    const ui::IndexPath first(2, 0);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(first).height(), 45);
    window.rotate();
    settle();
    // In portrait the table reloads with 50-point rows, and the group must still line up with it.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(first).height(), 50);
    expectTableFollowsGroup("portrait");
}

TEST_F(GRiPadTaglistControllerTest, ARestoreSelectsTheSavedTagAndOpensItsItemsOrStopsAfterTheOffset)
{
    // settle() lets the list rebuild after News opens, so rowOf(feed) below counts the rows it
    // added.
    tag(reader->labelId("News"))->setIsExpand(true);
    settle();
    const QVariantMap listOffset{{"offsetX", 0.0}, {"offsetY", 90.0}};
    const QVariantMap readerRecord{{"id", ReaderAccountSeed::itemId(2, 0)}, {"offsetY", 12.0}};
    GRTag *feed = tag(seed->feedId(3));

    // The item list was on top when the position was saved.
    list->restorePostionWithIndexPathes({listOffset, QVariantMap{{"id", feed->id()}, {"offsetY", 300.0}}, readerRecord});
    settle();
    EXPECT_EQ(list->currentTag(), feed);
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath(2, rowOf(feed)));
    ASSERT_NE(itemList(), nullptr);
    EXPECT_EQ(itemList()->anTag(), feed);
    // The recording item list receives only the third record.
    EXPECT_EQ(static_cast<RecordingItemList *>(itemList())->restored, QVariantList{readerRecord});
    // The tag record's offsetY of 300 ends up in the action tracker entry keyed by the feed's id.
    EXPECT_EQ(GRActionTracker::sharedInstance().actionByName(feed->id())->contentOffsetY, 300);
}

TEST_F(GRiPadTaglistControllerTest, ARestoreWhoseSecondRecordIsNoTagStopsAfterTheListsOffset)
{
    tag(reader->labelId("News"))->setIsExpand(true);
    settle();
    // The reader was on top when the position was saved: its record names an item.
    list->restorePostionWithIndexPathes({QVariantMap{{"offsetX", 0.0}, {"offsetY", 90.0}},
                                         QVariantMap{{"id", ReaderAccountSeed::itemId(2, 0)}, {"offsetY", 12.0}}});
    settle();
    // Only the list's offset is applied: no row is selected and no item list opens.
    EXPECT_EQ(list->tableView()->contentOffset(), QPointF(0, 90));
    EXPECT_EQ(list->currentTag(), nullptr);
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().isValid());
    EXPECT_EQ(split->itemListVC(), nullptr);
}

using GRiPadTaglistSignedOutTest = TaglistScreenTest;

TEST_F(GRiPadTaglistSignedOutTest, WithoutAnAccountTheListHasNoRowsAndTapsFindNothing)
{
    // The status observer is removed and the list detached before the account is removed and the
    // pointer cleared.
    account->removeObserver(this, "status");
    list->setAccount(nullptr);
    testsupport::removeTestAccount(Email);
    account = nullptr;
    list->reloadTable();
    settle();

    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    // For each of the two groups, the test taps its header button and then a point in the body
    // where a row would be.
    for (ui::Button *button : {list->header()->statesButton(), list->header()->tagsButton()}) {
        SimulatedMouse(&window).tap(pointInList(button->frame().center()));
        SimulatedMouse(&window).tap(pointInList(QPointF(150, 100)));
        settle();
        EXPECT_EQ(list->tableView()->numberOfSections(), 0);
        EXPECT_EQ(split->itemListVC(), nullptr);
    }
}

} // namespace
