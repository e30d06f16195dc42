/*
 * End-to-end tests for the slide-split main screen. A `MainScreen` fixture puts the controller in
 * a window with fake panes, a manual animation driver and a simulated mouse. Tests then press,
 * drag, flick and tap, stepping time by hand. They check pane positions, reader highlighting,
 * toolbar buttons, the drag hint, alerts and teardown. Animations move only when `driver.advance`
 * is called, so a test can read a layer's presentation position midway and the model position
 * after `settle`. The fixture resets the shared configuration's account, hint flags and swipe mode
 * on every construction, because `GRConfiguration` is a process-wide singleton.
 */
#include "mainscreen/split/FakePanes.h"
#include "appearance/bars/GRSplitViewToolbar.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRSwitchView.h"
#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/RecordingAlertPresenter.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A main screen in a window with the four panes, the reader holding an item.
struct MainScreen
{
    // Declared first, so it is destroyed last; the controller is deleted in the destructor body,
    // before any member goes.
    ui::ManualAnimationDriver driver;
    RecordingAlertPresenter alerts;
    ui::Window window;
    // Heap-allocated and deleted explicitly in `~MainScreen`, while the window and driver members
    // still exist.
    GRSlideSplitViewController *split = new GRSlideSplitViewController;
    FakeTagList *tags = new FakeTagList;
    FakeItemList *list = new FakeItemList;
    FakeReader *reader = new FakeReader;
    // Initialised from `&window`, so it must be declared after `window`, since members initialise
    // in declaration order.
    SimulatedMouse mouse{&window};

    // Landscape keeps the window's default size; portrait resizes it to 768×1004 before it is
    // shown. The controller becomes the root first, then gets the reader, then gets both lists
    // without animation.
    explicit MainScreen(bool portrait = false)
    {
        GRConfiguration *config = GRConfiguration::sharedInstance();
        config->setCurrentAccountEmail(QStringLiteral("reader@example.com"));
        config->setNeedHintForDragPane(true);
        config->setNeedHintForDragEdge(true);
        config->setSwipeMode(1);
        if (portrait)
            window.resize(768, 1004);
        window.show();
        window.setRootViewController(split);
        split->setItemVC(reader);
        split->addVC(tags, false);
        split->addVC(list, false);
        settle();
    }
    ~MainScreen() { delete split; }

    // 0.6 seconds covers the slides and bounces these tests trigger; the post-settle checks
    // compare exact final positions.
    void settle() { driver.advance(0.6); }
    // The list is 404 wide, so a centre x of 202 means it starts at x 0 (forward), and 566 means
    // it starts at 364, beside the subscriptions (open). `shownListX` gives where the running
    // animation currently draws it instead.
    qreal listX() const { return list->view()->center().x(); }
    qreal shownListX() const { return list->view()->layer().presentationPosition().x(); }
    void bringReaderForward()
    {
        // Highlighting the reader and re-running layout puts the list forward, at centre 202 in
        // landscape.
        reader->setContentHighlighted(true);
        split->layoutSubVC();
        settle();
    }
    // A slow drag (no flick) from one point to another.
    void drag(QPoint from, int dx)
    {
        // Times are milliseconds. The moves take 200 and 400 ms, slow enough not to count as a
        // flick, and the release comes 200 ms after the last move.
        mouse.press(from);
        mouse.moveTo(from + QPoint(dx > 0 ? 10 : -10, 0), 200); // crosses the pan threshold
        mouse.moveTo(from + QPoint((dx > 0 ? 10 : -10) + dx, 0), 400);
        mouse.release(200);
    }
};

} // namespace

