// Moving rows of the Subscriptions group: each kind of drop as a case, with the order strings
// and folders it leaves in the account, what it sends to the service and the rows that follow.
#include "TaglistEditingTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "platform/ui/tables/TableCellReorderControl.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"

namespace {

// One drop and its expected outcome. An empty edit list means nothing may reach the service, and
// each folder listed maps to its feed order after the drop.
struct MoveCase {
    const char *name;
    QStringList open;     // folders opened first
    const char *dragged;  // by title
    int to;               // the row it is dropped on
    QStringList rows;     // the Subscriptions rows after
    QStringList root;     // the top-level order after
    QMap<QString, QStringList> folders;
    QStringList edits;
};

// Lets gtest name a failing case by its description.
std::ostream &operator<<(std::ostream &out, const MoveCase &c)
{
    return out << c.name;
}

// The streams used to build the expected edit lines.
const QString A1 = "feed/http://a1.example/rss", B1 = "feed/http://b1.example/rss",
              T1 = "feed/http://t1.example/rss";
// The unchanged top-level order, which most cases expect.
const QStringList Root = {"Recommended sources", "Alpha", "Beta", "Gamma", "T1", "T2"};

// Row numbers count the Subscriptions rows with the opened folders' feeds included. With Alpha and
// Beta open, the rows are Recommended 0, Alpha 1, A1 2, A2 3, Beta 4, B1 5, Gamma 6, so A1 dropped
// on row 5 lands after B1. Moving between folders sends an r edit and then an a edit; leaving a
// folder sends only r; entering one from the top level sends only a.
const MoveCase moveCases[] = {
    // Out of a folder.
    {"a feed to the first row, the recommended sources: undone", {"Alpha"}, "A2", 0,
     {"Recommended sources", "Alpha", "  A1", "  A2", "Beta", "Gamma", "T1", "T2"}, Root, {{"Alpha", {"A1", "A2"}}},
     {}},
    {"down among another folder's feeds: filed there", {"Alpha", "Beta"}, "A1", 5,
     {"Recommended sources", "Alpha", "  A2", "Beta", "  B1", "  A1", "Gamma", "T1", "T2"}, Root,
     {{"Beta", {"B1", "A1"}}}, {"edit " + A1 + " r=label/Alpha", "edit " + A1 + " a=label/Beta"}},
    {"down onto an open folder: its first feed", {"Alpha", "Beta"}, "A1", 4,
     {"Recommended sources", "Alpha", "  A2", "Beta", "  A1", "  B1", "Gamma", "T1", "T2"}, Root,
     {{"Beta", {"A1", "B1"}}}, {"edit " + A1 + " r=label/Alpha", "edit " + A1 + " a=label/Beta"}},
    {"down among top-level rows: after the destination", {"Alpha"}, "A1", 5,
     {"Recommended sources", "Alpha", "  A2", "Beta", "Gamma", "A1", "T1", "T2"},
     {"Recommended sources", "Alpha", "Beta", "Gamma", "A1", "T1", "T2"}, {}, {"edit " + A1 + " r=label/Alpha"}},
    {"up within its folder", {"Alpha"}, "A2", 2,
     {"Recommended sources", "Alpha", "  A2", "  A1", "Beta", "Gamma", "T1", "T2"}, Root, {{"Alpha", {"A2", "A1"}}},
     {}},
    {"up to a top-level row under another folder's feeds: that folder's last feed", {"Alpha", "Beta"}, "B1", 4,
     {"Recommended sources", "Alpha", "  A1", "  A2", "  B1", "Beta", "Gamma", "T1", "T2"}, Root,
     {{"Alpha", {"A1", "A2", "B1"}}}, {"edit " + B1 + " r=label/Beta", "edit " + B1 + " a=label/Alpha"}},
    {"up to a top-level row under a top-level row: before it", {"Alpha"}, "A1", 1,
     {"Recommended sources", "A1", "Alpha", "  A2", "Beta", "Gamma", "T1", "T2"},
     {"Recommended sources", "A1", "Alpha", "Beta", "Gamma", "T1", "T2"}, {}, {"edit " + A1 + " r=label/Alpha"}},
    {"up under a recommended feed: undone", {"Recommended sources", "Alpha"}, "A1", 2,
     {"Recommended sources", "  R1", "Alpha", "  A1", "  A2", "Beta", "Gamma", "T1", "T2"}, Root,
     {{"Alpha", {"A1", "A2"}}}, {}},
    // From the top level.
    {"a feed up among a folder's feeds below a feed: that folder's last feed", {"Alpha"}, "T1", 3,
     {"Recommended sources", "Alpha", "  A1", "  A2", "  T1", "Beta", "Gamma", "T2"}, Root,
     {{"Alpha", {"A1", "A2", "T1"}}}, {"edit " + T1 + " a=label/Alpha"}},
    {"a feed up to a folder's first feed: before it", {"Alpha"}, "T1", 2,
     {"Recommended sources", "Alpha", "  T1", "  A1", "  A2", "Beta", "Gamma", "T2"}, Root,
     {{"Alpha", {"T1", "A1", "A2"}}}, {"edit " + T1 + " a=label/Alpha"}},
    {"a feed onto an open folder: its first feed", {"Alpha"}, "T1", 1,
     {"Recommended sources", "Alpha", "  T1", "  A1", "  A2", "Beta", "Gamma", "T2"}, Root,
     {{"Alpha", {"T1", "A1", "A2"}}}, {"edit " + T1 + " a=label/Alpha"}},
    {"a folder down into another's feeds: after that folder", {"Beta"}, "Alpha", 3,
     {"Recommended sources", "Beta", "  B1", "Alpha", "Gamma", "T1", "T2"},
     {"Recommended sources", "Beta", "Alpha", "Gamma", "T1", "T2"}, {}, {}},
    {"a folder up into another's feeds: left where it was", {"Alpha"}, "Gamma", 3,
     {"Recommended sources", "Alpha", "  A1", "  A2", "Beta", "Gamma", "T1", "T2"}, Root, {}, {}},
    {"a folder down among top-level rows", {}, "Alpha", 3,
     {"Recommended sources", "Beta", "Gamma", "Alpha", "T1", "T2"},
     {"Recommended sources", "Beta", "Gamma", "Alpha", "T1", "T2"}, {}, {}},
    {"a feed up among top-level rows", {}, "T2", 1, {"Recommended sources", "T2", "Alpha", "Beta", "Gamma", "T1"},
     {"Recommended sources", "T2", "Alpha", "Beta", "Gamma", "T1"}, {}, {}},
    {"onto the recommended sources: undone", {}, "T2", 0, Root, Root, {}, {}},
};

class TaglistMoveCases : public TaglistEditingTest, public ::testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(TaglistMoveCases, TheDropRewritesTheOrderAndTheFolders)
{
    const MoveCase &c = GetParam();
    openFolders(c.open);
    setEditing(true);
    const int from = rowOf(c.dragged);
    ASSERT_GE(from, 0);
    // Calls the data-source move directly, with no drag; the drag tests below cover real gestures.
    list->moveRowAtIndexPath(list->tableView(), ui::IndexPath(2, from), ui::IndexPath(2, c.to));
    EXPECT_EQ(subscriptionRows(), c.rows);
    EXPECT_EQ(rootOrder(), c.root);
    for (auto it = c.folders.cbegin(); it != c.folders.cend(); ++it)
        EXPECT_EQ(folderOrder(it.key()), it.value()) << "folder " << it.key().toStdString();
    // Waits until the expected number of edits has arrived, then compares the whole list, so an
    // extra edit fails too.
    EXPECT_EQ(edits(int(c.edits.size())), c.edits);
    // With no edits expected, no operation may be pending either.
    EXPECT_TRUE(account->operations().isEmpty() || !c.edits.isEmpty()) << "nothing more is on its way";
    expectTableFollowsGroup(c.name);
}

INSTANTIATE_TEST_SUITE_P(Moves, TaglistMoveCases, ::testing::ValuesIn(moveCases));

namespace {

class TaglistDragTest : public TaglistEditingTest {
protected:
    // Drags a row by its grip so that its top comes `dy` points lower, and drops it.
    void drag(const QString &title, int dy)
    {
        ui::TableView *table = list->tableView();
        const ui::IndexPath path(2, rowOf(title));
        table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell && cell->reorderControl()) << title.toStdString();
        const QPoint grip = cell->reorderControl()->mapTo(&window, cell->reorderControl()->rect().center());
        SimulatedMouse mouse(&window);
        mouse.press(grip);
        for (int step = 1; step <= 10; ++step)
            mouse.moveTo(grip + QPoint(0, dy * step / 10));
        marked = list->moves().proposedRelativedCell() ? list->moves().proposedRelativedCell()->aTag() : nullptr;
        mouse.release();
        settle();
    }
    GRTag *marked = nullptr;
};

} // namespace

