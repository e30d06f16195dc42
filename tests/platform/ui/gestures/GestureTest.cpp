/*
 * Exercises pan, tap and swipe recognisers attached to views in a small view tree, driven by a
 * simulated mouse over a shown window. Scene puts a pane at x 100 in a 400×300 window and an inner
 * view at (10, 10) in the pane, so window points map into either view by subtracting those
 * origins. TouchView logs the raw touch calls a view gets, which shows whether a recogniser
 * cancelled them. Delegate answers the begin, receive and simultaneous questions from its fields,
 * so each test can switch a gate on or off between gestures.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/View.h"
#include "support/SimulatedMouse.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class TouchView : public View
{
public:
    using View::View;
    QStringList touches;
    void touchesBegan(const QPointF &) override { touches << "began"; }
    void touchesEnded(const QPointF &) override { touches << "ended"; }
    void touchesCancelled() override { touches << "cancelled"; }
};

struct Delegate : GestureRecognizerDelegate
{
    bool begin = true;
    // When empty, every touch is received.
    std::function<bool(const Touch &)> receive;
    GestureRecognizer *simultaneousFor = nullptr;
    bool gestureRecognizerShouldBegin(GestureRecognizer *) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *, const Touch &t) override
    {
        return receive ? receive(t) : true;
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer *g, GestureRecognizer *) override
    {
        // Only the recogniser named here may run alongside others; it is compared with the
        // recogniser being asked, not with the other one.
        return g == simultaneousFor;
    }
};

struct Scene
{
    View window{QRectF(0, 0, 400, 300)};
    // The window adopts pane and pane adopts inner through addSubview in the constructor.
    TouchView *pane = new TouchView(QRectF(100, 0, 200, 300));
    TouchView *inner = new TouchView(QRectF(10, 10, 50, 50));
    SimulatedMouse mouse{&window};
    Scene()
    {
        window.addSubview(pane);
        pane->addSubview(inner);
        window.show();
    }
};

} // namespace

TEST(Gestures, PanReportsTranslationFromTheResetAndVelocityOfTheLastMoves)
{
    Scene scene;
    auto *pan = new PanGestureRecognizer;
    QList<QPair<GestureState, QPointF>> seen;
    QPointF velocityAtBegin;
    pan->addTarget(&scene.window, [&](GestureRecognizer *g) {
        auto *p = static_cast<PanGestureRecognizer *>(g);
        if (p->state() == GestureState::Began) {
            velocityAtBegin = p->velocityInView();
            // Resetting at Began makes later translations count from the point where the pan
            // began, not from the press.
            p->setTranslation(QPointF());
        }
        seen.append({p->state(), p->translationInView()});
    });
    scene.pane->addGestureRecognizer(pan);

    scene.mouse.press(QPoint(200, 100));
    // A 5-point move stays below the pan's start distance, so no target is called.
    scene.mouse.moveTo(QPoint(195, 100), 10); // below the threshold: nothing yet
    EXPECT_TRUE(seen.isEmpty());
    scene.mouse.moveTo(QPoint(188, 100), 10);
    scene.mouse.moveTo(QPoint(168, 100), 20);
    scene.mouse.release(10);

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].first, GestureState::Began);
    EXPECT_EQ(seen[1].first, GestureState::Changed);
    // 168 − 188 = −20: the translation runs from the reset at Began, at x 188.
    EXPECT_EQ(seen[1].second, QPointF(-20, 0));
    EXPECT_EQ(seen[2].first, GestureState::Ended);
    // From 200 to 188 is 12 points over two 10 ms moves, which is −600 points a second.
    EXPECT_DOUBLE_EQ(velocityAtBegin.x(), -600.0); // 12 points in 20 ms
    // The pan took the touch: the view under it hears a cancel, never an end.
    EXPECT_EQ(scene.pane->touches, (QStringList{"began", "cancelled"}));
}

TEST(Gestures, DelegateQuestionsGateTheTouchAndTheBeginning)
{
    Scene scene;
    Delegate delegate;
    auto *tap = new TapGestureRecognizer;
    int taps = 0;
    tap->addTarget(&scene.window, [&](GestureRecognizer *) { ++taps; });
    tap->setDelegate(&delegate);
    scene.pane->addGestureRecognizer(tap);

    // Pane coordinates are window x minus 100.
    delegate.receive = [&](const Touch &t) { return t.locationInView(scene.pane).x() > 100; };
    scene.mouse.tap(QPoint(150, 100)); // x 50 in the pane: refused
    scene.mouse.tap(QPoint(250, 100)); // x 150: taken
    EXPECT_EQ(taps, 1);

    delegate.begin = false;
    scene.mouse.tap(QPoint(250, 100));
    EXPECT_EQ(taps, 1);
    // A tap that wandered off is no tap.
    delegate.begin = true;
    scene.mouse.press(QPoint(250, 100));
    // The 20-point move before release makes the tap fail.
    scene.mouse.moveTo(QPoint(270, 100));
    scene.mouse.release();
    EXPECT_EQ(taps, 1);
    // Touches on a subview reach the pane's recogniser too.
    scene.mouse.tap(QPoint(230, 30));
    EXPECT_EQ(taps, 2);
}

TEST(Gestures, OnlyOnePanWinsUnlessOneAllowsTheOther)
{
    Scene scene;
    auto *outer = new PanGestureRecognizer, *inner = new PanGestureRecognizer;
    Delegate outerDelegate;
    outer->setDelegate(&outerDelegate);
    QStringList began;
    outer->addTarget(&scene.window, [&](GestureRecognizer *g) { if (g->state() == GestureState::Began) began << "outer"; });
    inner->addTarget(&scene.window, [&](GestureRecognizer *g) { if (g->state() == GestureState::Began) began << "inner"; });
    scene.pane->addGestureRecognizer(outer);
    scene.inner->addGestureRecognizer(inner);

    // The start, window (130, 30), is pane (30, 30) and inner (20, 20), so both pans see the drag;
    // with no permission only the inner one begins.
    scene.mouse.drag(QPoint(130, 30), QPoint(180, 30));
    EXPECT_EQ(began, QStringList{"inner"});

    began.clear();
    outerDelegate.simultaneousFor = outer;
    scene.mouse.drag(QPoint(130, 30), QPoint(180, 30));
    // With the outer delegate allowing it, both begin, inner first.
    EXPECT_EQ(began, (QStringList{"inner", "outer"}));
}

TEST(Gestures, SwipesNeedTheirDirectionAndDisabledRecognisersCancel)
{
    Scene scene;
    auto *up = new SwipeGestureRecognizer;
    up->setDirection(SwipeDirection::Up);
    int swipes = 0;
    up->addTarget(&scene.window, [&](GestureRecognizer *) { ++swipes; });
    scene.pane->addGestureRecognizer(up);
    scene.mouse.drag(QPoint(200, 200), QPoint(200, 100));
    EXPECT_EQ(swipes, 1);
    scene.mouse.drag(QPoint(200, 100), QPoint(200, 200));
    // 100 sideways against 50 up is not an upward swipe.
    scene.mouse.drag(QPoint(150, 200), QPoint(250, 150)); // mostly sideways
    EXPECT_EQ(swipes, 1);

    auto *pan = new PanGestureRecognizer;
    QList<GestureState> states;
    pan->addTarget(&scene.window, [&](GestureRecognizer *g) { states << g->state(); });
    scene.inner->addGestureRecognizer(pan);
    // Window (120, 20) lies inside inner, which spans window x 110–160 and y 10–60.
    scene.mouse.press(QPoint(120, 20));
    scene.mouse.moveTo(QPoint(140, 20));
    pan->setEnabled(false);
    scene.mouse.moveTo(QPoint(160, 20));
    scene.mouse.release();
    // Disabling mid-pan sends Cancelled at once, and the later move and release add no states.
    EXPECT_EQ(states, (QList<GestureState>{GestureState::Began, GestureState::Cancelled}));
}