TEST(GRSlideSplitViewController, ToolbarDragsFromTheFrontSnapBackUnderTwentyPointsAndOpenFromTwenty)
{
    // Each distance gets a fresh screen, and x 22 lies inside the 44-wide toolbar. A 19-point drag
    // snaps back to forward; 20 opens the list at 566, the reader loses its highlight and the
    // page-up button hides.
    for (int dx : {19, 20}) {
        MainScreen s;
        s.bringReaderForward();
        ASSERT_EQ(s.listX(), 202);
        s.drag(QPoint(22, 400), dx);
        s.settle();
        if (dx == 19) {
            EXPECT_EQ(s.listX(), 202);
            EXPECT_TRUE(s.reader->contentHighlighted());
        } else {
            EXPECT_EQ(s.listX(), 566);
            EXPECT_FALSE(s.reader->contentHighlighted());
            EXPECT_TRUE(s.split->pageUpButton()->isViewHidden());
        }
    }
}

TEST(GRSlideSplitViewController, AFlickOnTheListBringsTheReaderForwardWithHintAndPageButtons)
{
    MainScreen s;
    s.mouse.press(QPoint(600, 300));
    // The list travels from 566 to 202, a distance of -364, so the bounce distance is computed for
    // -364.
    s.mouse.moveTo(QPoint(585, 300), 10); // 1500 points a second, leftwards
    s.driver.advance(0.25);
    EXPECT_NEAR(s.shownListX(), 202 - GRSplitSnap::bounceDistance(-364), 0.5); // the overshoot, about 184
    EXPECT_FALSE(s.split->view()->isUserInteractionEnabled()) << "touches wait for the snap";
    // Already committed to the flick's snap, the list ignores this further 85-point move; it still
    // ends at 202.
    s.mouse.moveTo(QPoint(500, 300), 10); // the rest of a flicked pan is ignored
    s.mouse.release();
    s.settle();
    EXPECT_EQ(s.listX(), 202);
    EXPECT_TRUE(s.reader->contentHighlighted());
    EXPECT_TRUE(s.split->view()->isUserInteractionEnabled());
    ASSERT_NE(s.split->dragHintView(), nullptr);
    // The hint sits just right of the 44-wide toolbar, at the size of its picture.
    EXPECT_EQ(s.split->dragHintView()->frame(),
              QRectF(QPointF(44, 0), ui::Image::named(QStringLiteral("drag_left_pane_hint.png")).size()));
    EXPECT_FALSE(s.split->dragHintView()->frame().isEmpty()) << "the hint shows its picture";
    ASSERT_NE(s.alerts.top(), nullptr);
    EXPECT_EQ(s.alerts.shown.size(), 1);
    EXPECT_FALSE(s.split->pageUpButton()->isViewHidden());

    // OK fades the hint and clears the landscape flag only.
    s.alerts.clickButton(0);
    s.settle();
    EXPECT_EQ(s.split->dragHintView(), nullptr);
    EXPECT_FALSE(GRConfiguration::sharedInstance()->needHintForDragPane());
    EXPECT_TRUE(GRConfiguration::sharedInstance()->needHintForDragEdge());
}

TEST(GRSlideSplitViewController, ADragFromTheSwitchLeavesTheListToTheSwitch)
{
    MainScreen s;
    s.bringReaderForward();
    // The switch takes this drag instead of the toolbar, so the forward list does not open.
    s.drag(QPoint(22, 150), 100); // the switch spans y 78 to 229
    s.settle();
    EXPECT_EQ(s.listX(), 202);
}

