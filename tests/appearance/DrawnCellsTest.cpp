// The fast-list cell base and the info popover's grouped rows, probed in the test theme.
#include "appearance/cells/GRCustomerTableViewCell.h"
#include "appearance/cells/GRiPadFeedInfoTableCell.h"
#include "appearance/cells/OWTableViewCellView.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Paints its whole content red and counts the passes.
class RedCell : public GRCustomerTableViewCell {
public:
    using GRCustomerTableViewCell::GRCustomerTableViewCell;
    // Number of drawContentView calls since the count was last reset; tests reset it to ignore the
    // paints that come from showing the window.
    int draws = 0;
    // Rectangle passed to the latest draw, used to check that the whole cell is drawn in one pass.
    QRectF drawnRect;

protected:
    void drawContentView(QPainter &painter, const QRectF &rect) override
    {
        ++draws;
        drawnRect = rect;
        painter.fillRect(rect, Qt::red);
    }
};

// grab() renders the widget into a pixmap, so the pixel reflects a full fresh paint rather than
// what is on screen.
QColor colourAt(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

// The custom content view must be a direct subview of the cell and the last one, so it is painted
// on top of the standard label.
TEST(GRCustomerTableViewCell, TheContentViewCoversTheCellAboveItsStandardContent)
{
    RedCell cell;
    cell.textLabel()->setText(QStringLiteral("Standard content"));
    OWTableViewCellView *content = cell.customerContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->superview(), &cell) << "on the cell, not inside its content view";
    EXPECT_EQ(cell.subviews().last(), content);
    // The content view's frame equals the cell's bounds, so it covers the whole row.
    EXPECT_EQ(content->frame(), cell.bounds());

    EXPECT_EQ(colourAt(cell, 20, 20), QColor(Qt::red)) << "drawn over the label";
    // A single grab must produce exactly one drawContentView call, covering the whole bounds.
    EXPECT_EQ(cell.draws, 1) << "one pass draws the whole row";
    EXPECT_EQ(cell.drawnRect, cell.bounds());
}

TEST(GRCustomerTableViewCell, TheContentViewFollowsTheCellsFrame)
{
    RedCell cell;
    for (const QRectF &frame : {QRectF(0, 88, 768, 60), QRectF(5, 0, 200, 30)}) {
        // Only the frame's size carries over: an origin of (0, 88) or (5, 0) still leaves the
        // content view at (0, 0) in cell coordinates.
        cell.setFrame(frame);
        EXPECT_EQ(cell.customerContent()->frame(), QRectF(QPointF(), frame.size())) << frame.width();
    }
    // (199, 29) is the last pixel of the 200 × 30 frame, so red there shows the drawing reaches
    // the far corner.
    EXPECT_EQ(colourAt(cell, 199, 29), QColor(Qt::red));
    EXPECT_EQ(cell.drawnRect, QRectF(0, 0, 200, 30));
}

TEST(GRCustomerTableViewCell, MarkingTheCellForRedrawingRedrawsTheContent)
{
    RedCell cell;
    cell.show();
    // Showing the cell and processing events flushes the first paints, so the count can be reset
    // to zero before the real check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    QCoreApplication::processEvents();
    cell.draws = 0;

    QCoreApplication::processEvents();
    // Processing events with nothing invalidated must not cause a draw.
    EXPECT_EQ(cell.draws, 0) << "nothing asked for a redraw";
    // setNeedsDisplay alone must lead to exactly one draw once the event loop runs.
    cell.setNeedsDisplay();
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.draws, 1);
}

// Three drawn rows.
struct RedRows : ui::TableViewDataSource {
    int numberOfSectionsInTableView(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 3; }
    // A new RedCell is returned for every row, so each row draws its own content.
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return new RedCell; }
};

