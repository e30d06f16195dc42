// Marking read from the item list against the fake service: the rows' unread strip, the
// mark-these row, the mark-all button with each answer of its question, and the kept-unread list,
// which keeps the items the user unmarked until the list leaves it.
#include "reading/list/ItemListScreenTest.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListMenuBar.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"

#include <QTest>

namespace {

class ItemListMarkingTest : public ItemListScreenTest {
protected:
    QList<GRItem *> unread() const
    {
        QList<GRItem *> found;
        for (GRItem *item : itemList()->items())
            if (!item->read())
                found << item;
        return found;
    }
    // The edits the service received to that path.
    int editsTo(const QString &path) const
    {
        int count = 0;
        for (const QVariantMap &edit : reader->edits())
            count += edit.value("path").toString().endsWith(path) ? 1 : 0;
        return count;
    }
    bool waitForEdits(const QString &path, int count)
    {
        return QTest::qWaitFor([&] { return editsTo(path) >= count; }, 10000);
    }
    void tapMarkAllButton()
    {
        ui::Button *button = itemList()->menuBar()->markAsReadButton();
        ASSERT_FALSE(button->isViewHidden());
        ASSERT_TRUE(button->isEnabled());
        tap(button->mapTo(&window, button->bounds().center().toPoint()));
    }
    // The row of the mark-these section, or an invalid path while it is not there.
    ui::IndexPath markTheseRow() const
    {
        const int section = int(itemList()->sections().days().size()) + 1;
        return table()->numberOfSections() > section ? ui::IndexPath(section, 0) : ui::IndexPath();
    }
};

} // namespace

TEST_F(ItemListMarkingTest, TheUnreadStripMarksAnUnreadItemReadAndLeavesAReadOneAlone)
{
    ASSERT_TRUE(open(feed(7)));
    const QList<GRItem *> before = unread();
    ASSERT_GE(before.size(), 2);
    GRItem *target = before.first();
    const ui::IndexPath path = itemList()->indexPathForItem(target);
    const int counted = feed(7)->unreadCount();

    // A touch just inside the strip marks the item read; the row stays and the dot goes.
    tap(pointOnRow(path.section, path.row, 62));
    EXPECT_TRUE(target->read());
    EXPECT_EQ(feed(7)->unreadCount(), counted - 1);
    EXPECT_TRUE(itemList()->indexPathForItem(target).isValid());
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid()) << "the strip does not pick the row";
    ASSERT_TRUE(waitForEdits("/edit-tag", 1));

    // Once more on the read item: nothing is queued. Just beside the strip the row is picked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return account->operations().isEmpty(); }, 10000));
    tap(pointOnRow(path.section, path.row, 62));
    EXPECT_TRUE(target->read());
    EXPECT_TRUE(account->operations().isEmpty());
    tap(pointOnRow(path.section, path.row, 63));
    EXPECT_EQ(table()->indexPathForSelectedRow(), path);
    EXPECT_EQ(shared->shown, QStringList{target->id()}) << "the reader gets the picked item";
    expectTableFollowsItems("after the strip");
}

TEST_F(ItemListMarkingTest, TheMarkTheseRowMarksTheListedItemsAndGoes)
{
    ASSERT_TRUE(open(feed(7)));
    ASSERT_FALSE(unread().isEmpty());
    const ui::IndexPath row = markTheseRow();
    ASSERT_TRUE(row.isValid());
    tap(pointOnRow(row.section, row.row, 200));
    EXPECT_TRUE(unread().isEmpty());
    EXPECT_FALSE(feed(7)->hasUnreadItems());
    EXPECT_FALSE(markTheseRow().isValid()) << "the row went with the last unread item";
    expectTableFollowsItems("after marking these read");
}

