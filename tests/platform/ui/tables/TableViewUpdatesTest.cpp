/*
 * Checks animated row and section updates: insert, delete, reload, batched begin/endUpdates, and
 * counts that do not add up. Each test first changes scene.data, then announces the change,
 * because the table compares the announced change against the new counts. Tests read two things on
 * each cell: its frame, where it ends up, and its layer's presentation values, what is drawn at a
 * moment. The animation driver is advanced by hand in between. Counts that do not match are logged
 * once and handled by a full reload, which LogRecorder captures.
 */
#include "TableFixture.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

qreal shownTop(View *view)
{
    // Takes the presentation position as the layer's centre and subtracts half its height, giving
    // the top edge as drawn mid-animation.
    return view->layer().presentationPosition().y() - view->layer().presentationBounds().height() / 2;
}

// Collects the log while it lives.
struct LogRecorder
{
    QStringList lines;
    LogRecorder()
    {
        // Every log line goes into lines until the destructor installs an empty sink. The recorder
        // must therefore not outlive the test.
        foundation::setLogSink([this](const QString &line) { lines << line; });
    }
    ~LogRecorder() { foundation::setLogSink({}); }
};

} // namespace

TEST(TableViewUpdates, InsertedRowsFadeInWhileTheRowsBelowMoveDown)
{
    TableScene scene;
    scene.data.rows = {10};
    scene.table->reloadData();
    TableViewCell *third = scene.table->cellForRowAtIndexPath({0, 2});

    scene.data.rows = {11};
    // The cell of old row 2 moves to row 3. Its frame changes at once, but it is drawn at the old
    // top of 88 until the animation carries it to 132.
    scene.table->insertRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::Fade);
    TableViewCell *inserted = scene.table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(inserted);
    EXPECT_NE(inserted, third);
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 3}), third) << "the cell follows its row";
    EXPECT_EQ(scene.table->contentSize().height(), 11 * 44);
    EXPECT_EQ(inserted->layer().presentationOpacity(), 0);
    EXPECT_EQ(shownTop(third), 88);

    // Halfway through kUpdateDuration, both the fade and the move must lie strictly between their
    // ends.
    scene.driver.advance(TableView::kUpdateDuration / 2);
    EXPECT_GT(inserted->layer().presentationOpacity(), 0.2);
    EXPECT_LT(inserted->layer().presentationOpacity(), 0.8);
    EXPECT_GT(shownTop(third), 88);
    EXPECT_LT(shownTop(third), 132);
    scene.driver.settle();
    EXPECT_EQ(inserted->layer().presentationOpacity(), 1);
    EXPECT_EQ(third->frame().top(), 132);
    EXPECT_EQ(shown(inserted), "0.2");
}