TEST(GRCustomerTableViewCell, AClickOnTheDrawnContentSelectsTheRow)
{
    RedRows rows;
    ui::View window(QRectF(0, 0, 320, 200));
    auto *table = new ui::TableView(QRectF(0, 0, 320, 200));
    table->setDataSource(&rows);
    window.addSubview(table);
    window.show();
    SimulatedMouse mouse(&window);
    // Assuming 44-point rows as this arithmetic does, y = 66 is the middle of the second row (44
    // to 88). The test expects IndexPath(0, 1), so the drawn content view does not swallow the
    // click.
    mouse.tap(QPoint(100, 44 + 22));
    EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath(0, 1));
}

TEST(OWTableViewCellView, InAnyOtherSuperviewItDrawsNothing)
{
    RedCell cell;
    ui::View foreign(QRectF(0, 0, 100, 40));
    foreign.setBackgroundColor(Qt::green);
    // Moves the content view into a plain green view. The frame is set first so the view spans the
    // whole area that is probed.
    cell.customerContent()->setFrame(foreign.bounds());
    foreign.addSubview(cell.customerContent());

    // Outside its cell the content view paints nothing, so the green background shows through, and
    // the cell's draw count stays at 0.
    EXPECT_EQ(colourAt(foreign, 50, 20), QColor(Qt::green));
    EXPECT_EQ(cell.draws, 0) << "the cell it came from is not asked";
}

enum class RowState { Normal, Highlighted, Selected };

// A 200 × 46 row of the info popover, 10 points in from both sides. The rows of the popover show
// no selection highlight of the platform's, so the cell's own colours are what shows.
class FeedInfoCellTest : public ::testing::Test {
protected:
    // Sets up the row every case probes: 200 × 46, with no platform selection style so only the
    // cell's own colours appear, and sides 10 points in.
    FeedInfoCellTest()
    {
        cell.setFrame(QRectF(0, 0, kWidth, kHeight));
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell.setMarginValue(kMargin);
    }
    // Maps a pixel's colour back to the name of the theme entry that painted it, so tests check
    // which key was used, not raw colours.
    QString keyAt(int x, int y) { return theme.keyPainting(cell.grab().toImage().pixelColor(x, y)); }
    // The last state call decides the text and the chevron, as the table makes its calls.
    void enter(RowState state)
    {
        // Clears both flags first, so the state left over from the previous case does not carry
        // into the next one.
        cell.setHighlighted(false);
        cell.setSelected(false);
        if (state == RowState::Highlighted)
            cell.setHighlighted(true);
        else if (state == RowState::Selected)
            cell.setSelected(true);
    }

    // Width 200 and margin 10 put the side columns at x = 10 and x = 189. Height 46 makes 45 the
    // last row.
    static constexpr int kWidth = 200, kHeight = 46, kMargin = 10;
    testsupport::TestTheme theme;
    GRiPadFeedInfoTableCell cell;
};

struct Probe {
    int x, y;
    const char *key; // empty: nothing drawn there
};

struct DrawCase {
    const char *name;
    bool top, bottom, url, selectable;
    RowState state;
    std::vector<Probe> probes;
};

// The box's side columns and the cell's last row; the fixture's pictures are 8 points high.
constexpr int kLeft = 10, kRight = 189, kLast = 45;

// Theme key names, matched as spelled in the theme, which keyPainting returns for pixels those
// entries painted.
const char *const kFill = "feedInfoCellBGColor";
const char *const kSelectFill = "feedInfoCellBGSelectColor";
const char *const kSide = "feedInfoCellBGLRLineColor";
const char *const kSelectSide = "feedInfoCellBGLRLineSelectColor";
const char *const kUpLine = "feedInfoCellSeperateLineUpColor";
const char *const kDownLine = "feedInfoCellSeperateLineDownColor";
const char *const kUpPiece = "feedInfoCellBGUpImage";
const char *const kDownPiece = "feedInfoCellBGDownImage";

