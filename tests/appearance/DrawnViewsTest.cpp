// The switch, the back bar, the toolbars and the small views, drawn from the shipped default theme.
#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/bars/GRSplitViewToolbar.h"
#include "appearance/views/GRSwitchView.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/bars/GRiPadCustomBackBarView.h"
#include "appearance/views/GRiPadFullTextSwitchView.h"
#include "appearance/views/GRiPadGestrueView.h"
#include "appearance/bars/GRiPadItemViewCustomToolbar.h"
#include "appearance/bars/GRiPadItemWebToolbarView.h"
#include "appearance/views/ViewAdditions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/NavigationBar.h"
#include "support/ManualClock.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Compares pixmap cache keys, so two images count as the same only when they share the same pixmap
// data, not when their pixels merely look alike. A null first image never matches.
bool samePicture(const ui::Image &a, const ui::Image &b)
{
    return !a.isNull() && a.pixmap().cacheKey() == b.pixmap().cacheKey();
}

struct SwitchLog : GRSwitchViewDelegate {
    QList<bool> states;
    // Records every delegate report in order, so tests can check both the count and the values.
    void switchOn(bool on) override { states << on; }
};

class SwitchTest : public ::testing::Test {
protected:
    // A 44 × 151 switch inside a shown 100 × 200 window, so simulated taps and repaints reach it.
    SwitchTest() : switcher(QRectF(0, 0, 44, 151))
    {
        switcher.setDelegate(&log);
        window.resize(100, 200);
        switcher.setParent(&window);
        window.show();
    }
    // Finishes any running animation, then advances the clock so a report queued for a later turn
    // is delivered.
    void settle()
    {
        driver.advance(0.5);
        clock.advance(std::chrono::milliseconds(20));
    }
    // The shared theme manager is global state, so the tests that change its style set it back to
    // the default style.
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    testsupport::ManualClock clock;
    ui::ManualAnimationDriver driver;
    QWidget window;
    GRSwitchView switcher;
    SwitchLog log;
};

} // namespace

TEST_F(SwitchTest, LaysOutItsLabelsOnTheKnobsTwoPlaces)
{
    const double knobHeight = switcher.knobView()->frame().height();
    EXPECT_EQ(switcher.knobView()->frame().topLeft(), QPointF(0, 0)) << "top until the owner sets a state";
    const QRectF newLabel = switcher.newView()->frame();
    const QRectF allLabel = switcher.allView()->frame();
    // The new label is centred vertically in the knob, rounded up. The all label sits at the same
    // offset inside a knob-high band at the bottom of the 151-point track.
    EXPECT_EQ(newLabel.y(), std::ceil((knobHeight - newLabel.height()) / 2));
    EXPECT_EQ(allLabel.y(), 151 + newLabel.y() - knobHeight);
    EXPECT_EQ(newLabel.x(), std::ceil((44 - newLabel.width()) / 2));

    switcher.setOn(false, false);
    // Off puts the knob at the bottom, one point in from the end; on puts it at the top, one point
    // down. x = 22 is the middle of the 44-point width.
    EXPECT_EQ(switcher.knobView()->center(), QPointF(22, std::ceil(151 - knobHeight / 2) - 1));
    // When the switch is off, the all label wears its on picture: the label at the knob's resting
    // place is the highlighted one.
    EXPECT_TRUE(samePicture(switcher.allView()->image(), theme.gToolbarSwitchAllOnImage()));
    switcher.setOn(true, false);
    EXPECT_EQ(switcher.knobView()->center(), QPointF(22, std::ceil(knobHeight / 2) + 1));
    EXPECT_TRUE(samePicture(switcher.newView()->image(), theme.gToolbarSwitchNewOnImage()));
    settle();
    // A change made without animation must not call the delegate, even after a settle.
    EXPECT_TRUE(log.states.isEmpty()) << "a change without animation tells nobody";
}

