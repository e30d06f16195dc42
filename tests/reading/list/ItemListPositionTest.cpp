// The item list's position record and its restore at launch, through the subscription list.
#include "reading/list/ItemListScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"

namespace {

// Builds the position records the application would store at quit, so the tests can check the item
// list's own record and the restore that goes down through the lists and the reader.
class ItemListPositionTest : public ItemListScreenTest {
protected:
    // The records the application stored: the subscription list's, the item list's, the reader's.
    QVariantList records(GRTag *listed, const QString &itemId) const
    {
        // The order matters: subscription list, then item list, then reader. Each level keeps its
        // own record and hands the rest on, so the reader gets only the third map.
        return {QVariantMap{{"offsetX", 0.0}, {"offsetY", 0.0}},
                QVariantMap{{"id", listed->id()}, {"offsetX", 0.0}, {"offsetY", 500.0}},
                QVariantMap{{"id", itemId}, {"offsetY", 120.0}}};
    }
};

} // namespace

TEST_F(ItemListPositionTest, TheRecordNamesTheTagAndWhereTheListIsScrolled)
{
    ASSERT_TRUE(open(feed(7)));
    // The record reports the table's content offset as it stands, here 0 across and 300 down.
    table()->setContentOffset(QPointF(0, 300));
    const QVariantMap record = itemList()->positionID();
    EXPECT_EQ(record.value("id").toString(), feed(7)->id());
    EXPECT_EQ(record.value("offsetX").toDouble(), 0.0);
    EXPECT_EQ(record.value("offsetY").toDouble(), 300.0);
}

TEST_F(ItemListPositionTest, RestoringReopensTheReadersItemInItsListWithTheReaderInFront)
{
    ASSERT_TRUE(open(feed(7)));
    GRItem *item = feed(7)->getItemById(ReaderAccountSeed::itemId(7, 3));
    ASSERT_NE(item, nullptr);
    // As at the next launch: no item list, the subscription list restores the feed's list, which
    // restores the reader's item.
    itemList()->setAnTag(nullptr);
    split->removeVC(itemList(), false);
    ASSERT_EQ(itemList(), nullptr);
    shared->shown.clear();
    const QVariantList stored = records(feed(7), item->id());
    // The whole list of records goes to the subscription list. It reopens the feed named by the
    // second record, and the list waits for that feed's fetch to finish.
    tagList->restorePostionWithIndexPathes(stored);
    ASSERT_TRUE(waitForIdle(feed(7)));

    EXPECT_EQ(itemList()->anTag(), feed(7));
    EXPECT_EQ(feed(7)->usingItem(), item);
    EXPECT_EQ(shared->shown, QStringList{item->id()});
    // The reader receives stored.mid(2), the records from its own on. The selected row, the list's
    // current item and the reader in front all point to the same item.
    EXPECT_EQ(shared->restored, stored.mid(2)) << "the reader gets the records from its own on";
    EXPECT_TRUE(split->readerForward());
    EXPECT_EQ(table()->indexPathForSelectedRow(), itemList()->indexPathForItem(item));
    EXPECT_EQ(itemList()->currentSelectedItem(), item);
    expectTableFollowsItems("restored");
}

TEST_F(ItemListPositionTest, AnItemTheListDoesNotShowIsListedForTheRestoreAndAGoneOneChangesNothing)
{
    ASSERT_TRUE(open(feed(7)));
    GRItem *read = nullptr;
    for (GRItem *item : itemList()->items())
        if (item->read())
            read = item;
    ASSERT_NE(read, nullptr);
    // In show-new mode a read item leaves the sections. This is asserted first so the restore
    // below must insert it.
    GRConfiguration::sharedInstance()->setShowNewItems(true);
    itemList()->updateTableView();
    ASSERT_FALSE(itemList()->sections().contains(read));

    // Restoring a hidden item adds it back to the sections, selects it and shows it in the reader.
    itemList()->restorePostionWithIndexPathes({QVariantMap{{"id", read->id()}}});
    EXPECT_TRUE(itemList()->sections().contains(read));
    EXPECT_EQ(itemList()->currentSelectedItem(), read);
    EXPECT_EQ(shared->shown, QStringList{read->id()});
    expectTableFollowsItems("the read item restored in show-new mode");

    shared->shown.clear();
    // An id the tag does not hold, and an empty record list, show nothing and keep the current
    // selection.
    itemList()->restorePostionWithIndexPathes({QVariantMap{{"id", "tag:google.com,2005:reader/item/gone"}}});
    itemList()->restorePostionWithIndexPathes({});
    EXPECT_TRUE(shared->shown.isEmpty());
    EXPECT_EQ(itemList()->currentSelectedItem(), read);
}
