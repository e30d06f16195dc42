// The "Full Post" pane: the subscriptions by title with their full-text switches, one at a time or
// all at once, and the flags saved when the pane closes.
#include "SettingsTest.h"

#include "platform/store/Context.h"
#include "reader/model/GRFeed.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/fulltext/GRiPadFullTextSetViewController.h"

namespace {

class FullTextPaneTest : public SettingsTest {
protected:
    // Builds an Offline group holding one child pane row used for full text, opens it, and keeps
    // the pane in the guarded member. A layout pass is run first so the list's cells exist before
    // the test reads them. Returns null if the row opened something else.
    GRFullTextSettingFeedListVC *openPane()
    {
        GRiPadSettingsViewController *root = presentSettings(writeSettingsFile(
            "Offline", {spec::group("Offline"), spec::row("PSChildPaneSpecifier", "Full Text", {}, {{"UseFor", "FullText"}})}));
        selectRow(root, 0, 0);
        pane = qobject_cast<GRiPadFullTextSetViewController *>(topScreen());
        if (!pane)
            return nullptr;
        pane->fullTextVC()->tableView()->layoutIfNeeded();
        return pane->fullTextVC();
    }
    static QStringList titles(const GRFullTextSettingFeedListVC *list)
    {
        QStringList shown;
        for (const GRTag *subscription : list->subscriptions())
            shown << subscription->title();
        return shown;
    }
    // The row is scrolled into view and laid out first, since only visible rows have cells; the
    // switch is the cell's accessory view, and the result is null when no cell is made.
    static ui::Switch *switchAt(GRFullTextSettingFeedListVC *list, int row)
    {
        list->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::None, false);
        list->tableView()->layoutIfNeeded();
        ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, row});
        return cell ? qobject_cast<ui::Switch *>(cell->accessoryView()) : nullptr;
    }

    QPointer<GRiPadFullTextSetViewController> pane;
};

} // namespace

TEST_F(FullTextPaneTest, SubscriptionsAreListedByTitleIgnoringCase)
{
    makeFeed("http://c.example/rss", "cherry");
    makeFeed("http://a.example/rss", "apple");
    makeFeed("http://b.example/rss", "Banana");
    GRFullTextSettingFeedListVC *list = openPane();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pane->title(), "Full Post");
    // A plain code-point sort would put "Banana" before "apple"; the expected order shows that the
    // titles are compared without regard to case.
    EXPECT_EQ(titles(list), QStringList({"apple", "Banana", "cherry"}));
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Banana");
}

TEST_F(FullTextPaneTest, WithoutSubscriptionsTheButtonsShowAndChangeNothing)
{
    GRFullTextSettingFeedListVC *list = openPane();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    // The pane is made narrower than the sheet: its backdrop still covers all of it.
    const ui::View *backdrop = pane->view()->subviews().value(0);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->frame(), pane->view()->bounds());
    ASSERT_NE(list->turnAllOnButton(), nullptr);
    const qreal middle = list->tableView()->bounds().width() / 2;
    // Both buttons are 140 wide and 28 from the top: Turn all off spans middle−170 to middle−30
    // and Turn all on spans middle+30 to middle+170, leaving a 60-point gap centred in the table.
    EXPECT_EQ(list->turnAllOffButton()->frame(), QRectF(middle - 170, 28, 140, 43));
    EXPECT_EQ(list->turnAllOnButton()->frame(), QRectF(middle + 30, 28, 140, 43));
    EXPECT_EQ(list->turnAllOnButton()->currentTitle(), "Turn all on");
    list->turnAllOnButton()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(list->hasChanges());
}

TEST_F(FullTextPaneTest, OneSwitchChangesItsOwnAndTurnAllOnReachesRowsOffScreenAndIsSavedOnClosing)
{
    QList<GRFeed *> feeds;
    for (int i = 0; i < 30; ++i)
        feeds << makeFeed(QStringLiteral("http://f%1.example/rss").arg(i), QStringLiteral("Feed %1").arg(i, 2, 10, QChar('0')));
    GRFullTextSettingFeedListVC *list = openPane();
    ASSERT_NE(list, nullptr);

    ui::Switch *second = switchAt(list, 1);
    ASSERT_NE(second, nullptr);
    // The value-changed action is sent by hand after setOn, so the pane's handler runs as it would
    // for a tap and changes only feed 1.
    second->setOn(true);
    second->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_TRUE(feeds[1]->autoDownloadContent());
    EXPECT_FALSE(feeds[0]->autoDownloadContent());
    EXPECT_FALSE(feeds[2]->autoDownloadContent());

    // Scrolling back to the top leaves row 29 without a cell, so Turn all on has to set the flag
    // on subscriptions whose rows are not shown.
    switchAt(list, 0);
    ASSERT_EQ(list->tableView()->cellForRowAtIndexPath({0, 29}), nullptr) << "the last row is off screen";
    list->turnAllOnButton()->sendActions(ui::ControlEvent::TouchUpInside);
    for (GRFeed *feed : feeds)
        EXPECT_TRUE(feed->autoDownloadContent()) << feed->title().toStdString();
    EXPECT_TRUE(switchAt(list, 0)->isOn());
    EXPECT_TRUE(switchAt(list, 29)->isOn()) << "a row scrolled into view shows its subscription's flag";

    // Turning all off leaves unsaved changes in the store until the pane is popped, and closing
    // the pane saves them.
    list->turnAllOffButton()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(switchAt(list, 29)->isOn());
    EXPECT_TRUE(context->hasChanges());
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(context->hasChanges()) << "the pane saved the flags as it closed";
    EXPECT_FALSE(feeds[29]->autoDownloadContent());
}
