/*
 * Decides where the item list snaps when a pan ends and through which overshoot point. Each
 * end-of-pan function derives the bounce from the pan's distance d and picks the open or forward
 * rules. A Decision names the kind, the point passed through and the final centre x.
 */
#include "mainscreen/split/GRSplitSnap.h"

#include <cmath>

qreal GRSplitSnap::bounceDistance(qreal x)
{
    if (x == 0)
        return 0;
    // The size works out to |x|^(1 + ln 0.6), about |x|^0.49, with the sign opposite to x: x = 1
    // gives -1 and x = 100 gives about -9.5.
    const qreal size = std::abs(x) * std::pow(0.6, std::log(std::abs(x)));
    return x > 0 ? -size : size;
}

namespace {

using Decision = GRSplitSnap::Decision;
using Kind = GRSplitSnap::Kind;
using ListPosition = GRSplitSnap::ListPosition;

Decision openRules(const GRSplitSnap::Context &c, qreal b)
{
    // A pan that did not carry the list 20 points to the left stays open. For example, d = -10
    // gives b ≈ 3.1, so the list passes through 569.1 before it settles at 566.
    if (c.d > -GRSplitSnap::kSnapDistance)
        return {Kind::BackToOpen, GRSplitSnap::kOpen + b, GRSplitSnap::kOpen};
    const qreal target = c.portrait ? GRSplitSnap::kForwardPortrait : GRSplitSnap::kForwardLandscape;
    return {Kind::Forward, target - b, target};
}

Decision forwardRules(const GRSplitSnap::Context &c, qreal b, bool reverseLongDrags)
{
    if (c.portrait) {
        if (c.d > GRSplitSnap::kSnapDistance)
            return {Kind::Open, GRSplitSnap::kOpen - b, GRSplitSnap::kOpen};
        return {Kind::BackToForward, b + GRSplitSnap::kForwardPortrait, GRSplitSnap::kForwardPortrait};
    }
    if (c.d < GRSplitSnap::kSnapDistance)
        return {Kind::BackToForward, GRSplitSnap::kForwardLandscape + b, GRSplitSnap::kForwardLandscape};
    // A drag past the open position comes back to it from the right.
    const qreal overshoot = c.d > GRSplitSnap::kLandscapeTravel && reverseLongDrags ? -b : b;
    return {Kind::Open, GRSplitSnap::kOpen - overshoot, GRSplitSnap::kOpen};
}

} // namespace

GRSplitSnap::Decision GRSplitSnap::endOfPanOnList(const Context &c)
{
    const qreal b = bounceDistance(c.d);
    if (!c.readerExists || (c.readerHasContent && !c.readerForward) || (!c.readerHasContent && c.listPosition == ListPosition::Open))
        return openRules(c, b);
    if (c.readerForward || (!c.readerHasContent && c.listPosition == ListPosition::Forward))
        return forwardRules(c, b, c.readerHasContent);
    return {};
}

GRSplitSnap::Decision GRSplitSnap::endOfPanOnToolbar(const Context &c)
{
    if (c.readerHasContent && !c.readerForward)
        return {};
    return forwardRules(c, bounceDistance(c.d), true);
}

GRSplitSnap::Decision GRSplitSnap::endOfPanOnReader(const Context &c)
{
    // Reader pans use the landscape targets in either orientation, so Forward always lands on
    // kForwardLandscape.
    Context landscape = c;
    landscape.portrait = false;
    return openRules(landscape, bounceDistance(c.d));
}

qreal GRSplitSnap::dimmingFactor(qreal dx, qreal r, qreal W, bool portrait, bool readerForward)
{
    // The drag is a fraction of 202 points capped at 1, so dx = 101 gives 0.5; a right edge
    // outside the orientation's band then forces the result to 1 or 0.
    qreal f = dx >= 202 ? 1 : dx / 202;
    qreal high, low;
    if (!portrait) {
        high = 768;
        low = 404;
    } else if (readerForward) {
        high = 448;
        low = 40;
    } else {
        high = W;
        low = 566;
    }
    if (r > high)
        f = 1;
    else if (r < low)
        f = 0;
    return f;
}
