/*
 * Tests the tablet font picker and the theme cell. FontPickerTest places a counting picker in a
 * 208×320 window with a manual clock and a test theme, and taps it with a simulated mouse. The
 * recording delegate's calls and the picker's row count show the clicks, the delegate calls and
 * the delayed list reload. The cell tests paint a cell and ask TestTheme which theme image a
 * sampled pixel came from, to find which dot, check mark or background was drawn.
 */
#include "appearance/pickers/GRiPadFontTableCell.h"
#include "appearance/pickers/GRiPadFontViewController.h"
#include "appearance/pickers/GRiPadThemeTableCell.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The settings of an account: the font family and the theme style live there.
class AccountSettings {
public:
    // With an account set, the font family and theme style calls below apply to it. The destructor
    // clears the account so none carries into the next test.
    AccountSettings() { GRConfiguration::sharedInstance()->setCurrentAccountEmail("pickers@example.com"); }
    ~AccountSettings() { GRConfiguration::sharedInstance()->setCurrentAccountEmail({}); }
};

struct RecordingFontDelegate : WebViewFontDelegate {
    QStringList calls;
    // Each callback is logged as text so a test can compare the whole sequence.
    void fontFamilyChange(const QString &family) override { calls << "family " + family; }
    void fontSizeAdded(bool larger) override { calls << (larger ? "larger" : "smaller"); }
};

// Counts the rows it hands out, so a test sees the list reload.
class CountingFontPicker : public GRiPadFontViewController {
public:
    int rowsMade = 0;
    // Every row made is counted, so a rise in rowsMade after a clock advance shows the table
    // reloaded.
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        ++rowsMade;
        return GRiPadFontViewController::cellForRowAtIndexPath(table, path);
    }
};

class FontPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Georgia is the family in force, which the dot test and the second report of row 4 rely
        // on.
        GRConfiguration::sharedInstance()->setFontFamily("Georgia");
        picker = new CountingFontPicker;
        picker->setFontDelegate(&delegate);
        // The picker's view goes into the window and is laid out before the tests measure frames
        // or tap rows.
        window.addSubview(picker->view());
        window.show();
        picker->view()->layoutIfNeeded();
        picker->fontFamilyTableView()->layoutIfNeeded();
    }
    // A test may already have deleted picker and set it to null; deleting null does nothing.
    void TearDown() override { delete picker; }

    QPoint rowCentre(int row) const
    {
        // Maps a row's middle from table coordinates into window coordinates, where SimulatedMouse
        // taps.
        ui::TableView *table = picker->fontFamilyTableView();
        const QRectF rect = table->rectForRowAtIndexPath({0, row});
        return table->mapTo(&window, rect.center().toPoint());
    }

    // Members are built in declaration order, so the account, clock, theme and driver exist before
    // the window, and are destroyed after it.
    AccountSettings settings;
    testsupport::ManualClock clock;
    testsupport::TestTheme theme;
    ui::ManualAnimationDriver driver;
    ui::View window{QRectF(0, 0, 208, 320)};
    RecordingFontDelegate delegate;
    CountingFontPicker *picker = nullptr;
    SimulatedMouse mouse{&window};
};

} // namespace

TEST_F(FontPickerTest, TheButtonsSitAboveTheListOfSevenFamilies)
{
    // The divider is a theme image, so its size feeds the layout checks below.
    const QSizeF divider = GRThemeManager::sharedInstance().fontSizeDividinglingImage().size();
    EXPECT_EQ(picker->contentSizeForViewInPopover(), QSizeF(208, 320));
    EXPECT_EQ(picker->smallerButton()->frame(), QRectF(0, 0, 98, 54));
    EXPECT_EQ(picker->largerButton()->frame(), QRectF(98, 0, 98, 54));
    const QList<ui::View *> subviews = picker->view()->subviews();
    ASSERT_EQ(subviews.size(), 4);
    EXPECT_EQ(subviews[0], picker->largerButton());
    EXPECT_EQ(subviews[1], picker->smallerButton());
    // The divider is centred on x 99, rounded up, just under the 54-high buttons.
    EXPECT_EQ(subviews[2]->frame(), QRectF(QPointF(std::ceil(99 - divider.width() / 2), 54), divider));
    EXPECT_EQ(picker->fontFamilyTableView()->frame(), QRectF(0, 54 + divider.height(), 196, 256 - divider.height()));

    QStringList families;
    // Rows are read straight from the data source, in table order.
    for (int row = 0; row < picker->fontFamilyTableView()->numberOfRowsInSection(0); ++row)
        families << static_cast<GRiPadFontTableCell *>(
                        picker->cellForRowAtIndexPath(picker->fontFamilyTableView(), {0, row}))
                        ->fontString();
    EXPECT_EQ(families, (QStringList{"Helvetica", "Verdana", "Times New Roman", "Palatino", "Georgia", "Cochin",
                                     "Baskerville"}));

    // Tapping smaller and then larger reaches the delegate in that order.
    mouse.tap(picker->smallerButton()->frame().center().toPoint());
    mouse.tap(picker->largerButton()->frame().center().toPoint());
    EXPECT_EQ(delegate.calls, (QStringList{"smaller", "larger"}));
}

