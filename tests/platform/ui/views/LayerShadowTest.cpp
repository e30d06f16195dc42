/*
 * Checks that a layer's shadow is drawn outside its view, onto views below it but under views
 * above it. It has the shape of the shadow path, moves with the shadow offset, and fades with the
 * view's alpha. It disappears when the view is hidden, has zero shadow opacity, or is removed or
 * deleted, and it follows the view's presentation position during an animation. Board sets up a
 * blue pane with a black shadow over white, and shade measures how far a pixel's red channel has
 * dropped below white.
 */
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/View.h"

#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A white board with a white floor view and a blue pane on it; the pane casts a black shadow.
struct Board
{
    View board{QRectF(0, 0, 600, 300)};
    View *floor = new View(QRectF(0, 0, 600, 300));
    View *pane = new View(QRectF(200, 50, 200, 200));

    Board()
    {
        board.setBackgroundColor(Qt::white);
        floor->setBackgroundColor(Qt::white);
        pane->setBackgroundColor(Qt::blue);
        board.addSubview(floor);
        board.addSubview(pane);
        Layer &layer = pane->layer();
        // A zero offset and a path equal to the pane's bounds make the shadow spread evenly on
        // every side by the 5-point radius.
        layer.setShadowOffset(QSizeF(0, 0));
        layer.setShadowRadius(5);
        layer.setShadowOpacity(0.7);
        QPainterPath path;
        path.addRect(pane->bounds());
        layer.setShadowPath(path);
    }

    QImage shot() { return board.grab().toImage(); }
    // How much darker than white the pixel is (0 untouched).
    int shade(const QImage &image, int x, int y) const { return 255 - qRed(image.pixel(x, y)); }
};

} // namespace

TEST(LayerShadow, FallsOutsideTheViewOntoWhatLiesBelowIt)
{
    Board b;
    QImage image = b.shot();
    // Points 2 or 3 pixels outside each edge fall within the shadow's spread; a point 50 pixels
    // away does not.
    EXPECT_GT(b.shade(image, 197, 150), 20) << "just left of the pane";
    EXPECT_GT(b.shade(image, 402, 150), 20) << "just right of the pane";
    EXPECT_GT(b.shade(image, 300, 47), 20) << "just above the pane";
    EXPECT_EQ(b.shade(image, 150, 150), 0) << "far from the pane";
    EXPECT_EQ(image.pixelColor(300, 150), QColor(Qt::blue)) << "the pane covers its own shadow";

    // A view stacked above the pane is not shaded; one slid in below it is.
    auto *above = new View(QRectF(150, 100, 48, 100));
    above->setBackgroundColor(Qt::white);
    b.board.addSubview(above);
    auto *below = new View(QRectF(402, 100, 48, 100));
    below->setBackgroundColor(Qt::white);
    // below is slid in under the pane in stacking order, so the shadow still falls on it at x 402.
    // above was added after the pane and covers the shadow at x 197.
    b.board.insertSubviewBelow(below, b.pane);
    image = b.shot();
    EXPECT_EQ(b.shade(image, 197, 150), 0);
    EXPECT_GT(b.shade(image, 402, 150), 20);

    // The shadow takes no touches.
    EXPECT_EQ(b.board.childAt(197, 60), b.floor);

    // It has the shape of its path: here the pane's left half.
    QPainterPath leftHalf;
    // The shadow path is in the pane's own coordinates, so it covers x 200..300 on the board.
    // Shadow appears above x 250 but not above x 360.
    leftHalf.addRect(QRectF(0, 0, 100, 200));
    b.pane->layer().setShadowPath(leftHalf);
    image = b.shot();
    EXPECT_GT(b.shade(image, 250, 47), 20);
    EXPECT_EQ(b.shade(image, 360, 47), 0);
}

TEST(LayerShadow, FollowsOffsetOpacityHiddenStateAndSuperview)
{
    Board b;
    b.pane->layer().setShadowOffset(QSizeF(6, 0));
    QImage image = b.shot();
    // A 6-point offset to the right thickens the shadow at the right edge and thins it at the
    // left.
    EXPECT_GT(b.shade(image, 403, 150), b.shade(image, 197, 150)) << "an offset to the right";
    const int full = b.shade(image, 403, 150);

    b.pane->setAlpha(0.5);
    image = b.shot();
    EXPECT_LT(b.shade(image, 403, 150), full);
    EXPECT_GT(b.shade(image, 403, 150), 0);
    b.pane->setAlpha(1);

    // Each case hides the shadow in one way and then restores it, after which the shadow must
    // return to its full strength.
    const struct
    {
        const char *name;
        std::function<void()> hide, show;
    } cases[] = {
        {"hidden", [&] { b.pane->setViewHidden(true); }, [&] { b.pane->setViewHidden(false); }},
        {"no shadow opacity", [&] { b.pane->layer().setShadowOpacity(0); },
         [&] { b.pane->layer().setShadowOpacity(0.7); }},
        {"removed", [&] { b.pane->removeFromSuperview(); }, [&] { b.board.addSubview(b.pane); }},
    };
    for (const auto &c : cases) {
        c.hide();
        EXPECT_EQ(b.shade(b.shot(), 403, 150), 0) << c.name;
        c.show();
        EXPECT_EQ(b.shade(b.shot(), 403, 150), full) << c.name;
    }

    delete b.pane;
    EXPECT_EQ(b.shade(b.shot(), 403, 150), 0) << "a deleted view leaves no shadow";
}

TEST(LayerShadow, FollowsTheViewThroughAStepwiseSlide)
{
    ManualAnimationDriver driver;
    Board b;
    // Position is the pane's centre: its frame at x 200..400 centres at 300, so sliding to 100
    // puts the frame at 0..200.
    auto slide = BasicAnimation::create("position", QPointF(300, 150), QPointF(100, 150));
    slide->setCurve(Curve::Linear);
    slide->setDuration(1.0);
    b.pane->layer().addAnimation(slide, "position");
    // The model position is set to the end value, so the pane stays there once the animation is
    // over.
    b.pane->layer().setPosition(QPointF(100, 150));

    // Halfway through the linear one-second slide, the centre is at 200, so the pane is drawn at x
    // 100..300 with its shadow just outside.
    driver.advance(0.5); // the pane shows at x 100 to 300
    QImage image = b.shot();
    EXPECT_GT(b.shade(image, 97, 150), 20);
    EXPECT_GT(b.shade(image, 302, 150), 20);
    EXPECT_EQ(b.shade(image, 402, 150), 0) << "nothing left where the slide began";

    // At 1.1 seconds the slide has ended. The pane sits at x 0..200, so there is shadow at 202 and
    // none at 302.
    driver.advance(0.6);
    image = b.shot();
    EXPECT_GT(b.shade(image, 202, 150), 20);
    EXPECT_EQ(b.shade(image, 302, 150), 0);
}