TEST_F(SwitchTest, TakesUpANewThemeAtOnce)
{
    switcher.setSwitchEnabled(true);
    switcher.setOn(false, false);
    const ui::Image lightAll = switcher.allView()->image();
    // Switching the shared style must update all three pictures at once, with no new setOn.
    theme.setThemeStyle(GRThemeManager::BlackStyle);
    EXPECT_FALSE(samePicture(switcher.allView()->image(), lightAll)) << "the themes draw the label apart";
    EXPECT_TRUE(samePicture(switcher.allView()->image(), theme.gToolbarSwitchAllOnImage()));
    EXPECT_TRUE(samePicture(switcher.newView()->image(), theme.gToolbarSwitchNewOffImage()));
    EXPECT_TRUE(samePicture(switcher.knobView()->image(), theme.gToolbarSwitchSwitcherImage()));
    theme.setThemeStyle(GRThemeManager::DefaultStyle);
    EXPECT_TRUE(samePicture(switcher.allView()->image(), lightAll));

    // A disabled switch stays dimmed in the new theme.
    switcher.setSwitchEnabled(false);
    theme.setThemeStyle(GRThemeManager::BlackStyle);
    // The knob stays on its disabled picture and the all label on its off picture after the theme
    // changes.
    EXPECT_TRUE(samePicture(switcher.knobView()->image(), theme.gToolbarSwitchSwitcherDisabledImage()));
    EXPECT_TRUE(samePicture(switcher.allView()->image(), theme.gToolbarSwitchAllOffImage()));
    theme.setThemeStyle(GRThemeManager::DefaultStyle);
}

TEST_F(SwitchTest, AnimatedChangesReportTheirStateAfterTheAnimation)
{
    // Asking for the value the switch already holds starts no animation, so nothing is reported.
    switcher.setOn(false, true);
    settle();
    EXPECT_TRUE(log.states.isEmpty()) << "the same value animates nothing";

    switcher.setOn(true, true);
    // The new value and the label picture change as soon as the animation starts; only the
    // delegate call waits.
    EXPECT_TRUE(switcher.on()) << "stored as the animation starts";
    EXPECT_TRUE(samePicture(switcher.newView()->image(), theme.gToolbarSwitchNewOnImage()));
    driver.advance(0.5);
    // The end of the animation alone does not report; the call is delivered on a later turn of the
    // clock.
    EXPECT_TRUE(log.states.isEmpty()) << "told on a later turn";
    clock.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(log.states, QList<bool>{true});
    EXPECT_TRUE(samePicture(switcher.allView()->image(), theme.gToolbarSwitchAllOffImage()));

    // Two quick taps: the second cuts the first animation short, which still reports, with the
    // state the switch has by then.
    switcher.tapInView();
    // Only 0.05 of the first tap's animation has run before the second tap cuts it short.
    driver.advance(0.05);
    switcher.tapInView();
    settle();
    // The first tap turns the switch off and the second turns it back on before either report
    // arrives, so both report on after the earlier true.
    EXPECT_EQ(log.states, (QList<bool>{true, true, true}));
}

TEST_F(SwitchTest, GesturesCountOnlyWhileEnabled)
{
    SimulatedMouse mouse(&window);
    // While the switch is disabled, a tap inside it changes neither the state nor the log.
    mouse.tap(QPoint(22, 120));
    settle();
    EXPECT_FALSE(switcher.on());
    EXPECT_TRUE(log.states.isEmpty());

    switcher.setSwitchEnabled(true);
    EXPECT_TRUE(samePicture(switcher.knobView()->image(), theme.gToolbarSwitchSwitcherImage()));
    mouse.tap(QPoint(22, 120));
    settle();
    EXPECT_TRUE(switcher.on());
    EXPECT_EQ(log.states, QList<bool>{true});

    // Disabling dims the knob, and the new label, being the active half while on, switches to its
    // off picture.
    switcher.setSwitchEnabled(false);
    EXPECT_TRUE(samePicture(switcher.knobView()->image(), theme.gToolbarSwitchSwitcherDisabledImage()));
    EXPECT_TRUE(samePicture(switcher.newView()->image(), theme.gToolbarSwitchNewOffImage())) << "the active half dims";
}

