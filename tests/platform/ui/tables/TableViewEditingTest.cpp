/*
 * Editing-mode tests over a table of two sections with 8 and 3 rows. EditableRows extends
 * TableData with a list of row names that follows each reported move, a reorder grip on every
 * cell, and log entries for commits, moves, target proposals and the end of editing. EditingScene
 * rewires the scene's table to those rows and turns editing on before any test runs. The tests
 * cover the delete mark and its confirmation button, where the grip shows, dragging rows with and
 * without delegate redirects, reloads during and after a drag, and TableReorder's arithmetic on
 * its own.
 */
#include "TableFixture.h"

#include "platform/ui/tables/TableCellDeleteConfirmationButton.h"
#include "platform/ui/tables/TableCellEditingControl.h"
#include "platform/ui/tables/TableCellReorderControl.h"
#include "platform/ui/tables/TableReorder.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Rows with names that follow the moves the table reports, and a record of the editing calls.
class EditableRows : public TableData
{
public:
    EditableRows()
    {
        // These are still set, because the inherited numberOfSectionsInTableView reads rows.size()
        // to get 2 and the loop below sizes names from them.
        rows = {8, 3};
        for (int section = 0; section < 2; ++section) {
            QStringList list;
            for (int row = 0; row < rows[size_t(section)]; ++row)
                list << name(IndexPath(section, row));
            names.append(list);
        }
        // A cell shows the name held at its row, not its path. After 0.1 moves to 0.3, the cell at
        // row 3 reads "0.1".
        configureCell = [this](TableViewCell *cell, const IndexPath &path) {
            cell->textLabel()->setText(names[path.section][path.row]);
            // Every cell asks for the grip; the table still hides it when canMove refuses or
            // editing is off.
            cell->setShowsReorderControl(true);
        };
    }

    QList<QStringList> names;
    std::function<bool(const IndexPath &)> canMove = [](const IndexPath &) { return true; };
    std::function<IndexPath(const IndexPath &, const IndexPath &)> target;
    QString confirmationTitle;
    std::function<void()> onMove;
    QString lastTarget;

    // Counts come from names, so they stay correct after a move that changes a section's length.
    int numberOfRowsInSection(TableView *, int section) override { return int(names[section].size()); }
    bool canMoveRowAtIndexPath(TableView *, const IndexPath &path) override { return canMove(path); }
    void commitEditingStyle(TableView *, TableViewCellEditingStyle style, const IndexPath &path) override
    {
        events << QStringLiteral("commit %1 %2").arg(style == TableViewCellEditingStyle::Delete ? "delete" : "other",
                                                     names[path.section][path.row]);
    }
    void moveRowAtIndexPath(TableView *, const IndexPath &from, const IndexPath &to) override
    {
        events << "move " + name(from) + " to " + name(to);
        // takeAt runs first, so to.row indexes the list without the moved row. Moving 0.1 to 0.3
        // gives 0.0, 0.2, 0.3, 0.1, 0.4 and so on.
        names[to.section].insert(to.row, names[from.section].takeAt(from.row));
        // Runs after names is updated, so a reload started here already sees the new order.
        if (onMove)
            onMove();
    }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return confirmationTitle;
    }
    void didEndEditingRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events << "didEnd " + name(path);
    }
    IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView *, const IndexPath &from,
                                                       const IndexPath &proposed) override
    {
        // Asked at every move: the record keeps each new place once.
        const QString event = "target " + name(proposed);
        // Only back-to-back repeats are dropped; returning to an earlier place logs it again.
        if (lastTarget != event)
            events << event;
        lastTarget = event;
        return target ? target(from, proposed) : proposed;
    }
};

struct EditingScene : TableScene
{
    EditableRows &rows;

    // The base constructor first wires the table to its own TableData; the body then switches both
    // roles to these heap-allocated rows, which the destructor deletes.
    EditingScene() : TableScene(TableViewStyle::Plain, nullptr), rows(*new EditableRows)
    {
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        // Editing is on from the start, so cells are laid out with editing controls and grips.
        table->setEditing(true);
    }
    ~EditingScene() { delete &rows; }

    QPoint centreOf(View *view) const
    {
        return view->mapTo(&window, view->rect().center());
    }
    QStringList shownNames()
    {
        QStringList list;
        // The names come in visibleCells order, which the tests compare to row order.
        for (TableViewCell *cell : table->visibleCells())
            list << shown(cell);
        return list;
    }
};

} // namespace