TEST(TableViewUpdates, DeletedRowsLeaveTheirWayAndTheirCellsAreReused)
{
    struct Case
    {
        TableViewRowAnimation animation;
        QRectF end;  // the leaving cell's frame at the end; row 3 lies at (0, 132, 320, 44)
        qreal alpha; // and its opacity
    };
    // Row 3 spans 132..176. Top and Bottom slide the leaving cell one row (44 points) up or down
    // while it fades. Left and Right slide it a full width aside without fading. Middle collapses
    // it to zero height at its centre, 132 + 22 = 154.
    const Case cases[] = {
        {TableViewRowAnimation::Fade, QRectF(0, 132, 320, 44), 0},
        {TableViewRowAnimation::Left, QRectF(-320, 132, 320, 44), 1},
        {TableViewRowAnimation::Right, QRectF(320, 132, 320, 44), 1},
        {TableViewRowAnimation::Top, QRectF(0, 88, 320, 44), 0},
        {TableViewRowAnimation::Bottom, QRectF(0, 176, 320, 44), 0},
        {TableViewRowAnimation::Middle, QRectF(0, 154, 320, 0), 0},
    };
    for (const Case &c : cases) {
        TableScene scene;
        scene.data.rows = {30};
        scene.table->reloadData();
        TableViewCell *gone = scene.table->cellForRowAtIndexPath({0, 3});

        scene.data.rows = {29};
        scene.table->deleteRowsAtIndexPaths({{0, 3}}, c.animation);
        // The leaving cell is detached from any index path at once. Row 3 already shows the old
        // row 4 while the leaving cell finishes its animation.
        EXPECT_EQ(scene.table->indexPathForCell(gone), IndexPath()) << int(c.animation);
        EXPECT_EQ(shown(scene.table->cellForRowAtIndexPath({0, 3})), "0.4") << int(c.animation);
        EXPECT_TRUE(gone->isVisible()) << "still on its way out";
        // Just before the end the opacity is within 0.01 of its final value.
        scene.driver.advance(TableView::kUpdateDuration - 0.001);
        EXPECT_NEAR(gone->layer().presentationOpacity(), c.alpha, 0.01) << int(c.animation);
        scene.driver.settle();
        EXPECT_EQ(gone->frame(), c.end) << int(c.animation);
        EXPECT_FALSE(gone->isVisible());

        // Rows coming into view take the cell that went.
        const int made = scene.data.cellsMade;
        // Scrolling by 100 brings new rows into view. They take the recycled leaving cell, so
        // cellsMade stays the same.
        scene.table->setContentOffset(QPointF(0, 100));
        EXPECT_EQ(scene.data.cellsMade, made) << int(c.animation);
    }

    TableScene scene;
    TableViewCell *gone = scene.table->cellForRowAtIndexPath({0, 3});
    scene.data.rows = {19};
    scene.table->deleteRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::None);
    // Without animation the deleted cell is freed at once and given to row 10, the row that now
    // comes into view at the bottom.
    EXPECT_EQ(scene.table->indexPathForCell(gone), IndexPath(0, 10))
        << "without animation the cell is free at once, for the row coming into view";
}

TEST(TableViewUpdates, ABatchMovesTheRowsAndTheirSelectionTogether)
{
    TableScene scene;
    scene.data.rows = {10};
    scene.table->reloadData();
    scene.table->selectRowAtIndexPath({0, 5}, false, TableViewScrollPosition::None);
    TableViewCell *fifth = scene.table->cellForRowAtIndexPath({0, 5});

    // Deleting rows 1 and 2 and inserting row 0 gives 10 - 2 + 1 = 9 rows. The selected row 5
    // moves to 5 - 2 + 1 = 4.
    scene.data.rows = {9};
    scene.table->beginUpdates();
    scene.table->deleteRowsAtIndexPaths({{0, 1}, {0, 2}}, TableViewRowAnimation::Fade);
    scene.table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Top);
    // Inside beginUpdates, announced changes are held until endUpdates, so cells stay at their old
    // rows.
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 5}), fifth) << "nothing moves before the batch ends";
    scene.table->endUpdates();
    scene.driver.settle();

    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath(0, 4));
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 4}), fifth);
    EXPECT_TRUE(fifth->isSelected());
    EXPECT_EQ(fifth->frame().top(), 4 * 44);

    // Deleting the selected row drops the selection.
    scene.data.rows = {8};
    scene.table->deleteRowsAtIndexPaths({{0, 4}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(scene.table->indexPathForSelectedRow(), IndexPath());
}

TEST(TableViewUpdates, CountsThatDoNotAddUpAreLoggedAndReloaded)
{
    struct Case
    {
        const char *name;
        std::vector<int> after;
        std::function<void(TableView *)> announce;
    };
    // Each case changes the counts in a way its announced update cannot explain: an extra row, a
    // row past the end, or a section deleted while the count stays 10.
    const Case cases[] = {
        {"one insert announced, two made", {12},
         [](TableView *t) { t->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade); }},
        {"a row deleted past the end", {9},
         [](TableView *t) { t->deleteRowsAtIndexPaths({{0, 40}}, TableViewRowAnimation::Fade); }},
        {"a section deleted, none gone", {10},
         [](TableView *t) { t->deleteSections({0}, TableViewRowAnimation::Fade); }},
    };
    for (const Case &c : cases) {
        TableScene scene;
        scene.data.rows = {10};
        scene.table->reloadData();
        LogRecorder log;
        scene.data.rows = c.after;
        c.announce(scene.table);
        // A mismatch is logged exactly once with a message mentioning "reloading". The table then
        // reloads and shows the true counts, with up to 11 visible rows.
        ASSERT_EQ(log.lines.size(), 1) << c.name;
        EXPECT_TRUE(log.lines.first().contains("reloading")) << log.lines.first().toStdString();
        EXPECT_EQ(scene.table->numberOfRowsInSection(0), c.after[0]) << c.name;
        const QList<IndexPath> rows = scene.table->indexPathsForVisibleRows();
        EXPECT_EQ(rows.size(), std::min(c.after[0], 11)) << c.name;
        for (TableViewCell *cell : scene.table->visibleCells())
            EXPECT_EQ(shown(cell), TableData::name(scene.table->indexPathForCell(cell))) << c.name;
        scene.driver.settle();
    }
}

