/*
 * Tests the iPad screen base: the status strip's layout, its slide-in and delayed slide-out, the
 * custom back button given to pushed screens, and the strip's background choice by width.
 * Animations run on a manual driver and the hide delay on a manual clock, so each test advances
 * them by hand to reach a given moment.
 */
#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "mainscreen/GRiPadViewController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "support/ManualClock.h"
#include "support/TestTheme.h"

#include <gtest/gtest.h>

namespace {

// A subclass adding nothing but the inherited constructors, used wherever the tests need a screen.
class Screen : public GRiPadViewController
{
public:
    using GRiPadViewController::GRiPadViewController;
};

} // namespace

TEST(GRiPadViewController, StatusTextIsCentredWithItsSpinnerAndCutWhenTooWide)
{
    GRiPadStatusView strip(QRectF(0, 0, 404, 31));
    strip.setText(QStringLiteral("Updating"), true);
    const qreal t = ui::TextDrawing::sizeWithFont("Updating", strip.textLabel()->font()).width();
    // The label is centred and its x rounded up: with a text width of 60.5, x is ceil(171.75) =
    // 172.
    EXPECT_EQ(strip.textLabel()->frame().x(), std::ceil((404 - t) / 2));
    // The spinner's centre sits 20 points left of the label's start.
    EXPECT_EQ(strip.spinner()->center().x(), std::ceil(strip.textLabel()->frame().x() - 10 - 10));
    EXPECT_FALSE(strip.spinner()->isViewHidden());

    strip.setText(QString(200, QLatin1Char('x')), false);
    // Text wider than the strip is cut to 404 − 20 − 50 = 334 points, and passing false hides the
    // spinner.
    EXPECT_EQ(strip.textLabel()->frame().width(), 404 - 20 - 50);
    EXPECT_TRUE(strip.spinner()->isViewHidden());
}

TEST(GRiPadViewController, TheStripSlidesInOnceAndLeavesOnlyWhenNoShowFollowsQuickly)
{
    testsupport::ManualClock clock;
    ui::ManualAnimationDriver driver;
    Screen screen;
    screen.view()->setFrame(QRectF(0, 0, 320, 748));
    GRiPadStatusView *strip = screen.statusView();

    // A second show while one is under way starts no second slide: after one 0.3 s animation the
    // strip rests at y = 748 − 31 = 717.
    screen.pushStatusView(true);
    screen.pushStatusView(true);
    driver.advance(0.3);
    EXPECT_EQ(strip->frame(), QRectF(0, 748 - 31, 320, 31));

    // A hide waits 0.01 s on the clock before it starts, so a show 5 ms later cancels it.
    screen.pushStatusView(false);
    clock.advance(std::chrono::milliseconds(5));
    screen.pushStatusView(true); // within the 0.01 s: the strip stays
    clock.advance(std::chrono::milliseconds(20));
    driver.advance(0.3);
    EXPECT_EQ(strip->superview(), screen.view());

    // Once the 10 ms wait passes the slide-out runs for 0.3 s, and the strip leaves its superview
    // only at the end.
    screen.pushStatusView(false);
    clock.advance(std::chrono::milliseconds(10));
    driver.advance(0.1);
    EXPECT_EQ(strip->superview(), screen.view()); // still sliding out
    driver.advance(0.2);
    EXPECT_EQ(strip->superview(), nullptr);
}

TEST(GRiPadViewController, OnlyPushedScreensGetTheBackButtonTitledWithTheScreenBelow)
{
    ui::ManualAnimationDriver driver;
    auto *root = new Screen;
    root->setTitle(QStringLiteral("Settings"));
    ui::NavigationController navigation(root);
    navigation.view();
    // When the root appears its title is stored in the shared bar configuration, which is where
    // the back bars of pushed screens take their title from.
    root->viewWillAppear(false);
    EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(GRNavigationBarConfiguration::sharedInstance().nvcTitle(), "Settings");

    for (const QString &title : {QStringLiteral("Accounts"), QString(60, QLatin1Char('W'))}) {
        auto *pushed = new Screen;
        // Setting the shared title directly stands in for the title of the screen below.
        GRNavigationBarConfiguration::sharedInstance().setNvcTitle(title);
        navigation.pushViewController(pushed, false);
        ui::BarButtonItem *item = pushed->navigationItem()->leftBarButtonItem();
        ASSERT_NE(item, nullptr);
        auto *bar = qobject_cast<GRiPadCustomBackBarView *>(item->customView());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->barTitle(), title);
        // The bar is as wide as its title plus 30, but at most 200; sixty W's exceed the cap.
        const qreal wanted = ui::TextDrawing::sizeWithFont(title, bar->barFont()).width() + 30;
        EXPECT_EQ(bar->frame().width(), std::min<qreal>(wanted, 200));
        // The stock back button is hidden in favour of the custom bar.
        EXPECT_TRUE(pushed->navigationItem()->hidesBackButton());
        // Tapping the bar pops back to the root.
        pushed->exit(bar);
        EXPECT_EQ(navigation.topViewController(), root);
    }
    EXPECT_FALSE(root->isPortrait()); // not a pane of the main screen
}

TEST(GRiPadViewController, TheStripPicksItsBackgroundByItsWidth)
{
    // The test theme paints each image key in its own colour, so a pixel read from a grab names
    // the key that was drawn.
    testsupport::TestTheme theme;
    const struct
    {
        qreal width;
        const char *key;
    } cases[] = {{320, "statusview_home_bg_image"},
                 {404, "statusview_itemlist_bg_image"},
                 {701, "statusview_search_itemlist_bg_image"}};
    for (const auto &c : cases) {
        GRiPadStatusView strip(QRectF(0, 0, c.width, 31));
        const QImage shot = strip.grab().toImage();
        // Widths 320, 404 and 701 pick the home, item list and search item list backgrounds; the
        // width is printed on failure.
        EXPECT_EQ(theme.keyPainting(shot.pixelColor(2, 2)), c.key) << c.width;
    }
}