TEST(TableViewEditing, TheDeleteMarkAsksForAConfirmationThatCommitsTheDeletion)
{
    EditingScene scene;
    // The delegate's title replaces the table's default "Delete" on the button.
    scene.rows.confirmationTitle = "Unsubscribe";
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell->editingControl());
    EXPECT_EQ(cell->contentView()->frame().left(), TableViewCell::kEditingIndent);
    EXPECT_EQ(cell->deleteConfirmationButton(), nullptr);

    scene.mouse.tap(scene.centreOf(cell->editingControl()));
    EXPECT_EQ(scene.table->indexPathForDeleteConfirmation(), IndexPath(0, 2));
    TableCellDeleteConfirmationButton *confirm = cell->deleteConfirmationButton();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Unsubscribe");
    EXPECT_TRUE(cell->editingControl()->isConfirming());
    EXPECT_EQ(cell->reorderControl(), nullptr) << "the confirmation takes the grip's place";
    EXPECT_EQ(confirm->frame().right(), 310);

    scene.mouse.tap(scene.centreOf(confirm));
    // The commit is logged before didEnd. commitEditingStyle removes nothing from names, so no row
    // update follows.
    EXPECT_EQ(scene.rows.events, (QStringList{"commit delete 0.2", "didEnd 0.2"}));
    EXPECT_FALSE(scene.table->indexPathForDeleteConfirmation().isValid());
    EXPECT_EQ(cell->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(cell->reorderControl());
}

TEST(TableViewEditing, AConfirmationGoesAwayWithoutDeletingWhenTheUserTurnsElsewhere)
{
    EditingScene scene;
    // Selection during editing is enabled so that the unselected row checked later proves the tap
    // went to dismissing the confirmation.
    scene.table->setAllowsSelectionDuringEditing(true);
    TableViewCell *first = scene.table->cellForRowAtIndexPath({0, 1});
    TableViewCell *second = scene.table->cellForRowAtIndexPath({0, 4});

    scene.mouse.tap(scene.centreOf(first->editingControl()));
    EXPECT_EQ(first->deleteConfirmationButton()->title(), "Delete") << "the table's own title by default";
    scene.mouse.tap(scene.centreOf(second->editingControl()));
    EXPECT_EQ(first->deleteConfirmationButton(), nullptr) << "one confirmation at a time";
    EXPECT_TRUE(second->deleteConfirmationButton());

    scene.mouse.tap(scene.centreOf(second->editingControl()));
    EXPECT_EQ(second->deleteConfirmationButton(), nullptr) << "the mark takes its own confirmation back";

    scene.mouse.tap(scene.centreOf(second->editingControl()));
    // A tap on another row while a confirmation is open.
    scene.mouse.tap(scene.over({0, 6}));
    EXPECT_EQ(second->deleteConfirmationButton(), nullptr);
    EXPECT_FALSE(scene.table->indexPathForSelectedRow().isValid()) << "the click only took the confirmation away";

    scene.mouse.tap(scene.centreOf(second->editingControl()));
    // Leaving editing takes away both the open confirmation and the delete mark, and still logs no
    // commit.
    scene.table->setEditing(false);
    EXPECT_EQ(second->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(second->editingControl(), nullptr);
    for (const QString &event : scene.rows.events)
        EXPECT_FALSE(event.startsWith("commit")) << event.toStdString();
}

TEST(TableViewEditing, RowsShowTheGripOnlyWhenTheyMayMoveAndTheTableEdits)
{
    EditingScene scene;
    scene.rows.canMove = [](const IndexPath &path) { return path.row != 0; };
    // The table is reloaded so the new canMove rule is asked for rows already on screen.
    scene.table->reloadData();
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 0})->reorderControl(), nullptr);
    TableViewCell *movable = scene.table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(movable->reorderControl());
    EXPECT_EQ(movable->reorderControl()->frame().right(), 320);
    // The grip sits at the cell's right edge, and the content view stops where the grip begins.
    EXPECT_EQ(movable->contentView()->frame().right(), 320 - TableCellReorderControl::kSize.width());

    scene.table->setEditing(false);
    EXPECT_EQ(movable->reorderControl(), nullptr);
}