TEST(GRSlideSplitViewController, PortraitDragCollapsesTheListAndATapOnItsEdgeOpensIt)
{
    MainScreen s(true);
    s.drag(QPoint(600, 500), -20);
    // The subscription list's slide ends first; touches wait for the list's bounce too.
    s.driver.advance(0.3);
    EXPECT_FALSE(s.split->view()->isUserInteractionEnabled());
    s.settle();
    EXPECT_TRUE(s.split->view()->isUserInteractionEnabled());
    // In portrait, a collapsed list with centre -118 starts at x -320, so its right edge is at 84.
    // The subscriptions' centre -116 puts them at x -276, matching the layout table's
    // portrait-forward frames.
    EXPECT_EQ(s.listX(), -118);
    EXPECT_EQ(s.tags->view()->center().x(), -116);
    EXPECT_TRUE(s.reader->contentHighlighted());

    s.mouse.tap(QPoint(30, 500)); // over the toolbar: list x under 364
    s.settle();
    EXPECT_EQ(s.listX(), -118);
    // Point 70 falls between the toolbar's right edge at 44 and the collapsed list's right edge at
    // 84.
    s.mouse.tap(QPoint(70, 500)); // on the visible edge
    s.driver.advance(0.25);
    // Midway through, the list has overshot about 20 points past 566.
    EXPECT_NEAR(s.shownListX(), 586, 1);
    s.settle();
    EXPECT_EQ(s.listX(), 566);
    EXPECT_EQ(s.tags->view()->center().x(), 204);
    EXPECT_FALSE(s.reader->contentHighlighted());
    // The layout never stacks a second tap recogniser on the list.
    s.split->layoutSubVC();
    s.split->layoutSubVC();
    // Layout has run twice more, but the list still holds at most two recognisers.
    EXPECT_LE(s.list->view()->gestureRecognizers().size(), 2);
}

TEST(GRSlideSplitViewController, ReaderPansNeverBeginInPortrait)
{
    // The list open to the right of the subscriptions: in landscape the reader's pan may begin,
    // in portrait it may not.
    for (const bool portrait : {false, true}) {
        MainScreen s(portrait);
        // A precondition for both orientations: the list must be open, starting right of x 0.
        ASSERT_GT(s.split->listFrame().x(), 0);
        ui::GestureRecognizer *pan = nullptr;
        // The last pan recogniser found on the reader's view is the one checked.
        for (ui::GestureRecognizer *recognizer : s.reader->view()->gestureRecognizers())
            if (qobject_cast<ui::PanGestureRecognizer *>(recognizer))
                pan = recognizer;
        ASSERT_TRUE(pan && pan->delegate());
        EXPECT_EQ(pan->delegate()->gestureRecognizerShouldBegin(pan), !portrait) << "portrait " << portrait;
    }

    // With the list collapsed in portrait, a fast leftward pan on the reader leaves the list at
    // -118 and the reader highlighted.
    MainScreen s(true);
    s.drag(QPoint(600, 500), -20);
    s.settle();
    ASSERT_EQ(s.listX(), -118);
    s.mouse.press(QPoint(400, 500)); // the reader, now in front
    s.mouse.moveTo(QPoint(300, 500), 10);
    s.mouse.moveTo(QPoint(200, 500), 10);
    s.mouse.release();
    s.settle();
    EXPECT_EQ(s.listX(), -118);
    EXPECT_TRUE(s.reader->contentHighlighted());
}

TEST(GRSlideSplitViewController, ToolbarButtonsFollowTheAccountAndTheOpenTag)
{
    MainScreen s;
    s.tags->status = GRAccount::DownloadingItems;
    // While items download, the cancel button replaces refresh at the bottom left: 44 square and
    // 50 points above the 748 bottom. The settings button's top sits 45 + 20 points higher, at
    // 633.
    s.split->updateRefreshButton();
    EXPECT_TRUE(s.split->refreshButtonControl()->isViewHidden());
    EXPECT_FALSE(s.split->cancelRefreshButtonControl()->isViewHidden());
    EXPECT_EQ(s.split->cancelRefreshButtonControl()->frame(), QRectF(0, 748 - 50, 44, 44));
    EXPECT_EQ(s.split->settingButtonControl()->frame().top(), 748 - 50 - 45 - 20);

    // Each row sets both statuses and states whether the show-new switch should then be enabled.
    const struct
    {
        int account, tag;
        bool enabled;
    } cases[] = {{GRAccount::Idle, GRTag::Idle, true},
                 {GRAccount::DownloadingItems, GRTag::Idle, true},
                 {GRAccount::FriendList, GRTag::Idle, false},
                 {GRAccount::Idle, GRTag::RefreshNewest, false}};
    for (const auto &c : cases) {
        s.tags->status = c.account;
        s.list->status = c.tag;
        s.split->updateRefreshRelevantButton();
        EXPECT_EQ(s.split->showNewSwitch()->switchEnabled(), c.enabled) << c.account << " " << c.tag;
    }

    // Taps land on the centres of the top-left add button and the bottom-left cancel button.
    s.mouse.tap(QPoint(22, 22));
    s.mouse.tap(QPoint(22, 748 - 50 + 22));
    EXPECT_EQ(s.tags->calls, (QStringList{"add", "cancel"}));
}

