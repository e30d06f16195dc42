/*
 * Tests ViewTransition by moving time forward by hand with driver.advance and reading pixels from
 * the parent's grabbed image at chosen moments. The fixture puts a red child on a white parent,
 * and each change block turns the child blue. Red therefore means the old look, blue the new look,
 * and white anything outside the child's frame. The push, fade and flip transitions are each
 * checked partway through and after their duration, together with the child's hidden flag and the
 * completion callback.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/views/View.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A parent with one coloured child whose colour the transition changes.
class ViewTransitionTest : public ::testing::Test {
protected:
    ViewTransitionTest() : parent(QRectF(0, 0, 100, 200)), child(new View(QRectF(0, 50, 100, 100)))
    {
        parent.setBackgroundColor(Qt::white);
        child->setBackgroundColor(Qt::red);
        // The child's frame is in parent coordinates, so it covers rows 50 to 150 of the parent,
        // and every sample point below depends on that.
        parent.addSubview(child);
        parent.show();
    }

    // Renders the parent, including the child or the transition's pictures, and reads a single
    // pixel in parent coordinates.
    QColor colourAt(int x, int y) { return parent.grab().toImage().pixelColor(x, y); }

    ManualAnimationDriver driver;
    View parent;
    View *child;
};

TEST_F(ViewTransitionTest, APushSlidesTheNewLookInFromTheTopWithinTheViewsFrame)
{
    bool finished = false;
    ViewTransition::run(
        child, ViewTransition::Kind::Push, ViewTransition::Subtype::FromTop,
        [this] { child->setBackgroundColor(Qt::blue); }, 0.25, [&](bool done) { finished = done; });
    EXPECT_TRUE(child->isViewHidden()) << "the pictures stand in for the view";
    EXPECT_EQ(colourAt(50, 60), QColor(Qt::red)) << "the old look first";

    // Half of the 0.25 s duration. Whatever the easing, row 55 (5 inside the child's top) already
    // shows the incoming look, and row 145 (5 inside its bottom) still shows the outgoing one.
    driver.advance(0.125);
    EXPECT_EQ(colourAt(50, 55), QColor(Qt::blue)) << "the new look comes down from the top";
    EXPECT_EQ(colourAt(50, 145), QColor(Qt::red));
    EXPECT_EQ(colourAt(50, 40), QColor(Qt::white)) << "nothing is drawn outside the view's frame";
    EXPECT_EQ(colourAt(50, 160), QColor(Qt::white));

    // The total is now 0.125 + 0.2 = 0.325 s, which is past the 0.25 s duration, so the transition
    // must have completed.
    driver.advance(0.2);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(child->isViewHidden());
    EXPECT_EQ(colourAt(50, 145), QColor(Qt::blue));
}

TEST_F(ViewTransitionTest, AFadeCrossesTheTwoLooksAndAHiddenViewJustChanges)
{
    // No duration or completion is passed, so the default duration must end within the 0.325 s
    // advanced below.
    ViewTransition::run(child, ViewTransition::Kind::Fade, ViewTransition::Subtype::FromTop,
                        [this] { child->setBackgroundColor(Qt::blue); });
    driver.advance(0.125);
    // Partway through a fade the pixel blends the two looks, so it has both red and blue in it.
    const QColor middle = colourAt(50, 100);
    EXPECT_GT(middle.red(), 0);
    EXPECT_GT(middle.blue(), 0);
    driver.advance(0.2);
    EXPECT_EQ(colourAt(50, 100), QColor(Qt::blue));

    child->setViewHidden(true);
    bool ran = false;
    // The driver is not advanced, so the checks below run straight after run returns.
    ViewTransition::run(child, ViewTransition::Kind::Push, ViewTransition::Subtype::FromBottom,
                        [this] { child->setBackgroundColor(Qt::green); }, 0.25, [&](bool) { ran = true; });
    EXPECT_TRUE(ran) << "nothing to animate: the change is made and completes at once";
    EXPECT_EQ(child->backgroundColor().color(), QColor(Qt::green));
}

} // namespace

TEST_F(ViewTransitionTest, AFlipNarrowsTheOldLookToTheMiddleThenWidensTheNewOne)
{
    bool finished = false;
    ViewTransition::run(
        child, ViewTransition::Kind::Flip, ViewTransition::Subtype::FromLeft,
        [this] { child->setBackgroundColor(Qt::blue); }, 0.75, [&](bool done) { finished = done; });
    // 0.3 of 0.75 s is 40%, still in the first half, where the old look has narrowed toward the
    // centre column.
    driver.advance(0.3);
    EXPECT_EQ(colourAt(50, 100), QColor(Qt::red)) << "the old look, turning";
    EXPECT_EQ(colourAt(5, 100), QColor(Qt::white)) << "its edges have left the sides";
    EXPECT_EQ(colourAt(95, 100), QColor(Qt::white));

    // 0.5 of 0.75 s is about 67%, in the second half: the new look is widening but has not yet
    // reached column 5.
    driver.advance(0.2);
    EXPECT_EQ(colourAt(50, 100), QColor(Qt::blue)) << "the new look, turning in";
    EXPECT_EQ(colourAt(5, 100), QColor(Qt::white));
    EXPECT_FALSE(finished);

    // The total is 0.8 s, past the 0.75 s duration.
    driver.advance(0.3);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(child->isViewHidden());
    EXPECT_EQ(colourAt(5, 100), QColor(Qt::blue));
}
