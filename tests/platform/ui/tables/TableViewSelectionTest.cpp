/*
 * Checks how mouse presses, drags and releases on table rows become highlight, selection and
 * delegate callbacks. A press only highlights; a release selects, with willSelect before didSelect
 * and any deselect of the old row in between. The delegate's willSelect may refuse or redirect the
 * row. A drag, or a tap that stops a coasting list, selects nothing. Selection also depends on the
 * allow flags and editing mode, and survives cell reuse because it belongs to the row. Controls
 * inside a row keep their clicks. Each test reads the order of callbacks from scene.data.events.
 */
#include "TableFixture.h"

#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(TableViewSelection, AClickHighlightsOnPressAndSelectsOnRelease)
{
    TableScene scene;
    TableViewCell *second = scene.table->cellForRowAtIndexPath({0, 2});
    scene.mouse.press(scene.over({0, 2}));
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_FALSE(second->isSelected());
    // No delegate call happens on press; willSelect waits for the release.
    EXPECT_TRUE(scene.data.events.isEmpty());
    scene.mouse.release();
    EXPECT_FALSE(second->isHighlighted());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath(0, 2));
    EXPECT_EQ(scene.data.events, (QStringList{"willSelect 0.2", "didSelect 0.2"}));

    // A click on a label of the row is a click on the row.
    scene.data.events.clear();
    // The second argument to over aims the click further into the row. Hitting a label still
    // selects the row.
    scene.mouse.tap(scene.over({0, 4}, 20));
    // The new row is asked first, then the old one is deselected, and only then is the new one
    // reported selected.
    EXPECT_EQ(scene.data.events,
              (QStringList{"willSelect 0.4", "willDeselect 0.2", "didDeselect 0.2", "didSelect 0.4"}));
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(scene.table->cellForRowAtIndexPath({0, 4})->isSelected());
}

TEST(TableViewSelection, TheDelegateMayRefuseOrRedirectASelection)
{
    TableScene scene;
    // An invalid path refuses the selection; another path redirects it. Row 1 is refused and row 3
    // is redirected to row 5.
    scene.data.willSelect = [](const IndexPath &path) {
        if (path.row == 1)
            return IndexPath();
        if (path.row == 3)
            return IndexPath(0, 5);
        return path;
    };
    scene.mouse.tap(scene.over({0, 1}));
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath());
    EXPECT_FALSE(scene.table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    EXPECT_EQ(scene.data.events, QStringList{"willSelect 0.1"});

    scene.data.events.clear();
    scene.mouse.tap(scene.over({0, 3}));
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath(0, 5));
    // A redirected selection reports didSelect for the path the delegate returned, without asking
    // willSelect about that row.
    EXPECT_EQ(scene.data.events, (QStringList{"willSelect 0.3", "didSelect 0.5"}));
    EXPECT_FALSE(scene.table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_TRUE(scene.table->cellForRowAtIndexPath({0, 5})->isSelected());
}

TEST(TableViewSelection, DraggingScrollsInsteadOfSelecting)
{
    TableScene scene;
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 6});
    scene.mouse.press(scene.over({0, 6}));
    EXPECT_TRUE(cell->isHighlighted());
    // Moving 40 points turns the press into a scroll, and the cell loses its highlight before the
    // release.
    scene.mouse.moveTo(scene.over({0, 6}) - QPoint(0, 40));
    EXPECT_FALSE(cell->isHighlighted()) << "the drag took the touch";
    scene.mouse.moveTo(scene.over({0, 6}) - QPoint(0, 40), 300);
    scene.mouse.release();
    EXPECT_GT(scene.offset(), 0);
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath());
    EXPECT_TRUE(scene.data.events.isEmpty());

    // A click that catches the list while it coasts only stops it.
    scene.data.rows = {200};
    scene.table->reloadData();
    scene.mouse.drag(QPoint(160, 400), QPoint(160, 200), 5, 50);
    scene.driver.advance(0.1);
    ASSERT_TRUE(scene.table->isDecelerating());
    // The first tap only stops the deceleration. Only once the list is still does the second tap
    // select, producing willSelect and didSelect.
    scene.mouse.tap(QPoint(160, 240));
    EXPECT_FALSE(scene.table->isDecelerating());
    EXPECT_TRUE(scene.data.events.isEmpty());
    scene.mouse.tap(QPoint(160, 240));
    EXPECT_EQ(scene.data.events.size(), 2) << "the next click selects";
}