const std::vector<DrawCase> &drawCases()
{
    // An ordinary row shows the fill, a separator on its second and last lines, and side lines at
    // columns 10 and 189, with nothing outside them. Top and bottom rows of a group replace those
    // with 8-point-high pictures, so on a one-row group the side lines run only from y = 8 to 37.
    // Highlighting recolours the sides, but the fill only if the row is selectable. An address row
    // draws nothing in any state.
    static const std::vector<DrawCase> cases = {
        {"middle row", false, false, false, true, RowState::Normal,
         {{100, 0, kFill}, {100, 1, kUpLine}, {100, 2, kFill}, {100, 20, kFill}, {100, kLast - 1, kFill},
          {100, kLast, kDownLine}, {kLeft + 1, 1, kUpLine}, {kRight - 1, kLast, kDownLine},
          {kLeft, 20, kSide}, {kRight, 20, kSide}, {kLeft + 1, 20, kFill}, {kRight - 1, 20, kFill},
          {kLeft - 1, 20, ""}, {kRight + 1, 20, ""}, {kLeft - 1, 1, ""}, {kRight + 1, kLast, ""}}},
        {"one-row group", true, true, false, true, RowState::Normal,
         {{100, 0, kUpPiece}, {100, 7, kUpPiece}, {100, 20, kFill}, {100, 38, kDownPiece}, {100, kLast, kDownPiece},
          {kLeft, 7, kUpPiece}, {kLeft, 8, kSide}, {kLeft, 37, kSide}, {kLeft, 38, kDownPiece},
          {kRight, 4, kUpPiece}, {kRight, 20, kSide}, {kRight, 41, kDownPiece}, {kLeft - 1, 4, ""}}},
        {"first row of a group", true, false, false, true, RowState::Normal,
         {{100, 1, kUpPiece}, {100, kLast, kDownLine}, {kLeft, 4, kUpPiece}, {kLeft, 8, kSide}, {kLeft, 40, kSide}}},
        {"last row of a group", false, true, false, true, RowState::Normal,
         {{100, 1, kUpLine}, {100, kLast, kDownPiece}, {kRight, 37, kSide}, {kRight, 38, kDownPiece}}},
        {"highlighted row", false, false, false, true, RowState::Highlighted,
         {{100, 20, kSelectFill}, {kLeft, 20, kSelectSide}, {kRight, 20, kSelectSide}, {100, 1, kUpLine},
          {100, kLast, kDownLine}}},
        {"selected row", false, false, false, true, RowState::Selected,
         {{100, 20, kSelectFill}, {kLeft, 20, kSelectSide}}},
        {"highlighted row that is not selectable", false, false, false, false, RowState::Highlighted,
         {{100, 20, kFill}, {kLeft, 20, kSelectSide}, {kRight, 20, kSelectSide}}},
        {"selected group piece that is not selectable", true, true, false, false, RowState::Selected,
         {{100, 20, kFill}, {kLeft, 20, kSelectSide}, {100, 4, kUpPiece}}},
        {"address row, highlighted", true, false, true, true, RowState::Highlighted,
         {{100, 4, ""}, {100, 20, ""}, {kLeft, 20, ""}, {kRight, 20, ""}, {100, kLast, ""}}},
        {"address row between others", false, false, true, true, RowState::Normal,
         {{100, 1, ""}, {100, 20, ""}, {kLeft, 20, ""}, {100, kLast, ""}}},
    };
    // Built once on first use and returned by reference, so the cases are shared by every run of
    // the test.
    return cases;
}

