/*
 * Checks how the table turns the row, header and footer heights it gets from its data source and
 * delegate into frames stacked down the content. It also checks how it maps points and rects back
 * to rows, and that it keeps cells only for rows on screen, reusing them while scrolling. Further
 * tests cover pinned plain-style headers, headers made from section titles, each scroll-to-row
 * position, and a subclass drawing behind the rows. Most tests build a TableScene and set its data
 * fields before calling reloadData, since layout reads them only on a load.
 */
#include "TableFixture.h"

#include "platform/ui/tables/TableSectionTitleView.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace ui;

TEST(TableViewLayout, HeadersRowsAndFootersStackDownTheContent)
{
    struct Footer : TableData
    {
        // Section 0 gets a fixed 10-point footer; any other section falls back to the automatic
        // height, which with no footer title comes out as 0.
        qreal heightForFooterInSection(TableView *, int section) override { return section == 0 ? 10 : kAutomaticHeight; }
    };
    ManualAnimationDriver driver;
    Footer data;
    data.rows = {2, 3};
    // With the header height left automatic, this title alone gives section 0 a 22-point header,
    // as the rect checks below show.
    data.headerTitles[0] = "Today";                                // a title: the table's header height
    data.headerHeight = [](int section) { return section == 1 ? 30 : TableData::kAutomaticHeight; };
    data.rowHeight = [](const IndexPath &p) { return p == IndexPath(1, 1) ? 100 : TableData::kAutomaticHeight; };
    TableView table(QRectF(0, 0, 320, 480));
    // Only the table header's height is kept; its width is stretched to the table's 320, as the
    // first check shows.
    table.setTableHeaderView(new View(QRectF(0, 0, 10, 50)));
    table.setTableFooterView(new View(QRectF(0, 0, 10, 20)));
    table.setDataSource(&data);
    table.setDelegate(&data);

    // Section 0 stacks as header 50..72, rows 72..116 and 116..160, footer 160..170, so its
    // section rect is 50..170, 120 points tall.
    EXPECT_EQ(table.tableHeaderView()->frame(), QRectF(0, 0, 320, 50));
    EXPECT_EQ(table.rectForHeaderInSection(0), QRectF(0, 50, 320, 22));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}), QRectF(0, 72, 320, 44));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 116, 320, 44));
    EXPECT_EQ(table.rectForFooterInSection(0), QRectF(0, 160, 320, 10));
    EXPECT_EQ(table.rectForSection(0), QRectF(0, 50, 320, 120));
    EXPECT_EQ(table.rectForHeaderInSection(1), QRectF(0, 170, 320, 30));
    // Section 1 starts at 170 under a 30-point header, so row 1.0 spans 200..244 and the 100-point
    // row 1.1 spans 244..344. Row 1.2 ends at 388, where the table footer begins.
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 1}), QRectF(0, 244, 320, 100));
    EXPECT_EQ(table.rectForFooterInSection(1).height(), 0) << "no title, no footer";
    EXPECT_EQ(table.tableFooterView()->frame(), QRectF(0, 388, 320, 20));
    EXPECT_EQ(table.contentSize(), QSizeF(320, 408));
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 3}), QRectF()) << "past the end";
    EXPECT_EQ(table.rectForSection(2), QRectF());

    struct Probe
    {
        QPointF point;
        IndexPath row;
    };
    // Row rects are half-open: 115.5 still falls in row 0.0, which ends at 116, and x 320 lies
    // just past the right edge. Headers and footers hit no row.
    const Probe probes[] = {
        {{10, 60}, {}},       // a section header
        {{10, 72}, {0, 0}},   // a row's first point
        {{10, 115.5}, {0, 0}},
        {{10, 116}, {0, 1}},
        {{10, 165}, {}},      // a footer
        {{10, 343}, {1, 1}},  // deep in the tall row
        {{10, 400}, {}},      // the table footer
        {{-1, 80}, {}},       // beside the table
        {{320, 80}, {}},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(table.indexPathForRowAtPoint(probe.point), probe.row) << probe.point.x() << "," << probe.point.y();
    // The rect 100..220 touches rows 0.0 and 0.1, crosses section 0's footer and section 1's
    // header, and reaches row 1.0 at 200. Only rows are listed.
    EXPECT_EQ(table.indexPathsForRowsInRect(QRectF(0, 100, 320, 120)),
              (QList<IndexPath>{{0, 0}, {0, 1}, {1, 0}}));
}

