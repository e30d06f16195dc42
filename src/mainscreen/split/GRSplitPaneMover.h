#pragma once

#include "mainscreen/split/GRSplitSnap.h"

#include <functional>

class GRSlideSplitViewController;
class GRSplitAnimationTracker;

// Moves the item list between its open and forward places, with what goes with each move: the
// highlight of the reader and the browser, the subscription list and the list's touches in portrait,
// the shadows, and the follow-up once the move ends. Also the direct moves of a drag.
class GRSplitPaneMover
{
public:
    enum class FollowUp { None, ReaderCameForward, ListOpened };

    GRSplitPaneMover(GRSlideSplitViewController &split, GRSplitAnimationTracker &animations,
                     std::function<void(FollowUp)> runFollowUp, std::function<void()> attachListTap);

    void highlight(bool on);
    // Bounces the list from where it shows now through `through` to `target` (centre x values).
    void bounceList(qreal through, qreal target, FollowUp followUp);
    void applySnap(const GRSplitSnap::Decision &decision);
    // Portrait: the subscription list slides out with the list, which shows only its edge ...
    void collapseExtras();
    // ... and back.
    void openExtras();
    void forwardShadows();
    void openShadows();
    // Touches on the list's tables: off while the list shows only its edge.
    void setTableInteraction(bool enabled);
    void enableListSubviews();
    // A drag step of dx points: the list follows at once, and the reader and browser dim or
    // brighten when `dimPanes`.
    void dragList(qreal dx, bool dimPanes);

private:
    // Slides the subscription list out (or back) and dims (or brightens) the reader; without reader
    // content the list shows (or drops) its fake edge.
    void foldTagList(bool collapse);

    GRSlideSplitViewController &m_split;
    GRSplitAnimationTracker &m_animations;
    std::function<void(FollowUp)> m_runFollowUp;
    std::function<void()> m_attachListTap;
};