TEST(TableViewEditing, DraggingTheGripMovesTheRowWhereItIsDropped)
{
    struct Case
    {
        const char *name;
        IndexPath from;
        int dy; // how far the grip is dragged
        QStringList events;
        QStringList order;
    };
    // A drag moves the row past about half a row. 2 × 44 down from row 1 lands at 3, and 3 × 44 up
    // from row 5 lands at 2. 15 points leaves row 3 where it was, so only its own place is
    // proposed and no move is reported.
    const Case cases[] = {
        {"down by two rows", {0, 1}, 2 * 44,
         {"target 0.1", "target 0.2", "target 0.3", "move 0.1 to 0.3"},
         {"0.0", "0.2", "0.3", "0.1", "0.4", "0.5", "0.6", "0.7"}},
        {"up by three rows", {0, 5}, -3 * 44,
         {"target 0.5", "target 0.4", "target 0.3", "target 0.2", "move 0.5 to 0.2"},
         {"0.0", "0.1", "0.5", "0.2", "0.3", "0.4", "0.6", "0.7"}},
        {"a little: back where it was", {0, 3}, 15, {"target 0.3"},
         {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
    };
    for (const Case &c : cases) {
        EditingScene scene;
        TableViewCell *cell = scene.table->cellForRowAtIndexPath(c.from);
        const QPoint grip = scene.centreOf(cell->reorderControl());
        // The drag is split into 12 mouse moves, so the delegate is asked at each place the row
        // passes.
        scene.mouse.drag(grip, grip + QPoint(0, c.dy), 12);
        // The drop animation is settled before the frames and names are compared.
        scene.driver.settle();
        EXPECT_EQ(scene.rows.events, c.events) << c.name;
        EXPECT_EQ(scene.rows.names[0], c.order) << c.name;
        EXPECT_EQ(scene.shownNames().mid(0, 8), c.order) << c.name << ": the rows on screen follow";
        // Each visible cell is back on its row's rect, with no offset left over from the drag.
        for (TableViewCell *shownCell : scene.table->visibleCells())
            EXPECT_EQ(shownCell->frame(), scene.table->rectForRowAtIndexPath(scene.table->indexPathForCell(shownCell)))
                << c.name;
        EXPECT_FALSE(scene.table->indexPathForReorderingRow().isValid());
    }
}

TEST(TableViewEditing, TheOtherRowsMakeRoomWhileTheDraggedRowFollowsTheMouse)
{
    EditingScene scene;
    TableViewCell *dragged = scene.table->cellForRowAtIndexPath({0, 1});
    QList<QRectF> frames;
    QObject::connect(dragged, &TableViewCell::frameChanged, dragged,
                     [&](TableViewCell *cell) { frames << cell->frame(); });
    const QPoint grip = scene.centreOf(dragged->reorderControl());
    // Pressing the grip starts the reorder straight away, before any move.
    scene.mouse.press(grip);
    EXPECT_EQ(scene.table->indexPathForReorderingRow(), IndexPath(0, 1));
    scene.mouse.moveTo(grip + QPoint(0, 30));
    scene.mouse.moveTo(grip + QPoint(0, 100));
    scene.driver.settle();
    // At least one frame change per mouse move is expected.
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames.last(), QRectF(0, 44 + 100, 320, 44)) << "the row keeps its place under the mouse";
    EXPECT_EQ(scene.table->reorderingCell(), dragged);
    // Rows 2 and 3 moved up into the gap; row 4 stays.
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 2})->frame().top(), 44);
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 3})->frame().top(), 88);
    // The dragged row's top is at 144 (44 + 100), so its centre is at 166, inside row 3's slot at
    // 132–176. That makes row 3 the destination, so rows 2 and 3 shift up 44 and row 4 keeps its
    // place.
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 4})->frame().top(), 176);
    scene.mouse.release();
    scene.driver.settle();
    // On release the row settles into row 3's rect at 132.
    EXPECT_EQ(dragged->frame(), QRectF(0, 132, 320, 44));
}

TEST(TableViewEditing, TheDelegateRedirectsTheLandingPlace)
{
    EditingScene scene;
    // Nothing may land in the second section, nor above row 2.
    scene.rows.target = [](const IndexPath &, const IndexPath &proposed) {
        // Anything proposed in section 1 is sent to the last row of section 0.
        if (proposed.section == 1)
            return IndexPath(0, 7);
        // Rows 0 and 1 are refused: a proposal of row 0 or 1 becomes 2.
        return IndexPath(0, std::max(proposed.row, 2));
    };
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 4});
    QPoint grip = scene.centreOf(cell->reorderControl());
    // Four rows up from 4 proposes 0, which the delegate clamps to 2.
    scene.mouse.drag(grip, grip + QPoint(0, -4 * 44), 8);
    scene.driver.settle();
    EXPECT_EQ(scene.rows.events.last(), "move 0.4 to 0.2");

    scene.rows.events.clear();
    // The cell is looked up again, since the first move changed which row each cell holds.
    cell = scene.table->cellForRowAtIndexPath({0, 6});
    grip = scene.centreOf(cell->reorderControl());
    scene.mouse.drag(grip, grip + QPoint(0, 4 * 44), 8);
    scene.driver.settle();
    // Four rows down from 6 crosses past row 7 into section 1, and the delegate redirects it to
    // 0.7, so section 1 keeps its 3 names.
    EXPECT_EQ(scene.rows.events.last(), "move 0.6 to 0.7");
    EXPECT_EQ(scene.rows.names[1].size(), 3);
}