TEST(TableViewUpdates, SectionsComeAndGoWithTheirHeaders)
{
    TableScene scene;
    scene.data.rows = {2, 2};
    std::vector<View *> headers{new View, new View};
    scene.data.headerViews = {{0, headers[0]}, {1, headers[1]}};
    scene.data.headerHeight = [](int) { return 20.0; };
    scene.table->reloadData();
    // With 20-point headers and two 44-point rows per section, section 1's header sits at 20 + 88
    // = 108.
    EXPECT_EQ(headers[1]->frame().top(), 20 + 88);

    // A new first section: the old ones keep their headers one place further on.
    View *fresh = new View;
    scene.data.rows = {3, 2, 2};
    scene.data.headerViews = {{0, fresh}, {1, headers[0]}, {2, headers[1]}};
    scene.table->insertSections({0}, TableViewRowAnimation::Top);
    scene.driver.settle();
    EXPECT_EQ(fresh->frame().top(), 0);
    // The new 3-row section 0 pushes the old sections down: headers[0] to 20 + 132 = 152,
    // headers[1] to 2 * 20 + 5 * 44 = 260.
    EXPECT_EQ(headers[0]->frame().top(), 20 + 3 * 44);
    EXPECT_EQ(headers[1]->frame().top(), 2 * 20 + 5 * 44);
    // The moved row keeps its old cell, which still shows the text of old row 0.0 because an
    // insert does not reconfigure it.
    EXPECT_EQ(shown(scene.table->cellForRowAtIndexPath({1, 0})), "0.0") << "the cell kept from before";

    scene.data.rows = {3, 2};
    scene.data.headerViews = {{0, fresh}, {1, headers[1]}};
    scene.table->deleteSections({1}, TableViewRowAnimation::Fade);
    scene.driver.settle();
    // The deleted section's header is hidden, and the last header moves up into its place, at 20 +
    // 3 * 44 = 152.
    EXPECT_TRUE(headers[0]->isViewHidden());
    EXPECT_EQ(headers[1]->frame().top(), 20 + 3 * 44);
    EXPECT_EQ(scene.table->numberOfSections(), 2);
}

TEST(TableViewUpdates, ReloadedRowsGetFreshCellsFromTheDataSource)
{
    TableScene scene;
    scene.data.rows = {5};
    scene.table->reloadData();
    TableViewCell *old = scene.table->cellForRowAtIndexPath({0, 1});
    scene.data.configureCell = [](TableViewCell *cell, const IndexPath &path) {
        cell->textLabel()->setText("new " + TableData::name(path));
    };
    // A reloaded row gets a new cell configured with the new configureCell. The old cell fades out
    // and is hidden once the animation settles.
    scene.table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    TableViewCell *fresh = scene.table->cellForRowAtIndexPath({0, 1});
    EXPECT_NE(fresh, old);
    EXPECT_EQ(shown(fresh), "new 0.1");
    EXPECT_EQ(shown(scene.table->cellForRowAtIndexPath({0, 2})), "0.2") << "the other rows are left alone";
    scene.driver.settle();
    EXPECT_FALSE(old->isVisible());

    // An update announced before the table ever loaded simply loads it.
    TableScene early;
    early.data.rows = {21};
    LogRecorder log;
    // Before any load there are no old counts to compare against, so the insert just loads all 21
    // rows and logs nothing.
    early.table->insertRowsAtIndexPaths({{0, 20}}, TableViewRowAnimation::Fade);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(early.table->numberOfRowsInSection(0), 21);
}