TEST_F(FeedInfoCellTest, DrawsItsPieceOfTheGroup)
{
    // The same cell is reused for every case, so every flag is set each time to keep earlier cases
    // from leaking in.
    for (const DrawCase &c : drawCases()) {
        cell.setIsDrawTopLine(c.top);
        cell.setIsDrawBottomLine(c.bottom);
        cell.setIsURLCell(c.url);
        cell.setSelectable(c.selectable);
        enter(c.state);
        // One grab per case; all probes read the same image, so the cell paints once per case.
        const QImage shot = cell.grab().toImage();
        for (const Probe &p : c.probes)
            EXPECT_EQ(theme.keyPainting(shot.pixelColor(p.x, p.y)), QString::fromLatin1(p.key))
                << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(FeedInfoCellTest, WithoutMarginTheSideLinesRunAlongTheCellsEdges)
{
    // With no margin the side lines move to x = 0 and x = 199, and the fill starts at x = 1. The
    // next grab repaints with the new value.
    cell.setMarginValue(0);
    EXPECT_EQ(keyAt(0, 20), QString::fromLatin1(kSide));
    EXPECT_EQ(keyAt(kWidth - 1, 20), QString::fromLatin1(kSide));
    EXPECT_EQ(keyAt(1, 20), QString::fromLatin1(kFill));
}

TEST_F(FeedInfoCellTest, ColoursComeFromTheThemeAtEachRedraw)
{
    const QColor before = cell.grab().toImage().pixelColor(100, 20);
    EXPECT_EQ(theme.keyPainting(before), QString::fromLatin1(kFill));
    // Constructing the black test theme changes the colours the cell paints. The cell is not told
    // of the change, so its colours must be looked up again on each paint.
    testsupport::TestTheme black(GRThemeManager::BlackStyle);
    const QColor after = cell.grab().toImage().pixelColor(100, 20);
    EXPECT_NE(after, before);
    EXPECT_EQ(black.keyPainting(after), QString::fromLatin1(kFill));
}

struct StateCase {
    const char *name;
    bool selectable;
    RowState state;
    const char *text, *shadow, *accessory;
};

// A non-selectable highlighted row keeps the normal text colours, yet still shows the selected
// chevron.
TEST_F(FeedInfoCellTest, TextAndChevronFollowTheState)
{
    const StateCase cases[] = {
        {"highlighted", true, RowState::Highlighted, "feedInfoCellContentTextSelectColor",
         "feedInfoCellContentTextSelectShadowColor", "feedInfoCellAccessorSelectImage"},
        {"selected", true, RowState::Selected, "feedInfoCellContentTextSelectColor",
         "feedInfoCellContentTextSelectShadowColor", "feedInfoCellAccessorSelectImage"},
        {"highlighted, not selectable", false, RowState::Highlighted, "feedInfoCellContentTextColor",
         "feedInfoCellContentTexShadowColor", "feedInfoCellAccessorSelectImage"},
        {"back to normal", true, RowState::Normal, "feedInfoCellContentTextColor",
         "feedInfoCellContentTexShadowColor", "feedInfoCellAccessorImage"},
    };
    // The disclosure indicator is what makes the cell show the chevron picture that is probed at
    // the accessory's centre.
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    for (const StateCase &c : cases) {
        cell.setSelectable(c.selectable);
        enter(c.state);
        EXPECT_EQ(theme.keyPainting(cell.textLabel()->textColor()), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(theme.keyPainting(cell.textLabel()->shadowColor()), QString::fromLatin1(c.shadow)) << c.name;
        ASSERT_NE(cell.accessoryView(), nullptr) << c.name;
        const QPoint chevron = cell.accessoryView()->frame().center().toPoint();
        EXPECT_EQ(keyAt(chevron.x(), chevron.y()), QString::fromLatin1(c.accessory)) << c.name;
    }
}

TEST_F(FeedInfoCellTest, OtherAccessoriesAreLeftAsTheyAre)
{
    cell.setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    auto *checkmark = new ui::ImageView(GRThemeManager::sharedInstance().feedInfoCellCheckmarkImage());
    // A custom checkmark view set by the caller must survive a change of state and must not be
    // replaced by the chevron.
    cell.setAccessoryView(checkmark);
    cell.setHighlighted(true);
    cell.setSelected(false);
    EXPECT_EQ(cell.accessoryView(), checkmark);
}

// These are the defaults before the fixture's setup: selectable, blue selection, no lines, not an
// address row, and no margin. The fixture changes the style to none and the margin to 10.
TEST_F(FeedInfoCellTest, ARowIsSelectableUntilToldOtherwise)
{
    GRiPadFeedInfoTableCell fresh;
    EXPECT_TRUE(fresh.selectable());
    EXPECT_EQ(fresh.selectionStyle(), ui::TableViewCellSelectionStyle::Blue);
    EXPECT_FALSE(fresh.isDrawTopLine() || fresh.isDrawBottomLine() || fresh.isURLCell());
    EXPECT_EQ(fresh.marginValue(), 0);
}

} // namespace