TEST_F(TaglistDragTest, AFeedDroppedOnAFolderRowBecomesItsFirstFeed)
{
    openFolders({"Alpha", "Beta"});
    setEditing(true);
    ui::TableView *table = list->tableView();
    // The height of the first row stands for every row.
    const qreal rowHeight = table->rectForRowAtIndexPath({2, 0}).height();

    // From the top level onto Beta: the row's top within half a row of Beta's top.
    drag("T1", int((rowOf("Beta") - rowOf("T1")) * rowHeight + rowHeight / 3));
    EXPECT_EQ(marked, titled("Beta")) << "Beta was marked while T1 hovered over it";
    EXPECT_EQ(list->moves().proposedRelativedCell(), nullptr);
    EXPECT_EQ(subscriptionRows(),
              (QStringList{"Recommended sources", "Alpha", "  A1", "  A2", "Beta", "  T1", "  B1", "Gamma", "T2"}));
    EXPECT_EQ(folderOrder("Beta"), (QStringList{"T1", "B1"}));
    EXPECT_EQ(edits(1), QStringList{"edit feed/http://t1.example/rss a=label/Beta"});
    expectTableFollowsGroup("from the top level");

    // Out of Alpha onto Gamma, which is below: the row's top just past Gamma's top.
    drag("A1", int((rowOf("Gamma") - rowOf("A1")) * rowHeight + rowHeight / 3));
    EXPECT_EQ(marked, titled("Gamma"));
    EXPECT_EQ(folderOrder("Gamma"), (QStringList{"A1", "G1"}));
    // mid(1) drops the edit left by the first drag.
    EXPECT_EQ(edits(3).mid(1), (QStringList{"edit feed/http://a1.example/rss r=label/Alpha",
                                            "edit feed/http://a1.example/rss a=label/Gamma"}));
    EXPECT_FALSE(titled("A1")->parents().contains(titled("Alpha")));
    expectTableFollowsGroup("out of a folder");
}

