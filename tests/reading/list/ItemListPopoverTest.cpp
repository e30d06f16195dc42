// The item list's feed-info popover and what closes it: the info button again, a change of a
// folder's children, a turn of the screen (which also takes the mark-all question away).
#include "reading/list/ItemListScreenTest.h"

#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListMenuBar.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"

namespace {

class ItemListPopoverTest : public ItemListScreenTest {
protected:
    // The button must be visible. It is tapped at its centre, mapped into window coordinates, as a
    // user would tap it.
    void tapInfoButton()
    {
        ui::Button *button = itemList()->menuBar()->infoButton();
        ASSERT_FALSE(button->isViewHidden());
        tap(button->mapTo(&window, button->bounds().center().toPoint()));
    }
    // The popover, its navigation controller and that controller's first view controller are
    // followed in turn. The result is null if any of them is missing.
    GRiPadFeedInfoViewController *info() const
    {
        GRiPadPopoverController *popover = itemList()->storedPopoverController();
        auto *navigation = popover ? qobject_cast<ui::NavigationController *>(popover->contentViewController()) : nullptr;
        return navigation ? qobject_cast<GRiPadFeedInfoViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }
    bool popoverShown() const
    {
        // A stored popover controller alone does not count; it must also report that its popover
        // is visible.
        return itemList()->storedPopoverController() && itemList()->storedPopoverController()->isPopoverVisible();
    }
};

} // namespace

TEST_F(ItemListPopoverTest, TheInfoButtonOpensTheTagsInfoAndATapAgainClosesIt)
{
    ASSERT_TRUE(open(feed(7)));
    tapInfoButton();
    ASSERT_TRUE(popoverShown());
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->feed(), feed(7));
    EXPECT_EQ(info()->feedID(), feed(7)->id());
    EXPECT_EQ(info()->popControllerType(), GRiPadFeedInfoViewController::ItemList);
    // The info controller is bound to the opened feed by object and by id, is told it was opened
    // from the item list, and takes the popover's fixed info size.
    EXPECT_EQ(info()->contentSizeForViewInPopover(), GRItemListInfoPopover::kInfoSize);

    tapInfoButton();
    EXPECT_FALSE(popoverShown());
}

TEST_F(ItemListPopoverTest, AChangeOfChildrenOrATurnClosesThePopover)
{
    GRTag *folder = tag(reader->labelId("Tech"));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(open(folder));
    tapInfoButton();
    ASSERT_TRUE(popoverShown());

    // A record of another kind leaves it open; a child added closes it.
    account->setTagChangeInfo({{"changedKey", "children"}, {"changedType", 0}});
    settle();
    EXPECT_TRUE(popoverShown());
    account->setTagChangeInfo({{"changedKey", "children"}, {"changedType", 1}});
    settle();
    EXPECT_FALSE(popoverShown());

    // A turn closes the popover and the mark-all question.
    tapInfoButton();
    ASSERT_TRUE(popoverShown());
    // The mark-all button raises a question alert. The rotation must take that alert away along
    // with the popover.
    itemList()->clickedMarkAsReadButton(itemList()->menuBar()->markAsReadButton());
    ASSERT_NE(alerts.top(), nullptr);
    itemList()->willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation::Portrait, 0.3);
    settle();
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(alerts.top(), nullptr);
}

TEST_F(ItemListPopoverTest, ANewSortOrderFetchesTheTagAgain)
{
    ASSERT_TRUE(open(feed(7)));
    const QStringList before = listedIds();
    // The sort type is changed on the tag first, then the popover's delegate call reports it. That
    // call starts a newest refresh, and after it the listed ids differ from before.
    feed(7)->setSortType(1);
    itemList()->infoPopover().controllerDidChangeSort(nullptr, 1);
    EXPECT_EQ(feed(7)->status(), GRTag::RefreshNewest);
    ASSERT_TRUE(waitForIdle(feed(7)));
    EXPECT_FALSE(listedIds().isEmpty());
    EXPECT_NE(listedIds(), before) << "the oldest items first";
    expectTableFollowsItems("after the new order");
}