TEST(GRSlideSplitViewController, ToolbarPicturesFollowAThemeSwitch)
{
    MainScreen s;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Matching pixmap cache keys shows the button holds the image the theme returned, not just an
    // equal-looking one. A null picture never matches.
    const auto wears = [](ui::Button *button, const ui::Image &picture,
                          ui::ControlState state = ui::ControlStateFlag::Normal) {
        return !picture.isNull() && button->imageForState(state).pixmap().cacheKey() == picture.pixmap().cacheKey();
    };
    // Each style is applied in turn, ending on the default, because the theme manager is shared by
    // the whole process.
    for (int style : {GRThemeManager::BlackStyle, GRThemeManager::DefaultStyle}) {
        theme.setThemeStyle(style);
        EXPECT_TRUE(wears(s.split->addButtonControl(), theme.gToolbarAddButtonImage())) << style;
        EXPECT_TRUE(wears(s.split->refreshButtonControl(), theme.gToolbarRefreshButtonImage())) << style;
        EXPECT_TRUE(wears(s.split->cancelRefreshButtonControl(), theme.gToolbarCancelRefreshButtonImage())) << style;
        EXPECT_TRUE(wears(s.split->settingButtonControl(), theme.gToolbarSettingButtonImage())) << style;
        EXPECT_TRUE(wears(s.split->pageUpButton(), theme.gToolbarPageUpImage())) << style;
        EXPECT_TRUE(wears(s.split->pageDownButton(), theme.gToolbarPageDownSelectedImage(),
                          ui::ControlStateFlag::Highlighted))
            << style;
    }
}

TEST(GRSlideSplitViewController, AFadingListIsReleasedOnlyWhenItsFadeEndsAndNeverANewerOne)
{
    MainScreen s;
    QPointer<FakeItemList> old(s.list);
    // An animated removal: 0.1 seconds in, the old list is still current and visible.
    s.split->removeVC(s.list, true);
    s.driver.advance(0.1);
    EXPECT_EQ(s.split->itemListVC(), s.list);
    EXPECT_TRUE(s.list->view()->isVisible());
    auto *newer = new FakeItemList;
    // A new list is added while the old one is still fading. When the fade ends, only the old list
    // may go, and the new one must stay current and attached.
    s.split->addVC(newer, false);
    s.settle();
    // Objects released with `deleteLater` are destroyed only when posted deferred-delete events
    // run, so the old list would otherwise still exist here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.split->itemListVC(), newer);
    EXPECT_EQ(newer->view()->superview(), s.split->view());
    EXPECT_TRUE(old.isNull());
}

TEST(GRSlideSplitViewController, RotatingTheWindowLaysThePanesOutForTheNewShape)
{
    MainScreen s;
    s.window.rotate();
    EXPECT_TRUE(s.split->isPortrait());
    const qreal W = s.window.width(), H = s.window.height();
    ASSERT_GT(H, W);
    // In portrait, the reader fills everything right of the 44-wide toolbar, and the subscriptions
    // keep their 320 width.
    EXPECT_EQ(s.reader->view()->frame(), QRectF(44, 0, W - 44, H));
    EXPECT_EQ(s.tags->view()->frame(), QRectF(44, 0, 320, H));
    s.window.rotate();
    EXPECT_FALSE(s.split->isPortrait());
    EXPECT_EQ(s.reader->view()->frame(), QRectF(364, 0, 660, 748));
    // A resize that keeps the shape still gives the reader the real width.
    s.window.resize(1200, 748);
    s.split->view()->layoutIfNeeded();
    EXPECT_EQ(s.reader->view()->frame(), QRectF(364, 0, 836, 748));
}

