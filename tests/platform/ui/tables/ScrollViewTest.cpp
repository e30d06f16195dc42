/*
 * Drives ScrollView through simulated drags, flings, wheel events and calls, and checks offsets,
 * state flags and the delegate calls in order. Scene sets up a 2000-point-tall content in a
 * 320×480 view, so the largest vertical offset is 2000 − 480 = 1520 when no insets are set.
 * Recorder logs each delegate event by name and every offset seen in scrollViewDidScroll.
 * ManualAnimationDriver runs coasting, springs and animated scrolls only when the test advances or
 * settles it, so mid-motion offsets can be checked.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/tables/ScrollView.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Recorder : ScrollViewDelegate
{
    QStringList events;
    QList<qreal> offsets;
    bool allowsScrollToTop = true;
    void scrollViewDidScroll(ScrollView *s) override { offsets << s->contentOffset().y(); }
    void scrollViewWillBeginDragging(ScrollView *) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        events << (decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView *) override { events << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView *) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { events << "didEndScrollingAnimation"; }
    bool scrollViewShouldScrollToTop(ScrollView *) override { return allowsScrollToTop; }
    void scrollViewDidScrollToTop(ScrollView *) override { events << "didScrollToTop"; }
    // Gives the largest offset reported so far, which shows an overshoot the final offset hides.
    qreal furthest() const { return *std::max_element(offsets.begin(), offsets.end()); }
};

// A 320×480 window filled by a scroll view over 2,000 points of content.
struct Scene
{
    ManualAnimationDriver driver;
    View window{QRectF(0, 0, 320, 480)};
    ScrollView *scroll = new ScrollView(QRectF(0, 0, 320, 480));
    Recorder recorder;
    SimulatedMouse mouse{&window};

    Scene()
    {
        scroll->setContentSize(QSizeF(320, 2000));
        scroll->setDelegate(&recorder);
        window.addSubview(scroll);
        window.show();
    }
    qreal y() const { return scroll->contentOffset().y(); }
    // Press, move just far enough for a drag, then `distance` points up in steps of 10 every 10 ms.
    void dragUp(QPoint from, int distance)
    {
        mouse.press(from);
        // The first 10 points cross the drag threshold and do not move the content, so the offset
        // counts only the loop's moves.
        mouse.moveTo(from - QPoint(0, 10), 10);
        for (int moved = 10; moved <= distance; moved += 10)
            mouse.moveTo(from - QPoint(0, 10 + moved), 10);
        mouse.release(10);
    }
    void wheel(int angle)
    {
        // The angle delta goes in the vertical component; a negative angle scrolls the content
        // down the page, raising the offset.
        QWheelEvent event(QPointF(160, 240), scroll->mapToGlobal(QPointF(160, 240)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll, &event);
        // Recorded so a test can tell whether the scroll view consumed the wheel or left it for an
        // enclosing view.
        lastWheelAccepted = event.isAccepted();
    }
    bool lastWheelAccepted = false;
};

} // namespace

TEST(ScrollView, DragFollowsTheMouseFromWhereItBeganAndStopsWhereLetGo)
{
    Scene scene;
    scene.mouse.press(QPoint(160, 400));
    scene.mouse.moveTo(QPoint(160, 395)); // inside the slop: nothing moves yet
    EXPECT_EQ(scene.y(), 0);
    EXPECT_TRUE(scene.scroll->isTracking());
    EXPECT_FALSE(scene.scroll->isDragging());
    scene.mouse.moveTo(QPoint(160, 385));
    EXPECT_TRUE(scene.scroll->isDragging());
    // The press was at 400 and the move at 385 is 15 points; the offset is 5, the distance beyond
    // the 10-point slop.
    EXPECT_EQ(scene.y(), 5) << "no jump by the slop";
    scene.mouse.moveTo(QPoint(160, 285));
    // 115 points from the press, less the 10-point slop, gives 105.
    EXPECT_EQ(scene.y(), 105);
    // Holding still for 300 ms brings the velocity to zero, so the release does not coast.
    scene.mouse.moveTo(QPoint(160, 285), 300); // held still before letting go
    scene.mouse.release();

    EXPECT_EQ(scene.y(), 105);
    EXPECT_FALSE(scene.scroll->isTracking());
    EXPECT_FALSE(scene.scroll->isDecelerating());
    EXPECT_EQ(scene.recorder.events, (QStringList{"willBeginDragging", "didEndDragging"}));
}

TEST(ScrollView, FlungContentCoastsToAStopOnTheAnimationClock)
{
    Scene scene;
    scene.dragUp(QPoint(160, 400), 30); // 40 points in 50 ms: 800 points a second
    // Of the 40 points moved, the first 10 only started the drag.
    EXPECT_EQ(scene.y(), 30);
    EXPECT_TRUE(scene.scroll->isDecelerating());
    EXPECT_EQ(scene.recorder.events,
              (QStringList{"willBeginDragging", "didEndDragging decelerate", "willBeginDecelerating"}));

    scene.driver.advance(0.2);
    const qreal early = scene.y();
    EXPECT_GT(early, 30);
    scene.driver.settle();
    // It goes on for as long as the velocity takes to die away: 800 / 2 points further.
    EXPECT_NEAR(scene.y(), 30 + 400, 1);
    // The first 0.2 s must cover more than a quarter of the whole coast, which tests for a slowing
    // glide, not one at a steady speed.
    EXPECT_GT(early - 30, (scene.y() - 30) / 4) << "fast at first, slow at the end";
    EXPECT_FALSE(scene.scroll->isDecelerating());
    EXPECT_EQ(scene.recorder.events.last(), "didEndDecelerating");
}

TEST(ScrollView, PullPastAnEdgeResistsAndSpringsBack)
{
    struct Case
    {
        const char *name;
        bool bounces;
    };
    for (const Case &c : {Case{"bounces", true}, Case{"stiff", false}}) {
        Scene scene;
        scene.scroll->setBounces(c.bounces);
        scene.mouse.press(QPoint(160, 100));
        // 12 points crosses the slop, so the next 100 points are all pull past the top edge.
        scene.mouse.moveTo(QPoint(160, 112));
        scene.mouse.moveTo(QPoint(160, 212)); // 100 points down at the top
        if (!c.bounces) {
            EXPECT_EQ(scene.y(), 0) << c.name;
            continue;
        }
        // The pull resists: 100 points of mouse move the content by less than 100 but more than
        // 30.
        EXPECT_LT(scene.y(), -30) << c.name;
        EXPECT_GT(scene.y(), -100) << c.name;
        scene.mouse.moveTo(QPoint(160, 212), 300);
        scene.mouse.release();
        EXPECT_TRUE(scene.scroll->isDecelerating()) << "let go past the edge, it comes back";
        scene.driver.settle();
        EXPECT_EQ(scene.y(), 0) << c.name;
        EXPECT_EQ(scene.recorder.events.last(), "didEndDecelerating");
    }
}

TEST(ScrollView, AFlingPastTheEndOvershootsAndSettlesOnTheEnd)
{
    Scene scene;
    scene.scroll->setContentOffset(QPointF(0, 1400));
    // Clearing drops the offsets logged by the jump to 1400, so furthest() sees only the fling.
    scene.recorder.offsets.clear();
    // The drag ends at 1460, and the fling's speed carries it past 1520 before it springs back.
    scene.dragUp(QPoint(160, 400), 60);
    scene.driver.settle();
    EXPECT_GT(scene.recorder.furthest(), 1520) << "past the last point of content";
    EXPECT_EQ(scene.y(), 1520);
}

TEST(ScrollView, ATouchStopsCoastingAndAnimatedScrolls)
{
    Scene scene;
    scene.dragUp(QPoint(160, 400), 30);
    scene.driver.advance(0.1);
    scene.mouse.press(QPoint(160, 200));
    const qreal caught = scene.y();
    EXPECT_TRUE(scene.scroll->touchStoppedScrolling());
    EXPECT_FALSE(scene.scroll->isDecelerating());
    // Stopping a coast by touch still sends didEndDecelerating, so a delegate waiting for the end
    // of scrolling is not left waiting.
    EXPECT_EQ(scene.recorder.events.last(), "didEndDecelerating") << "the end of coasting is always heard";
    scene.driver.advance(0.5);
    // Advancing the clock no longer moves the content once the touch has caught it.
    EXPECT_EQ(scene.y(), caught);
    scene.mouse.release();

    scene.recorder.events.clear();
    scene.scroll->setContentOffset(QPointF(0, 1000), true);
    scene.driver.advance(0.1);
    EXPECT_GT(scene.y(), caught);
    EXPECT_LT(scene.y(), 1000);
    scene.driver.settle();
    EXPECT_EQ(scene.y(), 1000);
    // An animated scroll reports only its own end, with none of the dragging or decelerating
    // events.
    EXPECT_EQ(scene.recorder.events, QStringList{"didEndScrollingAnimation"});
    scene.mouse.press(QPoint(160, 200));
    // The press landed after the animation settled, so it did not interrupt any motion.
    EXPECT_FALSE(scene.scroll->touchStoppedScrolling()) << "nothing moved under this touch";
    scene.mouse.release();
}

TEST(ScrollView, PagingSettlesOnTheNearestPageOrTheNextOneWhenFlicked)
{
    struct Case
    {
        const char *name;
        int distance;
        bool quick;
        qreal page;
    };
    const Case cases[] = {
        {"under half, slow: back", 120, false, 0},
        {"over half, slow: on", 200, false, 320},
        {"short flick: on", 50, true, 320},
    };
    for (const Case &c : cases) {
        Scene scene;
        // 960 points wide gives three 320-point pages and a height equal to the view, so only
        // horizontal moves scroll.
        scene.scroll->setContentSize(QSizeF(960, 480));
        scene.scroll->setPagingEnabled(true);
        scene.mouse.press(QPoint(300, 240));
        // A 12-point move crosses the slop before the measured distance starts.
        scene.mouse.moveTo(QPoint(288, 240));
        // 50 points in 20 ms is 2500 points a second, fast enough to pass to the next page
        // although it is short of half a page.
        scene.mouse.moveTo(QPoint(288 - c.distance, 240), c.quick ? 20 : 100);
        if (!c.quick)
            scene.mouse.moveTo(QPoint(288 - c.distance, 240), 300);
        scene.mouse.release();
        scene.driver.settle();
        EXPECT_EQ(scene.scroll->contentOffset(), QPointF(c.page, 0)) << c.name;
    }
}

TEST(ScrollView, SidewaysDragsOnAVerticalListAreLeftToTheViewsAround)
{
    Scene scene;
    auto *outer = new PanGestureRecognizer;
    QStringList began;
    outer->addTarget(&scene.window, [&](GestureRecognizer *g) {
        if (g->state() == GestureState::Began)
            began << "outer";
    });
    scene.window.addGestureRecognizer(outer);

    // A move of 100 left and 5 down on a view that scrolls only vertically goes to the window's
    // pan, and the content stays put.
    scene.mouse.drag(QPoint(200, 240), QPoint(100, 245));
    EXPECT_EQ(began, QStringList{"outer"});
    EXPECT_EQ(scene.scroll->contentOffset(), QPointF(0, 0));

    began.clear();
    // A mostly vertical drag is taken by the scroll view, and the window's pan never begins.
    scene.mouse.drag(QPoint(200, 240), QPoint(195, 140));
    EXPECT_TRUE(began.isEmpty());
    EXPECT_GT(scene.y(), 0);
}

TEST(ScrollView, AClickReachesAButtonOnTheContentButADragScrolls)
{
    Scene scene;
    auto *button = new Button(QRectF(10, 300, 200, 44));
    scene.scroll->addSubview(button);
    QStringList events;
    button->addTarget(ControlEvent::TouchUpInside, &scene.window, [&](Control *) { events << "inside"; });
    button->addTarget(ControlEvent::TouchCancel, &scene.window, [&](Control *) { events << "cancel"; });

    // The button spans content y 300–344, so window (100, 320) hits it while the offset is 0.
    scene.mouse.tap(QPoint(100, 320));
    EXPECT_EQ(events, QStringList{"inside"});
    scene.mouse.drag(QPoint(100, 320), QPoint(100, 220));
    // Once the drag turns into a scroll, the button gets a cancel instead of a touch up.
    EXPECT_EQ(events, (QStringList{"inside", "cancel"}));
    EXPECT_GT(scene.y(), 50);
    // Scrolled, the button is clicked where it now shows.
    events.clear();
    scene.scroll->setContentOffset(QPointF(0, 250));
    // At offset 250 the button shows at window y 50–94, so y 70 hits it.
    scene.mouse.tap(QPoint(100, 70));
    EXPECT_EQ(events, QStringList{"inside"});
}

TEST(ScrollView, TheWheelScrollsWithinRangeAndPassesOnAtTheEnds)
{
    Scene scene;
    const qreal notch = QApplication::wheelScrollLines() * 20.0;
    scene.wheel(-120);
    // The second notch adds to the first rather than restarting it, so the total is two notches.
    scene.wheel(-120); // before the first has finished: they add up
    EXPECT_TRUE(scene.lastWheelAccepted);
    scene.driver.settle();
    EXPECT_EQ(scene.y(), 2 * notch);
    // A wheel scroll is reported as decelerating, with no dragging events.
    EXPECT_EQ(scene.recorder.events, (QStringList{"willBeginDecelerating", "didEndDecelerating"}));

    scene.wheel(360);
    scene.wheel(120);
    scene.driver.settle();
    // Upward notches worth four times the distance travelled stop at offset 0.
    EXPECT_EQ(scene.y(), 0) << "no pull past the top with the wheel";
    scene.wheel(120);
    // Already at the top, the scroll view does not accept the event.
    EXPECT_FALSE(scene.lastWheelAccepted) << "an enclosing view may take it";

    scene.scroll->setScrollEnabled(false);
    scene.wheel(-120);
    scene.driver.settle();
    // With scrolling turned off the wheel moves nothing.
    EXPECT_EQ(scene.y(), 0);
}

TEST(ScrollView, InsetsWidenTheRangeAndAnIdleOffsetFollowsThemBack)
{
    Scene scene;
    scene.scroll->setContentInset({65, 0, 25, 0});
    EXPECT_EQ(scene.scroll->minimumContentOffset(), QPointF(0, -65));
    // 2000 + 25 − 480 = 1545: the bottom inset extends the range past the content's end.
    EXPECT_EQ(scene.scroll->maximumContentOffset(), QPointF(0, 2000 + 25 - 480));
    scene.scroll->setContentOffset(QPointF(0, -65));
    EXPECT_EQ(scene.y(), -65);

    scene.scroll->setContentInset({});
    // Without the inset, −65 lies out of range, so the idle offset is pulled back to 0.
    EXPECT_EQ(scene.y(), 0);

    // Content shorter than the view rests at the top only.
    scene.scroll->setContentSize(QSizeF(320, 100));
    // 100 points of content in a 480-point view leaves nothing to scroll, so the maximum is the
    // top.
    EXPECT_EQ(scene.scroll->maximumContentOffset(), QPointF(0, 0));
}

TEST(ScrollView, ScrollToTopAsksTheDelegateAndScrollRectScrollsTheLeast)
{
    Scene scene;
    scene.scroll->setContentOffset(QPointF(0, 800));
    scene.recorder.allowsScrollToTop = false;
    scene.scroll->scrollToTop();
    scene.driver.settle();
    EXPECT_EQ(scene.y(), 800);
    scene.recorder.allowsScrollToTop = true;
    scene.scroll->scrollToTop();
    scene.driver.settle();
    EXPECT_EQ(scene.y(), 0);
    // A scroll to the top reports didScrollToTop alone, with no scrolling-animation event.
    EXPECT_EQ(scene.recorder.events, QStringList{"didScrollToTop"});

    // Content y 400–450 already lies inside the visible 0–480, so nothing moves.
    scene.scroll->scrollRectToVisible(QRectF(0, 400, 320, 50), false); // already in view
    EXPECT_EQ(scene.y(), 0);
    scene.scroll->scrollRectToVisible(QRectF(0, 900, 320, 50), false);
    // The smallest move that shows 900–950 puts 950 at the bottom edge: 950 − 480 = 470.
    EXPECT_EQ(scene.y(), 950 - 480) << "its bottom at the bottom edge";
    scene.scroll->scrollRectToVisible(QRectF(0, 100, 320, 50), false);
    // From 470 the rectangle at 100 is above the view, so its top lines up with the top edge.
    EXPECT_EQ(scene.y(), 100) << "its top at the top edge";
    scene.scroll->scrollRectToVisible(QRectF(0, 1990, 320, 50), false);
    // The rectangle's bottom at 2040 would want 1560, but the offset stops at the maximum, 1520.
    EXPECT_EQ(scene.y(), 1520) << "never past the end";
}

TEST(ScrollView, DirectionalLockKeepsADragToTheAxisItStartedAlong)
{
    for (const bool locked : {false, true}) {
        Scene scene;
        scene.scroll->setContentSize(QSizeF(2000, 2000));
        scene.scroll->setDirectionalLockEnabled(locked);
        scene.mouse.press(QPoint(200, 300));
        // The first move is 4 left and 15 up, which sets the drag's axis to vertical.
        scene.mouse.moveTo(QPoint(196, 285)); // mostly up
        scene.mouse.moveTo(QPoint(170, 200));
        const QPointF offset = scene.scroll->contentOffset();
        scene.mouse.release();
        EXPECT_GT(offset.y(), 50) << locked;
        // Unlocked, the later 26 points of sideways movement also scroll horizontally; locked, the
        // x offset stays 0.
        EXPECT_EQ(offset.x() > 0, !locked) << locked;
    }
}
