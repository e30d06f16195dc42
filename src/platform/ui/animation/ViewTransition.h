#pragma once

#include <QPointF>
#include <QSizeF>
#include <functional>

namespace ui {

class Image;
class View;

// A transition between two looks of one view: the view is pictured before and after `changes`
// and the two pictures are animated over it, clipped to its frame, as siblings (the view itself
// stays untouched and hidden meanwhile). A flip turns the view about its vertical axis: the old
// look narrows to the middle in the first half, the new one widens from it in the second. `completion` runs with finished = false when cut short.
class ViewTransition
{
public:
    enum class Kind { Fade, Push, Flip };
    // Where the new look comes in from (push), or the side that turns towards the viewer (flip).
    enum class Subtype { FromTop, FromBottom, FromLeft, FromRight };

    static constexpr double kDefaultDuration = 0.25;

    // How far a push moves a look of the given size: all of it, towards where the new one comes from.
    static QPointF travel(Subtype subtype, const QSizeF &size);

    static void run(View *view, Kind kind, Subtype subtype, const std::function<void()> &changes,
                    double duration = kDefaultDuration, std::function<void(bool finished)> completion = {});

    // For a fade whose changes are already made when it is decided: the view's look before them
    // (a null image when the view is not on screen).
    static Image snapshot(View *view);
    // Fades `before` out over the view, which shows live beneath it; a fade still running over
    // the same view ends at once.
    static void fadeFrom(View *view, const Image &before, double duration = kDefaultDuration);
};

} // namespace ui