TEST(TableViewLayout, OnlyTheRowsInViewExistAsCellsAndHeightsAreAskedOncePerLoad)
{
    TableScene scene;
    scene.data.rows = {2000};
    scene.table->reloadData();
    // Every row's height is asked once on a load, even though only 11 rows get cells.
    EXPECT_EQ(scene.data.heightsAsked, 2000);
    // 480 points of 44-point rows: ten whole rows and part of an eleventh.
    EXPECT_EQ(scene.table->visibleCells().size(), 11);
    EXPECT_EQ(scene.data.cellsMade, 11);
    EXPECT_EQ(scene.table->contentSize().height(), 88000);

    // Steps of 150 points, always more than one row, cross the whole 88000-point content, so cells
    // must be recycled, not made anew.
    for (qreal y = 0; y <= 88000 - 480; y += 150)
        scene.table->setContentOffset(QPointF(0, y));
    EXPECT_LE(scene.data.cellsMade, 12) << "rows coming into view reuse the cells of rows gone";
    EXPECT_EQ(scene.data.heightsAsked, 2000) << "scrolling asks no heights";

    scene.table->setContentOffset(QPointF(0, 1000));
    const QList<IndexPath> rows = scene.table->indexPathsForVisibleRows();
    ASSERT_EQ(rows.size(), 12);
    // At offset 1000 the view spans 1000..1480: row 22 (968..1012) is cut at the top and row 33
    // (1452..1496) at the bottom, 12 rows in all.
    EXPECT_EQ(rows.first(), IndexPath(0, 22)); // 968..1012
    EXPECT_EQ(rows.last(), IndexPath(0, 33));  // 1452..1496
    TableViewCell *cell = scene.table->cellForRowAtIndexPath({0, 22});
    EXPECT_EQ(shown(cell), "0.22");
    // frame is in content coordinates, while geometry is in the table's own coordinates and so
    // lies 1000 points higher.
    EXPECT_EQ(cell->frame(), QRectF(0, 968, 320, 44));
    EXPECT_EQ(cell->geometry().top(), 968 - 1000) << "on screen, shifted by the offset";
    EXPECT_EQ(scene.table->indexPathForCell(cell), IndexPath(0, 22));
    EXPECT_EQ(scene.table->cellForRowAtIndexPath({0, 0}), nullptr) << "out of view";
    for (TableViewCell *visible : scene.table->visibleCells())
        EXPECT_EQ(shown(visible), TableData::name(scene.table->indexPathForCell(visible)));

    // A fling through the list keeps to the same cells.
    scene.mouse.drag(QPoint(160, 400), QPoint(160, 100), 6, 60);
    scene.driver.settle();
    // The drag covers 300 points, so passing 1300 from 1000 shows the fling coasting on after the
    // mouse is released.
    EXPECT_GT(scene.offset(), 1300);
    EXPECT_LE(scene.data.cellsMade, 12);
    for (TableViewCell *visible : scene.table->visibleCells())
        EXPECT_EQ(shown(visible), TableData::name(scene.table->indexPathForCell(visible)));

    scene.table->reloadData();
    // A second reload asks all 2000 heights again; heights are not kept across loads.
    EXPECT_EQ(scene.data.heightsAsked, 4000);
}

TEST(TableViewLayout, ReloadingFewerRowsBringsTheOffsetBackIntoRange)
{
    TableScene scene;
    scene.data.rows = {100};
    scene.table->reloadData();
    scene.table->setContentOffset(QPointF(0, 3000));
    scene.data.rows = {12};
    scene.table->reloadData();
    // Twelve 44-point rows give 528 points of content, so the largest offset is 528 - 480 = 48.
    // The old offset of 3000 is clamped down to it.
    EXPECT_EQ(scene.offset(), 12 * 44 - 480);
    EXPECT_EQ(scene.table->indexPathsForVisibleRows().last(), IndexPath(0, 11));
}

TEST(TableViewLayout, PlainHeadersStayPinnedWhileTheirSectionScrolls)
{
    struct Case
    {
        TableViewStyle style;
        qreal offset;
        qreal header0;
        qreal header1;
    };
    // Three sections of ten rows under 22-point headers: section 0 spans 0..462.
    const Case cases[] = {
        {TableViewStyle::Plain, 0, 0, 462},
        {TableViewStyle::Plain, 100, 100, 462},
        {TableViewStyle::Plain, 430, 430, 462},
        {TableViewStyle::Plain, 450, 440, 462}, // pushed up by the next section
        {TableViewStyle::Plain, 600, -1, 600},  // section 0 gone, section 1 pinned
        {TableViewStyle::Grouped, 100, 0, 462},
    };
    for (const Case &c : cases) {
        TableScene scene(c.style);
        scene.data.rows = {10, 10, 10};
        std::vector<View *> headers;
        for (int section = 0; section < 3; ++section) {
            headers.push_back(new View);
            scene.data.headerViews[section] = headers.back();
        }
        scene.data.headerHeight = [](int) { return 22.0; };
        scene.table->reloadData();
        scene.table->setContentOffset(QPointF(0, c.offset));
        const auto headerTop = [&](int section) {
            View *header = headers[size_t(section)];
            // A header counts as absent (-1) when hidden or no longer a subview of the table, as
            // happens once its section is wholly scrolled away.
            return header->isViewHidden() || header->superview() != scene.table ? -1 : header->frame().top();
        };
        EXPECT_EQ(headerTop(0), c.header0) << "offset " << c.offset;
        EXPECT_EQ(headerTop(1), c.header1) << "offset " << c.offset;
        EXPECT_EQ(scene.table->rectForHeaderInSection(0).top(), 0) << "the rect stays where the header lies";
        // Pinned headers cover the rows.
        if (headerTop(0) >= 0) {
            // A pinned header must come after the cells in subview order, or the rows scrolling
            // under it would be drawn on top.
            EXPECT_GT(scene.table->subviews().indexOf(headers[0]),
                      scene.table->subviews().indexOf(scene.table->visibleCells().first()));
        }
    }
}

