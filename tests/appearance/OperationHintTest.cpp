/*
 * Tests the operation hint badge and the action tracker. Each hint call puts a fresh badge in the
 * given view, animates it in on the manual driver, holds it, then removes it and forgets the view.
 * A new hint during a running one replaces the old badge at once. The tracker hands out one record
 * per name until a simulated memory warning empties it.
 */
#include "appearance/GRActionTracker.h"
#include "appearance/overlays/GROperationHintView.h"
#include "platform/system/Application.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/animation/ManualAnimationDriver.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

class OperationHintTest : public ::testing::Test {
protected:
    // A 400×300 view centres the 80×80 badge at ((400 − 80) / 2, (300 − 80) / 2) = (160, 110).
    void SetUp() override { view.setFrame(QRectF(0, 0, 400, 300)); }

    ui::ManualAnimationDriver driver;
    ui::View view;
    GROperationHintView hint;
};

} // namespace

TEST_F(OperationHintTest, StarringGrowsInAndUnstarringShrinksInThenTheBadgeGoesAfterPointEightSeconds)
{
    hint.markStarred(true, &view);
    ASSERT_NE(hint.badge(), nullptr);
    EXPECT_EQ(hint.badge()->parentWidget(), &view);
    EXPECT_EQ(hint.badge()->frame(), QRectF(160, 110, 80, 80));
    EXPECT_EQ(hint.textLabel()->text(), QStringLiteral("Starred"));
    EXPECT_EQ(hint.indicatorImageView()->image().size(), ui::Image::named(QStringLiteral("star.png")).size());
    EXPECT_FALSE(hint.indicatorImageView()->image().isNull());
    // Starring grows in from a scale of 0.2 and reaches full size and opacity at 0.3 s.
    EXPECT_NEAR(hint.badge()->layer().presentationScale(), 0.2, 1e-6);
    EXPECT_TRUE(hint.isAnimating());

    driver.advance(0.3);
    EXPECT_NEAR(hint.badge()->layer().presentationScale(), 1.0, 1e-6);
    EXPECT_NEAR(hint.badge()->layer().presentationOpacity(), 1.0, 1e-6);
    // At 0.5 s the badge is still up. By 0.85 s it is removed, the hint stops animating and drops
    // its parent view.
    driver.advance(0.2);
    ASSERT_NE(hint.badge(), nullptr) << "still up during the pause";
    driver.advance(0.35);
    EXPECT_EQ(hint.badge(), nullptr);
    EXPECT_FALSE(hint.isAnimating());
    EXPECT_EQ(hint.parentView(), nullptr);

    // Unstarring runs the opposite animation, shrinking in from 1.5.
    hint.markStarred(false, &view);
    EXPECT_EQ(hint.textLabel()->text(), QStringLiteral("Unstarred"));
    EXPECT_NEAR(hint.badge()->layer().presentationScale(), 1.5, 1e-6) << "shrinks in";
}

TEST_F(OperationHintTest, ANewHintCutsShortTheRunningOneWithFreshViews)
{
    hint.markLiked(true, &view);
    // QPointer follows the first badge so the test can compare it with the one the second hint
    // makes.
    QPointer<ui::ImageView> first = hint.badge();
    driver.advance(0.1);
    hint.markShared(false, &view);
    EXPECT_EQ(first->parentWidget(), nullptr) << "removed at once";
    EXPECT_NE(hint.badge(), first.data());
    EXPECT_EQ(hint.textLabel()->text(), QStringLiteral("Unshared"));
    EXPECT_NEAR(hint.badge()->layer().presentationScale(), 1.5, 1e-6) << "starts from the beginning";

    // The first hint's animations end cut short and must not end the second one.
    driver.advance(0.3);
    ASSERT_NE(hint.badge(), nullptr);
    // The full 0.85 s, counted from the second hint, removes its badge. The first hint's ended
    // animations had not removed it at 0.3 s.
    driver.advance(0.55);
    EXPECT_EQ(hint.badge(), nullptr);
}

TEST_F(OperationHintTest, OddViewSizesRoundTheBadgeOriginUp)
{
    view.setFrame(QRectF(0, 0, 101, 75));
    hint.showNewItems(true, &view);
    // With 101×75 the centring gives (10.5, −2.5); both are rounded up, to 11 and −2.
    EXPECT_EQ(hint.badge()->frame().topLeft(), QPointF(11, -2));
    EXPECT_EQ(hint.textLabel()->text(), QStringLiteral("Show New"));
}

TEST(GRActionTrackerTest, RemembersPositionsByNameUntilAMemoryWarning)
{
    GRActionTracker tracker;
    // An empty name gets no record.
    EXPECT_EQ(tracker.actionByName(QString()), nullptr);

    auto action = tracker.actionByName(QStringLiteral("feed/1"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->accessTimes, 0u);
    EXPECT_EQ(action->contentOffsetY, 0);
    action->contentOffsetY = 120;
    action->accessTimes = 2;
    // The same name returns the same record, holding the values written into it.
    EXPECT_EQ(tracker.actionByName(QStringLiteral("feed/1")), action);
    EXPECT_NE(tracker.actionByName(QStringLiteral("feed/2")), action);

    // A memory warning drops every record, so feed/1 comes back as a new record with zero offset.
    sys::Application::sharedApplication().simulateMemoryWarning();
    auto fresh = tracker.actionByName(QStringLiteral("feed/1"));
    EXPECT_NE(fresh, action);
    EXPECT_EQ(fresh->contentOffsetY, 0);
}