TEST_F(TaglistDragTest, AFeedDraggedPastAFolderIsNotFiledThere)
{
    setEditing(true);
    const qreal rowHeight = list->tableView()->rectForRowAtIndexPath({2, 0}).height();
    // T2 goes up past Gamma to sit between Beta and Gamma: Gamma's top stays far from its top.
    drag("T2", int(-2.5 * rowHeight) + 4);
    EXPECT_EQ(marked, nullptr);
    EXPECT_EQ(subscriptionRows(), (QStringList{"Recommended sources", "Alpha", "Beta", "T2", "Gamma", "T1"}));
    EXPECT_TRUE(titled("T2")->parents().isEmpty());
}

TEST_F(TaglistEditingTest, OnlyTheCustomOrderLetsRowsMoveAndTheRecommendedEntriesNeverMove)
{
    openFolders({"Recommended sources"});
    setEditing(true);
    // The titles of the rows that show a reorder grip.
    const auto grips = [&] {
        QStringList movable;
        for (int row = 0; row < list->subscriptionsGroup()->elements().size(); ++row)
            if (cellAt(2, row)->reorderControl())
                movable << cellAt(2, row)->aTag()->title();
        return movable;
    };
    // Neither the recommended sources node nor R1 appears, though the node is open.
    EXPECT_EQ(grips(), (QStringList{"Alpha", "Beta", "Gamma", "T1", "T2"}));
    GRConfiguration::sharedInstance()->setFeedSortType(1);
    settle();
    // Editing is toggled off and on so that the rows rebuild their controls under sort type 1.
    setEditing(false);
    setEditing(true);
    EXPECT_TRUE(grips().isEmpty());
}