TEST(TableViewSelection, ClicksSelectOnlyWhereSelectionIsAllowed)
{
    struct Case
    {
        const char *name;
        bool allows;
        bool editing;
        bool duringEditing;
        bool selects;
    };
    // Fields are allows, editing, duringEditing, and whether a click should select. While editing,
    // a click selects only if selection during editing is also allowed.
    const Case cases[] = {
        {"plain", true, false, false, true},
        {"not allowed", false, false, false, false},
        {"editing", true, true, false, false},
        {"allowed while editing", true, true, true, true},
    };
    for (const Case &c : cases) {
        TableScene scene;
        scene.table->setAllowsSelection(c.allows);
        scene.table->setEditing(c.editing);
        scene.table->setAllowsSelectionDuringEditing(c.duringEditing);
        scene.mouse.press(scene.over({0, 2}));
        EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 2})->isHighlighted(), c.selects) << c.name;
        scene.mouse.release();
        EXPECT_EQ(scene.table->indexPathForSelectedRow().isValid(), c.selects) << c.name;
    }
}

TEST(TableViewSelection, SelectionFromCodeScrollsAsAskedAndDeselectsWithAFade)
{
    TableScene scene;
    scene.data.rows = {100};
    scene.table->reloadData();
    scene.table->selectRowAtIndexPath({0, 30}, false, TableViewScrollPosition::Middle);
    // Middle centres row 30: its centre at 30 * 44 + 22 = 1342, minus half the 480-point view,
    // gives 1102.
    EXPECT_EQ(scene.offset(), 30 * 44 + 22 - 240);
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 30});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_TRUE(scene.data.events.isEmpty()) << "code asks the delegate nothing";

    // The selection belongs to the row, not the cell: it comes back with the row.
    scene.table->setContentOffset(QPointF(0, 3000));
    for (TableViewCell *other : scene.table->visibleCells())
        EXPECT_FALSE(other->isSelected()) << "a reused cell comes back unselected";
    // Back at 1200, row 30 is in view again. Whichever cell it now has must show selected, and it
    // must be the only selected cell.
    scene.table->setContentOffset(QPointF(0, 1200));
    cell = scene.table->cellForRowAtIndexPath({0, 30});
    EXPECT_TRUE(cell->isSelected());
    for (TableViewCell *other : scene.table->visibleCells())
        EXPECT_EQ(other->isSelected(), other == cell);

    View *highlight = cell->selectedBackgroundView();
    ASSERT_TRUE(highlight);
    scene.table->deselectRowAtIndexPath({0, 30}, true);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath());
    // The deselect fade is still under way at 0.15 seconds, so the background's shown opacity lies
    // between its ends.
    scene.driver.advance(0.15);
    const qreal midway = highlight->layer().presentationOpacity();
    EXPECT_GT(midway, 0.1);
    EXPECT_LT(midway, 0.9);
    scene.driver.settle();
    EXPECT_FALSE(highlight->isVisible());

    scene.table->selectRowAtIndexPath({0, 31}, false, TableViewScrollPosition::None);
    scene.table->reloadData();
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath()) << "a reload drops the selection";
}

TEST(TableViewSelection, ControlsInARowKeepTheirClicks)
{
    TableScene scene;
    int pressed = 0;
    // configureCell runs again when a cell is reused or reconfigured. The findChild check keeps
    // one cell from gaining a second button.
    scene.data.configureCell = [&](TableViewCell *cell, const IndexPath &path) {
        cell->setAccessoryType(path.row == 1 ? TableViewCellAccessoryType::DetailDisclosureButton
                                             : TableViewCellAccessoryType::None);
        if (path.row == 2 && !cell->contentView()->findChild<Button *>()) {
            auto *button = new Button(QRectF(200, 5, 60, 34));
            button->addTarget(ControlEvent::TouchUpInside, &scene.window, [&](Control *) { ++pressed; });
            cell->contentView()->addSubview(button);
        }
    };
    scene.table->reloadData();
    // x 296 is 10 points in from the right edge plus 14 more, aiming at the detail disclosure
    // button. The tap reports an accessory event rather than a selection.
    scene.mouse.tap(scene.over({0, 1}, 320 - 10 - 14));
    EXPECT_EQ(scene.data.events, QStringList{"accessory 0.1"});
    // x 230 lands inside the button (200..260 in the content view), so the button takes the click.
    scene.mouse.tap(scene.over({0, 2}, 230));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath()) << "neither click selected its row";
    scene.mouse.tap(scene.over({0, 2}, 100));
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath(0, 2));
}