TEST(GRSlideSplitViewController, PaneShadowsDarkenWhatLiesBesideThePanesAndFollowTheSlides)
{
    // Each pane is painted white, so any shadow shows as a red channel below 255.
    testsupport::TestTheme theme;
    MainScreen s;
    for (ui::View *pane : {s.tags->view(), s.list->view(), s.reader->view()})
        pane->setBackgroundColor(Qt::white);
    // How much darker than white the window shows at x, halfway down.
    auto shade = [&s](const QImage &shot, int x) { return 255 - qRed(shot.pixel(x, 374)); };

    QImage shot = s.window.grab().toImage();
    // `keyPainting` names the theme picture that a colour belongs to; x 20 is on the toolbar.
    EXPECT_EQ(theme.keyPainting(shot.pixelColor(20, 374)), QStringLiteral("gToolbarLandscapeBGImage"));
    // x 46 is just right of the toolbar's edge at 44, and x 770 is just right of the open list's
    // edge at 768.
    EXPECT_GT(shade(shot, 46), 20) << "the toolbar's shadow on the subscription list";
    EXPECT_GT(shade(shot, 770), 20) << "the item list's shadow on the reader";
    EXPECT_EQ(shade(shot, 900), 0);

    // A flick sends the list forward through its overshoot; its shadow goes with it.
    s.mouse.press(QPoint(600, 300));
    s.mouse.moveTo(QPoint(585, 300), 10);
    s.driver.advance(0.25);
    // The list's right edge is its centre plus half its 404 width.
    const int right = int(s.shownListX()) + 202;
    shot = s.window.grab().toImage();
    EXPECT_GT(shade(shot, right + 2), 20);
    EXPECT_EQ(shade(shot, 770), 0) << "nothing left where the list was";
    s.mouse.release();
    s.settle();
    shot = s.window.grab().toImage();
    // x 406 is just right of the forward list's edge at 404.
    EXPECT_GT(shade(shot, 406), 10) << "the lighter forward shadow";
    EXPECT_EQ(shade(shot, 900), 0);
}

TEST(GRSlideSplitViewController, AnAnimatedItemListEntersFromTheRightEdgeAndAppearsWhenItLands)
{
    MainScreen s;
    auto *entering = new FakeItemList;
    s.split->addVC(entering, true);
    ui::Layer &layer = entering->view()->layer();
    // The entering list starts one half-width beyond the 1024 right edge, so it is wholly off
    // screen.
    EXPECT_NEAR(layer.presentationPosition().x(), 1024 + 202, 1);
    s.driver.advance(0.25);
    // The list travels from 1024 to 364 on the left edge, and midway it is in its bounce around
    // the open place.
    EXPECT_NEAR(layer.presentationPosition().x(), 566 + GRSplitSnap::bounceDistance(1024 - 364), 1);
    // `willAppear` is logged as the animation starts; `didAppear` only after settling.
    EXPECT_EQ(entering->calls, QStringList{"willAppear 1"});
    s.settle();
    EXPECT_EQ(layer.presentationPosition().x(), 566);
    EXPECT_EQ(entering->calls, (QStringList{"willAppear 1", "didAppear 1"}));
}

