/*
 * Checks layer animations under a manual driver that advances time only when told. A layer's model
 * value takes its final value at once, while its presentation value follows the running animation.
 * ViewAnimation blocks turn model changes into animations and call their completion once with a
 * finished flag. Recorder logs a delegate's start, a finished stop and an interrupted cut, in
 * order.
 */
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/View.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "support/QtPrinters.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Recorder : AnimationDelegate
{
    QStringList events;
    void animationDidStart(Animation *) override { events << "start"; }
    void animationDidStop(Animation *, bool finished) override { events << (finished ? "stop" : "cut"); }
};

} // namespace

TEST(LayerAnimation, ModelIsFinalAtOnceWhileThePresentationMoves)
{
    ManualAnimationDriver driver;
    // x 364 and width 404 put the center at (566, 374), where the slide starts.
    View view(QRectF(364, 0, 404, 748));
    Recorder recorder;
    auto slide = BasicAnimation::create("position", QPointF(566, 374), QPointF(202, 374));
    slide->setCurve(Curve::Linear);
    slide->setDelegate(&recorder);
    view.layer().addAnimation(slide, "position");
    view.layer().setPosition(QPointF(202, 374));

    EXPECT_EQ(view.center(), QPointF(202, 374));
    EXPECT_EQ(view.layer().presentationPosition(), QPointF(566, 374));
    driver.advance(0.125);
    // Half way, at 0.125 s, x is 566 + (202 − 566) × 0.5 = 384. The view geometry follows the
    // presentation: 384 minus half the width, 202, gives 182.
    EXPECT_NEAR(view.layer().presentationPosition().x(), 384, 0.5);
    EXPECT_NEAR(view.geometry().x(), 384 - 202, 1);
    EXPECT_EQ(recorder.events, QStringList{"start"});
    driver.advance(0.2);
    // 0.325 s in total passes the end, so the animation stops finished and is removed under its
    // key.
    EXPECT_EQ(recorder.events, (QStringList{"start", "stop"}));
    EXPECT_EQ(view.layer().presentationPosition(), QPointF(202, 374));
    EXPECT_EQ(view.layer().animationForKey("position"), nullptr);
}

TEST(LayerAnimation, SameKeyCutsTheOldOneShortAndKeptAnimationsStayUntilRemoved)
{
    ManualAnimationDriver driver;
    View view(QRectF(0, 0, 10, 10));
    Recorder first, second;
    auto a = BasicAnimation::create("opacity", 1.0, 0.0);
    a->setDelegate(&first);
    view.layer().addAnimation(a, "fade");
    driver.advance(0.1);
    auto b = BasicAnimation::create("opacity", 1.0, 0.0);
    b->setDelegate(&second);
    b->setRemovedOnCompletion(false);
    view.layer().addAnimation(b, "fade");
    view.layer().setOpacity(0);
    // Adding under the same key cuts the first animation short: it reports cut instead of stop.
    driver.advance(0.01);
    EXPECT_EQ(first.events, (QStringList{"start", "cut"}));
    driver.advance(0.3);
    EXPECT_EQ(second.events, (QStringList{"start", "stop"}));
    // Kept past completion, it still holds the end value until removed by key.
    EXPECT_EQ(view.layer().animationForKey("fade"), b);
    EXPECT_EQ(view.layer().presentationOpacity(), 0.0);
    view.layer().removeAnimationForKey("fade");
    driver.advance(0.01);
    EXPECT_EQ(second.events.size(), 2); // a stopped animation is not reported twice
}

TEST(LayerAnimation, KeyframesPassThroughEachValueAtItsKeyTime)
{
    ManualAnimationDriver driver;
    View view(QRectF(0, 0, 404, 748));
    auto bounce = KeyframeAnimation::create("position", {QPointF(566, 374), QPointF(184, 374), QPointF(202, 374)},
                                            {0, 0.5, 1}, {Curve::EaseInOut, Curve::EaseOut});
    bounce->setDuration(0.5);
    view.layer().addAnimation(bounce, "position");
    view.layer().setPosition(QPointF(202, 374));
    driver.advance(0.25);
    // 0.25 s into a 0.5 s animation is key time 0.5, where the keyframe value is exactly 184.
    EXPECT_NEAR(view.layer().presentationPosition().x(), 184, 0.01);
    driver.advance(0.125);
    const qreal x = view.layer().presentationPosition().x();
    EXPECT_GT(x, 184);
    EXPECT_LT(x, 202);
    driver.advance(0.2);
    EXPECT_EQ(view.layer().presentationPosition().x(), 202);
}