TEST(BackBarTest, CapsItsWidthTellsItsDelegateAndDrawsPressedFromTheFirstTouch)
{
    struct Exit : CustomBackBarDelegate {
        int calls = 0;
        void exit(GRiPadCustomBackBarView *) override { ++calls; }
    } delegate;
    GRiPadCustomBackBarView bar;
    // The bar's font is a bold 12-pixel font.
    EXPECT_EQ(bar.barFont().pixelSize(), 12);
    EXPECT_TRUE(bar.barFont().bold());
    bar.setBarTitle(QStringLiteral("A title much too long to fit on any back button of a bar"));
    bar.setFrame(QRectF(0, 0, 330, 29));
    // A requested width of 330 is capped to 200.
    EXPECT_EQ(bar.frame().width(), 200);

    bar.touchesBegan(QPointF(5, 5));
    // This release comes with no delegate set, and isTouch is expected to stay true after it.
    bar.touchesEnded(QPointF(5, 5)); // no delegate: nothing happens
    EXPECT_TRUE(bar.isTouch());
    bar.setCustomDelegate(&delegate);
    // A release alone is enough to call the delegate once, with no new touchesBegan.
    bar.touchesEnded(QPointF(5, 5));
    EXPECT_EQ(delegate.calls, 1);
}

QColor centrePixel(QWidget &view)
{
    // Starts from a fully transparent image so that any area the view leaves unpainted stays
    // transparent.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(ToolbarsTest, TheReaderToolbarFallsBackToTheThemeColour)
{
    testsupport::TestTheme theme;
    GRiPadItemViewCustomToolbar toolbar(QRectF(0, 0, 40, 44));
    EXPECT_EQ(theme.keyPainting(centrePixel(toolbar)), QStringLiteral("service_toolbar_bg"));
    // With the picture key removed from the theme, the toolbar must fall back to drawing the
    // colour key.
    theme.remove(QStringLiteral("service_toolbar_bg"));
    EXPECT_EQ(theme.keyPainting(centrePixel(toolbar)), QStringLiteral("service_toolbar_bg_color"));
}

TEST(ToolbarsTest, TheMainToolbarDrawsTheBandOfTheOrientation)
{
    struct Owner : GRSplitViewToolbarOwner {
        bool portrait = false;
        // The toolbar asks its owner for the orientation when it draws, so flipping the flag
        // changes the next render with no update call.
        bool isPortrait() const override { return portrait; }
    } owner;
    testsupport::TestTheme theme;
    GRSplitViewToolbar toolbar(QRectF(0, 0, 44, 300));
    toolbar.setSplitVC(&owner);
    EXPECT_EQ(theme.keyPainting(centrePixel(toolbar)), QStringLiteral("gToolbarLandscapeBGImage"));
    owner.portrait = true;
    EXPECT_EQ(theme.keyPainting(centrePixel(toolbar)), QStringLiteral("gToolbarPortraitBGImage"));
}

TEST(ToolbarsTest, TheBrowserToolbarAndTheBackBarWearTheirPictures)
{
    testsupport::TestTheme theme;
    GRiPadItemWebToolbarView browserBar(QRectF(0, 0, 100, 44));
    EXPECT_EQ(theme.keyPainting(centrePixel(browserBar)), QStringLiteral("itemWeb_toolbar_bg"));

    GRiPadCustomBackBarView backBar;
    backBar.setFrame(QRectF(0, 0, 80, 29));
    QImage image(80, 29, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    backBar.render(&image);
    // The point (3, 14) lies on the back bar's left end cap.
    EXPECT_EQ(theme.keyPainting(image.pixelColor(3, 14)), QStringLiteral("setNavigationBarBackLeftImage"));
    // The pressed left cap is drawn as soon as a touch begins, before any release.
    backBar.touchesBegan(QPointF(3, 3));
    image.fill(Qt::transparent);
    backBar.render(&image);
    EXPECT_EQ(theme.keyPainting(image.pixelColor(3, 14)), QStringLiteral("setNavigationBarBackClickLeftImage"));
}

TEST(SmallViewsTest, FullTextPanelPlacesItsButtonsAndAnswersYesOrNo)
{
    struct Answer : GRiPadFullTextSwitchViewDelegate {
        QList<int> buttons;
        void didSelectButton(int button) override { buttons << button; }
    } answer;
    // Flag true gives the upper layout, with the label at (30, 45, 340, 100) and the yes button 27
    // points above the bottom; false moves the label to y = 10 and the yes button up to 60 points
    // above the bottom.
    GRiPadFullTextSwitchView up(QRectF(0, 0, 400, 200), true);
    GRiPadFullTextSwitchView down(QRectF(0, 0, 400, 200), false);
    const QSizeF yes = ui::Image::named(QStringLiteral("full_text_selectyes_normal.png")).size();
    EXPECT_EQ(up.textLabel()->frame(), QRectF(30, 45, 340, 100));
    EXPECT_EQ(down.textLabel()->frame().y(), 10);
    EXPECT_EQ(up.yesButton()->frame(), QRectF(QPointF(33, 200 - yes.height() - 27), yes));
    EXPECT_EQ(down.yesButton()->frame().y(), 200 - yes.height() - 60);
    // The no button sits 110 points past the yes button: for a yes picture 100 points wide, x = 33
    // + 100 + 110 = 243.
    EXPECT_EQ(up.noButton()->frame().x(), 33 + yes.width() + 110);

    // Called while no delegate is set; only the two button presses after setDelegate appear in the
    // log.
    up.selectYes(); // no delegate yet
    up.setDelegate(&answer);
    up.yesButton()->sendActions(ui::ControlEvent::TouchUpInside);
    up.noButton()->sendActions(ui::ControlEvent::TouchUpInside);
    // Yes reports 1 and no reports 2, in the order pressed.
    EXPECT_EQ(answer.buttons, (QList<int>{1, 2}));
}

TEST(SmallViewsTest, GestureBackdropTellsItsDelegateOnlyWhenTouchable)
{
    struct Dismissal : GestrueViewDelegate {
        int calls = 0;
        void gestrueWebviewDismissed() override { ++calls; }
    } delegate;
    GRiPadGestrueView backdrop(QRectF(0, 0, 100, 100));
    backdrop.setDelegate(&delegate);
    // A touch before setIsTouchable(true) does not reach the delegate.
    backdrop.touchesBegan(QPointF(10, 10));
    EXPECT_EQ(delegate.calls, 0);
    backdrop.setIsTouchable(true);
    backdrop.touchesBegan(QPointF(10, 10));
    EXPECT_EQ(delegate.calls, 1);
}

TEST(SmallViewsTest, FadingLeavesTheHiddenFlagAndTheHierarchyAlone)
{
    ui::ManualAnimationDriver driver;
    ui::View parent(QRectF(0, 0, 100, 100));
    auto *child = new ui::View(QRectF(0, 0, 10, 10));
    parent.addSubview(child);
    // The arguments are the view, then hidden, then animated. The fade finishes once 0.3 has
    // passed, leaving alpha at 0 while the hidden flag and the parent are unchanged.
    ViewAdditions::setHidden(*child, true, true);
    driver.advance(0.3);
    EXPECT_EQ(child->alpha(), 0);
    EXPECT_FALSE(child->isViewHidden());
    EXPECT_EQ(child->superview(), &parent);
    // Showing without animation restores alpha to 1 at once, with no driver step.
    ViewAdditions::setHidden(*child, false, false);
    EXPECT_EQ(child->alpha(), 1);
}

TEST(NavigationBarTest, BarsWearTheSharedPictureOrNothing)
{
    GRNavigationBarConfiguration &configuration = GRNavigationBarConfiguration::sharedInstance();
    ui::NavigationBar bar(QRectF(0, 0, 200, 44));
    const auto pixel = [&] {
        QImage image(200, 44, QImage::Format_ARGB32);
        // Fills the image green first, so a bar that draws no background lets the green show
        // through.
        image.fill(Qt::green);
        bar.render(&image);
        return image.pixelColor(100, 22);
    };
    configuration.setNbBGImage(ui::Image());
    EXPECT_EQ(pixel(), QColor(Qt::green)) << "the bar shows through";

    QPixmap red(4, 4);
    red.fill(Qt::red);
    // A 4 × 4 red picture must be stretched over the whole bar, so the centre pixel turns red.
    configuration.setNbBGImage(ui::Image::fromPixmap(red));
    EXPECT_EQ(pixel(), QColor(Qt::red)) << "stretched over the whole bar";
    // Clears the shared configuration again so the picture does not carry over into other bars or
    // tests.
    configuration.setNbBGImage(ui::Image());
}