TEST_F(ItemListMarkingTest, TheMarkAllButtonAsksFirstAndEachAnswerDoesWhatItSays)
{
    ASSERT_TRUE(open(feed(7)));
    ASSERT_FALSE(unread().isEmpty());

    // "Cancel" changes nothing.
    tapMarkAllButton();
    ui::AlertView *sheet = alerts.top();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kind(), ui::AlertView::Kind::ActionSheet);
    EXPECT_EQ(sheet->buttonTitles(),
              (QStringList{"Mark All as Read", "Mark All as Read, Don't Ask Again", "Cancel"}));
    alerts.clickButton(sheet->cancelButtonIndex());
    EXPECT_FALSE(unread().isEmpty());
    EXPECT_EQ(editsTo("/mark-all-as-read"), 0);

    // "Mark All as Read" marks every item and drops the mark-these row.
    tapMarkAllButton();
    alerts.clickButton(0);
    EXPECT_TRUE(unread().isEmpty());
    EXPECT_EQ(feed(7)->unreadCount(), 0);
    EXPECT_FALSE(markTheseRow().isValid());
    ASSERT_TRUE(waitForEdits("/mark-all-as-read", 1));
    expectTableFollowsItems("after marking all read");

    // In another list, "don't ask again" marks all the same way and stops asking.
    ASSERT_TRUE(open(feed(8)));
    ASSERT_FALSE(unread().isEmpty());
    ASSERT_TRUE(markTheseRow().isValid());
    tapMarkAllButton();
    alerts.clickButton(1);
    EXPECT_FALSE(GRConfiguration::sharedInstance()->showMarkAllAsReadAlert());
    EXPECT_TRUE(unread().isEmpty());
    EXPECT_FALSE(markTheseRow().isValid());
    ASSERT_TRUE(waitForEdits("/mark-all-as-read", 2));
    expectTableFollowsItems("after don't ask again");

    ASSERT_TRUE(open(feed(9)));
    ASSERT_FALSE(unread().isEmpty());
    const int sheets = int(alerts.shown.size());
    tapMarkAllButton();
    EXPECT_EQ(alerts.shown.size(), sheets) << "no question any more";
    EXPECT_TRUE(unread().isEmpty());
    expectTableFollowsItems("marked without asking");
}

TEST_F(ItemListMarkingTest, TheKeptUnreadListKeepsWhatTheUserUnmarkedUntilItLeaves)
{
    // Some items kept unread are also the items of a feed fetched before.
    ASSERT_TRUE(open(feed(0)));
    GRTag *keptUnread = account->stateKeptUnread();
    ASSERT_NE(keptUnread, nullptr);
    ASSERT_TRUE(open(keptUnread));
    const QList<GRItem *> listed = itemList()->items();
    ASSERT_GE(listed.size(), 2);

    // One unmarked from its strip stays listed, held.
    GRItem *first = listed.first();
    const ui::IndexPath path = itemList()->indexPathForItem(first);
    tap(pointOnRow(path.section, path.row, 20));
    EXPECT_FALSE(first->keptUnread());
    EXPECT_TRUE(first->read());
    EXPECT_TRUE(itemList()->holdItems().contains(first));
    EXPECT_TRUE(itemList()->indexPathForItem(first).isValid());

    // Marking all: every item unmarked and still listed; recording the position changes nothing.
    GRConfiguration::sharedInstance()->setShowMarkAllAsReadAlert(false);
    tapMarkAllButton();
    for (GRItem *item : listed) {
        EXPECT_FALSE(item->keptUnread()) << item->id().toStdString();
        EXPECT_TRUE(itemList()->holdItems().contains(item));
    }
    EXPECT_EQ(itemList()->items(), listed);
    const QVariantMap record = itemList()->positionID();
    EXPECT_EQ(record.value("id").toString(), keptUnread->id());
    EXPECT_EQ(itemList()->holdItems().size(), listed.size());
    EXPECT_EQ(keptUnread->items().size(), listed.size());
    expectTableFollowsItems("all unmarked, all held");

    // Leaving the list lets them go from the kept-unread state; a feed keeps its own.
    QList<GRItem *> ofFeed;
    for (GRItem *item : listed)
        if (feed(0)->items().contains(item))
            ofFeed << item;
    ASSERT_FALSE(ofFeed.isEmpty());
    ASSERT_TRUE(open(feed(7)));
    EXPECT_TRUE(keptUnread->items().isEmpty());
    for (GRItem *item : ofFeed) {
        EXPECT_FALSE(item->isDeleted()) << item->id().toStdString();
        EXPECT_TRUE(feed(0)->items().contains(item));
    }
}

TEST_F(ItemListMarkingTest, AnotherListUnmarksAKeptUnreadItemWithoutHoldingIt)
{
    ASSERT_TRUE(open(feed(7)));
    GRItem *kept = nullptr;
    for (GRItem *item : itemList()->items())
        if (item->keptUnread())
            kept = item;
    ASSERT_NE(kept, nullptr) << "the seed keeps some items unread";
    const ui::IndexPath path = itemList()->indexPathForItem(kept);
    tap(pointOnRow(path.section, path.row, 20));
    EXPECT_FALSE(kept->keptUnread());
    EXPECT_TRUE(itemList()->holdItems().isEmpty());

    // Leaving the feed does not take the item from it.
    ASSERT_TRUE(open(feed(8)));
    EXPECT_TRUE(feed(7)->items().contains(kept));
    EXPECT_FALSE(kept->isDeleted());
}
