#pragma once

#include <QtGlobal>

// The decisions of the main screen's drags: where the item list snaps when a pan ends, through
// which overshoot, and what kind of snap it is. Positions are centre x values of the item list.
struct GRSplitSnap
{
    static constexpr qreal kOpen = 566;
    static constexpr qreal kForwardLandscape = 202;
    static constexpr qreal kForwardPortrait = -118;
    static constexpr qreal kTagListOpen = 204;
    static constexpr qreal kTagListForwardPortrait = -116;
    // How far the list's centre travels between its open and forward places.
    static constexpr qreal kLandscapeTravel = kOpen - kForwardLandscape;
    static constexpr qreal kPortraitTravel = kOpen - kForwardPortrait;
    static constexpr qreal kFlickVelocity = 350;
    static constexpr qreal kSnapDistance = 20;
    // The overshoot of the moves no drag measured: a tap on a pane, a reader arriving.
    static constexpr qreal kFixedOvershoot = 20;

    enum class Kind {
        None,
        BackToOpen,    // stays open
        Forward,       // the reader comes to the front
        BackToForward, // stays forward
        Open,          // the list opens from the front
    };

    struct Decision
    {
        Kind kind = Kind::None;
        qreal through = 0;
        qreal target = 0;
        bool operator==(const Decision &) const = default;
    };

    // Where the item list stood when a pan on it began.
    enum class ListPosition { Open, Forward };

    struct Context
    {
        bool portrait = false;
        bool readerExists = true;
        bool readerHasContent = false;
        bool readerForward = false;
        ListPosition listPosition = ListPosition::Open;
        qreal d = 0;          // the list's centre x less its centre when the pan began
    };

    // The overshoot for a travel of x points, against the direction of travel.
    static qreal bounceDistance(qreal x);

    static Decision endOfPanOnList(const Context &c);
    static Decision endOfPanOnToolbar(const Context &c);
    static Decision endOfPanOnReader(const Context &c);

    // A dimming step for a drag of dx points with the list's right edge at r (view width W).
    static qreal dimmingFactor(qreal dx, qreal r, qreal W, bool portrait, bool readerForward);
};