TEST(GRSlideSplitViewController, AReaderArrivingForwardMovesTheListsFromTheirOpenPlaces)
{
    const struct
    {
        bool portrait;
        // Landscape checks halfway through a 0.5-second bounce; portrait checks halfway through a
        // 0.25-second slide.
        double midway;             // seconds: halfway through the bounce or the slide
        qreal listMidway, listEnd; // centre x then, and at the end
        qreal tagsEnd;
    } cases[] = {
        {false, 0.25, 182, 202, 204},
        {true, 0.125, (566 - 118) / 2.0, -118, -116},
    };
    for (const auto &c : cases) {
        MainScreen s(c.portrait);
        auto *arriving = new FakeReader;
        arriving->setContentHighlighted(true);
        s.split->addVC(arriving, true);
        EXPECT_NEAR(s.shownListX(), 566, 1) << c.portrait;
        s.driver.advance(c.midway);
        EXPECT_NEAR(s.shownListX(), c.listMidway, 1) << c.portrait;
        s.settle();
        EXPECT_EQ(s.listX(), c.listEnd) << c.portrait;
        EXPECT_EQ(s.tags->view()->layer().presentationPosition().x(), c.tagsEnd) << c.portrait;
        EXPECT_NE(s.split->dragHintView(), nullptr) << "the reader came forward: " << c.portrait;
    }
}

TEST(GRSlideSplitViewController, TheBrowserSlidesToFullScreenAndBackWithTheOtherPanesOutOfSight)
{
    MainScreen s;
    auto *browser = new FakeBrowser;
    s.split->addVC(browser, false);
    // Not full screen, the browser takes the reader's landscape frame.
    ASSERT_EQ(browser->view()->frame(), QRectF(364, 0, 660, 748));

    browser->fullScreen = true;
    s.split->scaleWebVCToFull(true);
    // The toolbar is 44 wide, so 22 is its centre at its resting place; the slide starts there.
    EXPECT_EQ(s.split->toolbar()->layer().presentationPosition().x(), 22) << "slides from where it stood";
    s.settle();
    EXPECT_EQ(browser->view()->frame(), QRectF(0, 0, 1024, 748));
    // At full screen, the toolbar and the list both sit left of x 0, out of sight.
    EXPECT_EQ(s.split->toolbar()->frame().x(), -448);
    EXPECT_EQ(s.list->view()->frame().x(), -404);
    const QList<ui::View *> stack = s.split->view()->subviews();
    // A larger subview index means drawn later, so the browser covers the list.
    EXPECT_GT(stack.indexOf(browser->view()), stack.indexOf(s.list->view())) << "in front of the lists";

    browser->fullScreen = false;
    s.split->scaleWebVCToFull(false);
    EXPECT_EQ(browser->view()->layer().presentationBounds().width(), 1024) << "the size comes back in step";
    s.driver.advance(0.125);
    const qreal midway = browser->view()->layer().presentationBounds().width();
    // Halfway through the return, the width is between the reader's 660 and the full 1024.
    EXPECT_GT(midway, 660);
    EXPECT_LT(midway, 1024);
    s.settle();
    EXPECT_EQ(browser->view()->frame(), QRectF(364, 0, 660, 748));
    EXPECT_EQ(s.split->toolbar()->frame().x(), 0);
    EXPECT_EQ(s.list->view()->frame().x(), 364);
}

TEST(GRSlideSplitViewController, AWindowThatOwnsTheMainScreenTearsDownCleanly)
{
    // As at launch: the controller is the window's child, so the window's views go first.
    ui::ManualAnimationDriver driver;
    // The controller is created with the window as its Qt parent, so deleting the window destroys
    // it.
    auto *window = new ui::Window;
    auto *split = new GRSlideSplitViewController(window);
    window->setRootViewController(split);
    split->addVC(new FakeTagList, false);
    split->addVC(new FakeItemList, false);
    // Both `QPointer`s become null when their objects are destroyed, which shows the controller
    // and its toolbar went with the window.
    QPointer<GRSplitViewToolbar> toolbar(split->toolbar());
    ASSERT_EQ(toolbar->superview(), split->view());
    QPointer<GRSlideSplitViewController> guard(split);
    delete window;
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(toolbar.isNull());
}