TEST(TableViewLayout, ASectionWithATitleGetsAMadeHeader)
{
    TableScene scene;
    scene.data.rows = {3, 3};
    scene.data.headerTitles[1] = "Yesterday";
    scene.table->reloadData();
    // Section 0 has neither a title nor a header height, so its header takes no space. Section 1's
    // header starts after three rows, at 3 * 44 = 132.
    EXPECT_EQ(scene.table->rectForHeaderInSection(0).height(), 0);
    EXPECT_EQ(scene.table->rectForHeaderInSection(1), QRectF(0, 132, 320, 22));
    // Only the titled section gets a TableSectionTitleView, and it sits at the header rect.
    QList<TableSectionTitleView *> titles = scene.table->findChildren<TableSectionTitleView *>();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first()->title(), "Yesterday");
    EXPECT_EQ(titles.first()->frame(), QRectF(0, 132, 320, 22));
}

TEST(TableViewLayout, ScrollToRowPutsItWhereAsked)
{
    struct Case
    {
        const char *name;
        qreal from;
        int row;
        TableViewScrollPosition position;
        qreal to;
    };
    // 100 rows of 44 points in a 480-point view.
    const Case cases[] = {
        {"top", 0, 50, TableViewScrollPosition::Top, 2200},
        {"middle", 0, 50, TableViewScrollPosition::Middle, 2200 + 22 - 240},
        {"bottom", 0, 50, TableViewScrollPosition::Bottom, 2244 - 480},
        {"none, in view", 0, 5, TableViewScrollPosition::None, 0},
        {"none, below", 0, 50, TableViewScrollPosition::None, 2244 - 480},
        {"none, above", 2000, 10, TableViewScrollPosition::None, 440},
        {"none, half hidden at the top", 450, 10, TableViewScrollPosition::None, 440},
        {"top, near the end", 0, 99, TableViewScrollPosition::Top, 4400 - 480},
    };
    for (const Case &c : cases) {
        TableScene scene;
        scene.data.rows = {100};
        scene.table->reloadData();
        scene.table->setContentOffset(QPointF(0, c.from));
        scene.table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(scene.offset(), c.to) << c.name;
    }

    TableScene scene;
    scene.data.rows = {100};
    scene.data.headerHeight = [](int) { return 30.0; };
    scene.table->reloadData();
    // With 30-point headers, row 50 lies at 2230. Top leaves it just below the pinned 30-point
    // header, at offset 2200.
    scene.table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Top, true);
    // A tenth of a second into the animated scroll, the offset must lie strictly between start and
    // end.
    scene.driver.advance(0.1);
    EXPECT_GT(scene.offset(), 0);
    EXPECT_LT(scene.offset(), 2200);
    scene.driver.settle();
    EXPECT_EQ(scene.offset(), 30 + 2200 - 30) << "the row shows below its pinned header";
    // Row 49 lies under the pinned header, yet still counts as visible and has a cell.
    EXPECT_EQ(shown(scene.table->visibleCells().first()), "0.49") << "the row under the header has a cell too";
}

namespace {

// Draws a red background behind its rows, the way a list with a picture behind it would.
class PaintedTable : public TableView
{
public:
    using TableView::TableView;

protected:
    // Filling the dirty rect paints the table's own background. Cells with their own background
    // cover it, so red shows only where no row lies.
    void drawRect(QPainter &painter, const QRectF &rect) override { painter.fillRect(rect, Qt::red); }
};

} // namespace

TEST(TableViewLayout, ASubclassDrawsBehindTheRows)
{
    auto *table = new PaintedTable(QRectF(0, 0, 320, 480));
    TableScene scene(TableViewStyle::Plain, table);
    EXPECT_TRUE(table->inherits("ui::TableView"));
    scene.data.rows = {3};
    scene.data.configureCell = [](TableViewCell *cell, const IndexPath &) { cell->setBackgroundColor(Qt::white); };
    scene.table->reloadData();
    scene.table->setContentOffset(QPointF(0, 40));
    // At offset 40 the three rows cover on-screen y up to 92, so y 20 falls in a white row and y
    // 300 below them.
    const QImage shot = scene.window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 20), QColor(Qt::white)) << "a row";
    EXPECT_EQ(shot.pixelColor(300, 300), QColor(Qt::red)) << "below the last row";
}