TEST(TableViewEditing, AReloadDuringADragDropsItWithoutAMove)
{
    EditingScene scene;
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 1});
    const QPoint grip = scene.centreOf(cell->reorderControl());
    scene.mouse.press(grip);
    scene.mouse.moveTo(grip + QPoint(0, 90));
    // A reload mid-drag ends the reorder at once; the later moves and the release must not produce
    // a move.
    scene.table->reloadData();
    EXPECT_FALSE(scene.table->indexPathForReorderingRow().isValid());
    scene.mouse.moveTo(grip + QPoint(0, 120));
    scene.mouse.release();
    scene.driver.settle();
    for (const QString &event : scene.rows.events)
        EXPECT_FALSE(event.startsWith("move")) << event.toStdString();
    // With no move made, the names stay in their original order and the screen matches them.
    EXPECT_EQ(scene.shownNames().mid(0, 8), scene.rows.names[0]);
}

TEST(TableViewEditing, AMoveThatReloadsTheTableLeavesTheReloadedRows)
{
    EditingScene scene;
    // The reload runs inside moveRowAtIndexPath, after names has already changed.
    scene.rows.onMove = [&] { scene.table->reloadData(); };
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 0});
    const QPoint grip = scene.centreOf(cell->reorderControl());
    scene.mouse.drag(grip, grip + QPoint(0, 44), 4);
    scene.driver.settle();
    EXPECT_EQ(scene.rows.events.last(), "move 0.0 to 0.1");
    // The rows on screen come from that reload: 0.0 now sits at row 1.
    EXPECT_EQ(scene.shownNames().mid(0, 3), (QStringList{"0.1", "0.0", "0.2"}));
}

TEST(TableReorder, RowsMakeRoomAndTakeTheirNewPlaces)
{
    TableReorder reorder;
    // Row 0.2, 40 points tall, is the source; the third argument does not affect any value checked
    // here.
    reorder.begin({0, 2}, 40, 10);
    reorder.setDestination({0, 5});
    EXPECT_EQ(reorder.displacement({0, 1}), 0);
    // Rows after the source up to the destination move up by the row's 40 points; rows before the
    // source or past the destination stay.
    EXPECT_EQ(reorder.displacement({0, 3}), -40);
    EXPECT_EQ(reorder.displacement({0, 5}), -40);
    EXPECT_EQ(reorder.displacement({0, 6}), 0);
    EXPECT_EQ(reorder.displacement({1, 0}), 0);
    // With the destination in the next section, section 0's rows after the source still close the
    // gap.
    reorder.setDestination({1, 1});
    EXPECT_EQ(reorder.displacement({1, 0}), -40) << "the rows after the source close its gap";
    EXPECT_EQ(reorder.displacement({1, 1}), 0) << "and open one where it lands";

    const struct
    {
        IndexPath path, from, to, moved;
    } moves[] = {
        {{0, 2}, {0, 2}, {0, 5}, {0, 5}}, {{0, 3}, {0, 2}, {0, 5}, {0, 2}}, {{0, 6}, {0, 2}, {0, 5}, {0, 6}},
        {{0, 1}, {0, 4}, {0, 1}, {0, 2}}, {{1, 0}, {0, 4}, {1, 0}, {1, 1}}, {{0, 5}, {0, 4}, {1, 0}, {0, 4}},
    };
    // movedPath gives where a row ends up after the move. With 0.2→0.5, row 0.3 moves up to 0.2.
    // With 0.4→0.1, row 0.1 moves down to 0.2. With 0.4→1.0, row 1.0 is pushed to 1.1 and 0.5
    // moves up to 0.4.
    for (const auto &m : moves)
        EXPECT_EQ(TableReorder::movedPath(m.path, m.from, m.to), m.moved) << m.path << " " << m.from << "→" << m.to;
}

TEST(TableViewEditing, AGroupedTableInsetsItsRows)
{
    TableScene scene(TableViewStyle::Grouped);
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 0});
    cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cell->frame().width(), 320);
    // The cell keeps the full 320 width, so the grouped inset is applied inside it: the content
    // starts at 10 and is 270 wide and 43 tall.
    EXPECT_EQ(cell->contentView()->frame(), QRectF(10, 0, 320 - 10 - 10 - 10 - 20, 43));
}
