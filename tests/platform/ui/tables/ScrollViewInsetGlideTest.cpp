/*
 * Tests animated changes of a ScrollView's content inset that pull the resting offset along.
 * InsetScene starts at offset −65 under a 65-point top inset, and closeHeader removes the inset
 * over a duration, logging each completion flag. ManualAnimationDriver advances time only when the
 * test asks, so offsets can be read part of the way through a glide. The tests check when the
 * completion runs, whether it reports finished, and how touches, other scrolls or an ongoing
 * spring-back cut in.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/tables/ScrollView.h"
#include "support/SimulatedMouse.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A scroll view resting 65 points above its content, under a 65-point top inset, as a list shows
// a pulled-down header.
struct InsetScene
{
    ManualAnimationDriver driver;
    View window{QRectF(0, 0, 320, 480)};
    ScrollView *scroll = new ScrollView(QRectF(0, 0, 320, 480));
    SimulatedMouse mouse{&window};
    // One entry per completion call; true means the glide ran to its end.
    QList<bool> completions;

    InsetScene()
    {
        scroll->setContentSize(QSizeF(320, 2000));
        window.addSubview(scroll);
        window.show();
        scroll->setContentInset(EdgeInsets{65, 0, 0, 0});
        // −65 is the lowest offset the 65-point inset allows.
        scroll->setContentOffset(QPointF(0, -65));
    }
    void closeHeader(double duration)
    {
        scroll->setContentInset(EdgeInsets{}, duration, [this](bool finished) { completions << finished; });
    }
    qreal y() const { return scroll->contentOffset().y(); }
};

} // namespace

TEST(ScrollViewInsetGlide, ContentGlidesToTheNewRestingPlaceOverTheDurationThenCompletes)
{
    InsetScene scene;
    scene.closeHeader(0.4);
    // The inset takes its new value at once; only the offset glides.
    EXPECT_EQ(scene.scroll->contentInset(), EdgeInsets{});
    EXPECT_EQ(scene.y(), -65) << "the glide starts where the content was";
    scene.driver.advance(0.2);
    EXPECT_GT(scene.y(), -65);
    EXPECT_LT(scene.y(), 0);
    EXPECT_TRUE(scene.completions.isEmpty());
    // 0.2 + 0.25 = 0.45 seconds, past the 0.4-second duration, so the glide has ended.
    scene.driver.advance(0.25);
    EXPECT_EQ(scene.y(), 0);
    EXPECT_EQ(scene.completions, QList<bool>{true});
}

TEST(ScrollViewInsetGlide, NoDurationOrNothingToMoveCompletesAtOnce)
{
    InsetScene scene;
    scene.closeHeader(0);
    EXPECT_EQ(scene.y(), 0);
    EXPECT_EQ(scene.completions, QList<bool>{true});

    // The content already rests where the new insets allow.
    scene.scroll->setContentOffset(QPointF(0, 300));
    scene.closeHeader(0.4);
    EXPECT_EQ(scene.y(), 300);
    EXPECT_EQ(scene.completions, (QList<bool>{true, true}));
}

TEST(ScrollViewInsetGlide, ATouchOrAnotherScrollCutsTheGlideShortOnce)
{
    {
        InsetScene scene;
        scene.closeHeader(0.4);
        scene.driver.advance(0.1);
        scene.mouse.press(QPoint(160, 240));
        // The press stops the glide part way and reports false straight away, not at release.
        EXPECT_EQ(scene.completions, QList<bool>{false});
        scene.mouse.release();
        scene.driver.settle();
        EXPECT_EQ(scene.completions, QList<bool>{false}) << "reported once";
        EXPECT_EQ(scene.y(), 0) << "let go, the content springs into range";
    }
    {
        InsetScene scene;
        scene.closeHeader(0.4);
        // An animated scroll to 100 replaces the glide, which ends unfinished.
        scene.scroll->setContentOffset(QPointF(0, 100), true);
        EXPECT_EQ(scene.completions, QList<bool>{false});
        scene.driver.settle();
        EXPECT_EQ(scene.completions, QList<bool>{false});
        EXPECT_EQ(scene.y(), 100);
    }
}

TEST(ScrollViewInsetGlide, TakesOverFromTheSpringBackOfALetGoPull)
{
    InsetScene scene;
    scene.scroll->setContentOffset(QPointF(0, 0));
    // Pulled down and let go, the content springs back towards the 65-point inset...
    scene.mouse.drag(QPoint(160, 100), QPoint(160, 400), 10, 400);
    ASSERT_LT(scene.y(), -65);
    ASSERT_TRUE(scene.scroll->isDecelerating());
    // ...when the header closes before it got there: the content ends at the top of its content.
    scene.closeHeader(0.4);
    EXPECT_FALSE(scene.scroll->isDecelerating());
    scene.driver.settle();
    EXPECT_EQ(scene.y(), 0);
    EXPECT_EQ(scene.completions, QList<bool>{true});
}
