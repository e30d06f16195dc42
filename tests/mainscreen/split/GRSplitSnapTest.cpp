/*
 * Unit tests for `GRSplitSnap`, the pure decision logic behind the split screen's slides. The
 * tests cover the size of the bounce for a given drag distance, and which snap a pan ends in on
 * the list, the toolbar or the reader. The pan cases use a `Context` of orientation, reader
 * content, reader forward, list position and drag distance `d`. Each `Decision` holds a kind, a
 * target centre x and a `through` point the animation overshoots to first. The target is 566 for
 * open, 202 for landscape forward and -118 for portrait collapsed. Dimming factors are checked at
 * a few points, including where they saturate.
 */
#include "mainscreen/split/GRSplitSnap.h"

#include <gtest/gtest.h>

using Kind = GRSplitSnap::Kind;
constexpr auto Open = GRSplitSnap::ListPosition::Open;
constexpr auto Forward = GRSplitSnap::ListPosition::Forward;

TEST(GRSplitSnap, BounceDistanceShrinksWithTravelAndOpposesIt)
{
    // The bounce has the opposite sign to the drag and grows in size with it, but less than
    // proportionally. For example, 19 points give about 4, 364 give about 17.9, 684 give about
    // 24.4, and no drag gives none.
    EXPECT_NEAR(GRSplitSnap::bounceDistance(364), -17.9, 0.05);
    EXPECT_NEAR(GRSplitSnap::bounceDistance(-684), 24.4, 0.05);
    EXPECT_NEAR(GRSplitSnap::bounceDistance(-19), 4.0, 0.5);
    EXPECT_EQ(GRSplitSnap::bounceDistance(0), 0);
}

namespace {

struct SnapCase
{
    const char *name;
    bool portrait;
    bool content;
    bool forward;
    GRSplitSnap::ListPosition listPosition;
    qreal d;
    Kind kind;
    qreal target;
    // Only the row dragged past the open place sets this.
    bool reversedOvershoot = false; // approaching the target from the other side
};

GRSplitSnap::Context context(const SnapCase &c)
{
    // Only the fields a row supplies are set; anything else in `Context` keeps its default.
    GRSplitSnap::Context ctx;
    ctx.portrait = c.portrait;
    ctx.readerHasContent = c.content;
    ctx.readerForward = c.forward;
    ctx.listPosition = c.listPosition;
    ctx.d = c.d;
    return ctx;
}

} // namespace

TEST(GRSplitSnap, EndOfAPanOnTheList)
{
    // In landscape, exactly 20 points crosses the threshold both ways, and so does 20 points left
    // in portrait. Reopening a collapsed portrait list needs 21. Without content, even a 30-point
    // drag goes to forward or open.
    const SnapCase cases[] = {
        {"landscape open, short drag left stays open", false, true, false, Open, -19, Kind::BackToOpen, 566},
        {"landscape open, 20 left brings the reader forward", false, true, false, Open, -20, Kind::Forward, 202},
        {"landscape forward, 19 right stays forward", false, true, true, Forward, 19, Kind::BackToForward, 202},
        {"landscape forward, 20 right opens", false, true, true, Forward, 20, Kind::Open, 566},
        {"landscape forward, dragged past open comes back from the right", false, true, true, Forward, 400, Kind::Open, 566, true},
        {"landscape forward without content keeps the plain overshoot", false, false, false, Forward, 400, Kind::Open, 566},
        {"portrait open, 20 left collapses", true, true, false, Open, -20, Kind::Forward, -118},
        {"portrait open, 19 left snaps back", true, true, false, Open, -19, Kind::BackToOpen, 566},
        {"portrait forward, 21 right opens", true, true, true, Forward, 21, Kind::Open, 566},
        {"portrait forward, exactly 20 stays collapsed", true, true, true, Forward, 20, Kind::BackToForward, -118},
        {"no content, pan began at open", false, false, false, Open, -30, Kind::Forward, 202},
        {"no content, pan began forward", true, false, false, Forward, 30, Kind::Open, 566},
    };
    for (const SnapCase &c : cases) {
        const auto decision = GRSplitSnap::endOfPanOnList(context(c));
        EXPECT_EQ(decision.kind, c.kind) << c.name;
        EXPECT_EQ(decision.target, c.target) << c.name;
        // The bounce is computed from the drag distance `d`, not from the distance still to go to
        // the target.
        const qreal b = GRSplitSnap::bounceDistance(c.d);
        // The overshoot carries on in the direction of travel unless the drag went past the target.
        const qreal overshoot = decision.through - decision.target;
        // Since `b` opposes `d`, an overshoot of `-b` carries on in the drag's direction. A
        // 400-point drag from 202 reaches 602, already past 566, so the overshoot is `b` and the
        // list returns from the right. The back-to kinds also use `b`, against the drag.
        if (c.kind == Kind::Open)
            EXPECT_NEAR(overshoot, c.reversedOvershoot ? b : -b, 1e-9) << c.name;
        else if (c.kind == Kind::Forward)
            EXPECT_NEAR(overshoot, -b, 1e-9) << c.name;
        else
            EXPECT_NEAR(overshoot, b, 1e-9) << c.name;
    }
}

TEST(GRSplitSnap, EndOfAPanOnTheToolbarAndOnTheReader)
{
    GRSplitSnap::Context c;
    c.readerHasContent = true;
    c.readerForward = false;
    c.d = 100;
    // With the reader not forward, a toolbar pan yields `None`; once the reader is forward, the
    // same 100 points open the list.
    EXPECT_EQ(GRSplitSnap::endOfPanOnToolbar(c).kind, Kind::None); // the reader is dimmed beside the open list
    c.readerForward = true;
    EXPECT_EQ(GRSplitSnap::endOfPanOnToolbar(c).kind, Kind::Open);
    c.d = 19;
    EXPECT_EQ(GRSplitSnap::endOfPanOnToolbar(c).kind, Kind::BackToForward);
    c.d = 400;
    // With a 400-point drag, `b` is negative, so `through` lies left of 566.
    EXPECT_DOUBLE_EQ(GRSplitSnap::endOfPanOnToolbar(c).through, 566 + GRSplitSnap::bounceDistance(400));

    c.readerForward = false;
    c.d = -19;
    // A `Decision` equals another only when its kind, `through` and target all match. Here a
    // 19-point leftward pan on the reader returns to open.
    EXPECT_EQ(GRSplitSnap::endOfPanOnReader(c), (GRSplitSnap::Decision{Kind::BackToOpen, 566 + GRSplitSnap::bounceDistance(-19), 566}));
    c.d = -20;
    EXPECT_EQ(GRSplitSnap::endOfPanOnReader(c).kind, Kind::Forward);
}

TEST(GRSplitSnap, DimmingFollowsTheDragAndSaturatesAtTheEdges)
{
    // A leftward drag of 101 at 600 gives -0.5, below zero, while a 300-point rightward drag at
    // 600 gives exactly 1.
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(-101, 600, 1024, false, false), -0.5);
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(300, 600, 1024, false, false), 1);
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(-10, 800, 1024, false, false), 1);  // past the open edge
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(-10, 400, 1024, false, false), 0);  // fully forward
    // In portrait with the last flag set, position 30 gives 0 and 500 gives 1. Clearing that flag
    // gives 0 at 560.
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(10, 30, 768, true, true), 0);
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(10, 500, 768, true, true), 1);
    EXPECT_DOUBLE_EQ(GRSplitSnap::dimmingFactor(10, 560, 768, true, false), 0);
}
