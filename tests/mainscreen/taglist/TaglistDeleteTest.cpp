// Deleting rows of the Subscriptions group while the list edits: the confirmation each kind of
// row asks for and what its deletion sends to the service.
#include "TaglistEditingTest.h"

#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "platform/ui/tables/TableCellDeleteConfirmationButton.h"
#include "platform/ui/tables/TableCellEditingControl.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"

namespace {

// Adds helpers that tap a row's delete mark and then its confirmation button.
class TaglistDeleteTest : public TaglistEditingTest {
protected:
    // Taps the row's delete mark; answers the confirmation's title.
    QString askToDelete(const QString &title)
    {
        ui::TableView *table = list->tableView();
        const ui::IndexPath path(2, rowOf(title));
        // The row is scrolled into view without animation, then its cell is looked up.
        table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(path);
        // A row without a delete mark answers "no mark" instead of failing, so a test can assert
        // that a row cannot be deleted.
        if (!cell || !cell->editingControl())
            return QStringLiteral("no mark");
        tap(cell->editingControl()->mapTo(&window, cell->editingControl()->rect().center()));
        ui::TableCellDeleteConfirmationButton *confirm = cell->deleteConfirmationButton();
        return confirm ? confirm->title() : QStringLiteral("no confirmation");
    }
    void confirm()
    {
        ui::TableView *table = list->tableView();
        // The cell is found by the row now showing a confirmation, not by looking the title up
        // again.
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(table->indexPathForDeleteConfirmation());
        ASSERT_TRUE(cell && cell->deleteConfirmationButton());
        tap(cell->deleteConfirmationButton()->mapTo(&window, cell->deleteConfirmationButton()->rect().center()));
    }
};

} // namespace

TEST_F(TaglistDeleteTest, AFeedIsUnsubscribedAndAFolderDeleted)
{
    openFolders({"Alpha"});
    setEditing(true);
    EXPECT_EQ(askToDelete("T1"), "Unsubscribe");
    confirm();
    // A feed row is deleted by unsubscribing its stream.
    EXPECT_EQ(edits(1), QStringList{"unsubscribe feed/http://t1.example/rss"});
    EXPECT_EQ(titled("T1"), nullptr);
    EXPECT_EQ(rowOf("T1"), GRGroup::NotFound);
    expectTableFollowsGroup("unsubscribed");

    EXPECT_EQ(askToDelete("Alpha"), "Delete Folder");
    confirm();
    // The folder's edit is the second one to arrive; the helper has already rewritten its user
    // label prefix to "label/".
    EXPECT_EQ(edits(2).last(), "disable-tags label/Alpha");
    EXPECT_EQ(titled("Alpha"), nullptr);
    EXPECT_EQ(subscriptionRows(), rebuiltSubscriptionRows());
    expectTableFollowsGroup("folder deleted");
}

TEST_F(TaglistDeleteTest, ARecommendedFeedGoesLocallyAndTheirNodeCannotGo)
{
    openFolders({"Recommended sources"});
    setEditing(true);
    // The recommended sources node has no delete mark at all.
    EXPECT_EQ(askToDelete("Recommended sources"), "no mark");
    EXPECT_EQ(askToDelete("R1"), "Delete") << "the table's own title";
    confirm();
    EXPECT_EQ(titled("R1"), nullptr);
    // A recommended feed goes only from the account: no operation is queued and no edit reaches
    // the service.
    EXPECT_TRUE(account->operations().isEmpty());
    EXPECT_TRUE(edits().isEmpty()) << "nothing goes to the service";
    expectTableFollowsGroup("recommended feed deleted");
}

TEST_F(TaglistDeleteTest, DeletingTheOpenFeedClosesItsItemListFirst)
{
    tapRow(rowOf("T2"));
    ASSERT_TRUE(itemList());
    EXPECT_EQ(itemList()->anTag(), titled("T2"));
    setEditing(true);
    // Turning on editing with the header button closes the open item list.
    EXPECT_EQ(split->itemListVC(), nullptr) << "editing begins without an item list";

    // The list edits while an item list is open, as when editing began from elsewhere.
    setEditing(false);
    tapRow(rowOf("T2"));
    ASSERT_TRUE(itemList());
    // Editing is switched on at the table itself, bypassing the header button, so the item list
    // stays open.
    list->tableView()->setEditing(true, false);
    EXPECT_EQ(askToDelete("T2"), "Unsubscribe");
    confirm();
    // Confirming the deletion closes the item list and clears the current tag.
    EXPECT_EQ(split->itemListVC(), nullptr);
    EXPECT_EQ(list->currentTag(), nullptr);
}