TEST_F(FontPickerTest, APickedFamilyGoesToTheDelegateAndTheListRedrawsALittleLater)
{
    // Row 2 is Times New Roman; the delegate hears it inside the tap.
    mouse.tap(rowCentre(2));
    EXPECT_EQ(delegate.calls, QStringList{"family Times New Roman"});
    const int before = picker->rowsMade;
    // Nothing is reloaded at 50 ms. By 110 ms the 0.1 s delay has passed and the table has asked
    // for rows again.
    clock.advance(50ms);
    EXPECT_EQ(picker->rowsMade, before);
    clock.advance(60ms);
    EXPECT_GT(picker->rowsMade, before) << "reloaded after 0.1 s";

    // The family in force is reported again.
    mouse.tap(rowCentre(4));
    EXPECT_EQ(delegate.calls.last(), "family Georgia");

    // A list that left the screen before its reload is not reloaded.
    mouse.tap(rowCentre(0));
    // After viewWillDisappear the pending reload does not happen, so no rows are made 200 ms
    // later.
    picker->viewWillDisappear(true);
    const int closed = picker->rowsMade;
    clock.advance(200ms);
    EXPECT_EQ(picker->rowsMade, closed);
}

TEST_F(FontPickerTest, ADelegateThatWentAwayHearsNothing)
{
    {
        // The picker notices when its delegate is destroyed: fontDelegate reads null and later
        // taps reach no one.
        RecordingFontDelegate gone;
        picker->setFontDelegate(&gone);
    }
    EXPECT_EQ(picker->fontDelegate(), nullptr);
    mouse.tap(rowCentre(1));
    mouse.tap(picker->largerButton()->frame().center().toPoint());
    clock.advance(200ms);
    EXPECT_TRUE(delegate.calls.isEmpty());

    // A picker released with its reload pending is never called back.
    mouse.tap(rowCentre(3));
    // The test has no expectation here. It passes only if the pending reload never reaches the
    // deleted picker, and the null lets TearDown's delete do nothing.
    delete picker;
    picker = nullptr;
    clock.advance(200ms);
}

TEST_F(FontPickerTest, OnlyTheFamilyInForceShowsTheFilledDot)
{
    GRiPadFontTableCell cell(ui::TableViewCellStyle::Default, "Cell");
    cell.setFrame(QRectF(0, 0, 196, 35));
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setFontType(99); // no sample over the dot
    // Samples at 15 plus half the dot's width, 17 down, and names the theme image painted there.
    const auto dotKey = [&] {
        const QSizeF dot = GRThemeManager::sharedInstance().fontSizeDot().size();
        return theme.keyPainting(cell.grab().toImage().pixelColor(int(15 + dot.width() / 2), 17));
    };
    cell.setFontString("Georgia");
    EXPECT_EQ(dotKey(), "fontsize_dot_select");
    cell.setFontString("georgia");
    EXPECT_EQ(dotKey(), "fontsize_dot") << "exact, case-sensitive";
    // Highlighting paints the selection colour across the cell, sampled at x 150.
    cell.setHighlighted(true);
    EXPECT_EQ(theme.keyPainting(cell.grab().toImage().pixelColor(150, 17)), "service_cell_select_color");
}

TEST(ThemeTableCell, TheCheckMarkShowsOnTheStyleInForceOnly)
{
    AccountSettings settings;
    testsupport::TestTheme theme;
    // The default style is put in force, so only the cell showing that style gets the check mark.
    GRConfiguration::sharedInstance()->setThemeStyle(GRThemeManager::DefaultStyle);
    GRiPadThemeTableCell cell(ui::TableViewCellStyle::Default, "Cell");
    cell.setFrame(QRectF(0, 0, 540, 96));
    const ui::Image background = cell.bgImage();
    const QSizeF b = background.size(), c = cell.checkmarkImage().size();
    // The background is centred in the 540-wide cell, and bx is its left edge rounded up.
    const int bx = int(std::ceil(270 - b.width() / 2));
    // The check mark's middle sits 14 points in from the background's right edge, at the cell's
    // vertical middle, 48.
    const QPoint onCheckmark(int(bx + b.width() - 14 - c.width() / 2), 48);
    const QPoint onBackground(bx + 2, 48);
    const auto keyAt = [&](QPoint point) { return theme.keyPainting(cell.grab().toImage().pixelColor(point)); };

    // Style 0 shows the default background with the check mark. Style 1 and any other value show
    // the stealth background, and style 1 has no check mark.
    cell.setTheme(0);
    EXPECT_EQ(keyAt(onBackground), "set_theme_cell_default_bg");
    EXPECT_EQ(keyAt(onCheckmark), "set_theme_checkmark_normal_image");
    cell.setTheme(1);
    EXPECT_EQ(keyAt(onBackground), "set_theme_cell_stealth_bg");
    EXPECT_NE(keyAt(onCheckmark), "set_theme_checkmark_normal_image") << "style 1 is not in force";
    cell.setTheme(7);
    EXPECT_EQ(keyAt(onBackground), "set_theme_cell_stealth_bg") << "any other style shows the black picture";
}