TEST(LayerAnimation, GroupDelaysAndFillForwardsHoldTheEndValues)
{
    ManualAnimationDriver driver;
    View view(QRectF(0, 0, 160, 160));
    auto scale = BasicAnimation::create("transform.scale", 1.0, 0.7);
    auto fade = BasicAnimation::create("opacity", 1.0, 0.0);
    auto group = AnimationGroup::create({scale, fade});
    group->setDuration(0.2);
    group->setBeginOffset(0.5);
    group->setRemovedOnCompletion(false);
    group->setFillForwards(true);
    bool finished = false;
    group->setOnStop([&](bool f) { finished = f; });
    view.layer().addAnimation(group, "loadingChecked");
    driver.advance(0.4);
    // 0.4 s is still before the 0.5 s begin offset, so the start value holds.
    EXPECT_EQ(view.layer().presentationOpacity(), 1.0); // still waiting for its begin
    // At 0.8 s the group, from 0.5 to 0.7 s, has ended, and fill-forwards keeps its end values on
    // show.
    driver.advance(0.4);
    EXPECT_TRUE(finished);
    EXPECT_EQ(view.layer().presentationOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(view.layer().presentationScale(), 0.7);
    EXPECT_EQ(view.layer().opacity(), 1.0); // the model never changed
}

TEST(ViewAnimationBlock, CompletionRunsOnceAfterEveryAnimationWithTheFinishedFlag)
{
    ManualAnimationDriver driver;
    View view(QRectF(0, 0, 100, 100));
    QList<bool> results;
    // Duration 0.3 s, no delay, linear.
    ViewAnimation::animate({0.3, 0.0, Curve::Linear}, [&] {
        view.setCenter(QPointF(150, 50));
        view.setAlpha(0.5);
    }, [&](bool finished) { results << finished; });
    EXPECT_EQ(view.center(), QPointF(150, 50));
    driver.advance(0.15);
    // Half of 0.3 s: x moves from 50 to 150, so it is 100.
    EXPECT_NEAR(view.layer().presentationPosition().x(), 100, 0.5);
    EXPECT_TRUE(results.isEmpty());
    driver.advance(0.2);
    EXPECT_EQ(results, QList<bool>{true});

    // A new change of the same property cuts the running one short: its block hears "not finished".
    ViewAnimation::animate({0.3, 0.0, Curve::Linear}, [&] { view.setCenter(QPointF(0, 50)); },
                           [&](bool finished) { results << finished; });
    driver.advance(0.1);
    ViewAnimation::animate({0.3, 0.0, Curve::Linear}, [&] { view.setCenter(QPointF(300, 50)); },
                           [&](bool finished) { results << finished; });
    driver.advance(0.5);
    // The first block finished; the second was cut by the third block's change of center, and the
    // third finished.
    EXPECT_EQ(results, (QList<bool>{true, false, true}));
}

TEST(ViewAnimationBlock, ABlockThatChangesNothingCompletesAtTheNextTickAndDelayWaits)
{
    ManualAnimationDriver driver;
    View view(QRectF(0, 0, 100, 100));
    int completions = 0;
    // Adds one only when the flag is true, so a completion reporting false would not be counted.
    ViewAnimation::animate({0.3}, [] {}, [&](bool finished) { completions += finished; });
    EXPECT_EQ(completions, 0);
    driver.advance(0);
    EXPECT_EQ(completions, 1);

    ViewAnimation::animate({0.2, 0.2, Curve::Linear}, [&] { view.setAlpha(0); });
    driver.advance(0.15);
    EXPECT_EQ(view.layer().presentationOpacity(), 1.0);
    driver.advance(0.15);
    // The 0.2 s delay ends at 0.2 s; at 0.3 s the fade is half done, giving opacity 0.5.
    EXPECT_NEAR(view.layer().presentationOpacity(), 0.5, 0.01);
}

namespace {

// A wide bar along the top edge: easy to tell where it ends up once turned.
class TopBar : public View
{
public:
    using View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override
    {
        // A four-pixel strip along the top of the view.
        painter.fillRect(QRectF(0, 0, rect.width(), 4), Qt::red);
    }
};

} // namespace

TEST(LayerAnimation, RotationTurnsTheDrawingAndAnimatesInABlock)
{
    ManualAnimationDriver driver;
    View window(QRectF(0, 0, 60, 60));
    window.setBackgroundColor(Qt::white);
    auto *bar = new TopBar(QRectF(20, 20, 20, 20));
    window.addSubview(bar);
    window.show();

    ViewAnimation::animate({0.2, 0, Curve::Linear}, [&] { bar->setTransformRotation(M_PI / 2); });
    EXPECT_DOUBLE_EQ(bar->transformRotation(), M_PI / 2) << "the model is final at once";
    EXPECT_DOUBLE_EQ(bar->layer().presentationRotation(), 0);
    driver.advance(0.1);
    EXPECT_NEAR(bar->layer().presentationRotation(), M_PI / 4, 0.01);
    // Half-way the square's corners stick out: the widget grows to hold the turned drawing.
    EXPECT_NEAR(bar->geometry().width(), 28, 1);
    driver.settle();

    // A quarter turn clockwise puts the top edge on the right.
    const QImage shot = window.grab().toImage();
    // The bar occupies x 20 to 40 in the window. After the quarter turn its strip lies at x 36 to
    // 40, so x 38 is red, and the old top row at y 21 is white.
    EXPECT_EQ(shot.pixelColor(38, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(30, 21), QColor(Qt::white));
    // Once the turn is settled, the square's bounds are back to the untransformed frame.
    EXPECT_EQ(bar->geometry(), QRect(20, 20, 20, 20));
}
