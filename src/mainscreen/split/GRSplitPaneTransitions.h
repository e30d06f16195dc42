#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>

class GRSlideSplitViewController;
class GRSplitAnimationTracker;
class GRSplitItemListPane;
namespace ui {
class Layer;
}

// The main screen's animated pane changes: an item list entering from the right edge, the lists
// making way when the reader arrives, an item list fading out, and the browser going to full screen
// and back. Each starts from where the panes were and ends where the layout has just put them.
class GRSplitPaneTransitions
{
public:
    GRSplitPaneTransitions(GRSlideSplitViewController &split, GRSplitAnimationTracker &animations,
                           std::function<void()> readerCameForward);

    void listEnters(GRSplitItemListPane *list);
    void listsMakeWayForReader();
    // Fades the list out; once the fade ends, `gone` gets the list, if it still exists.
    void listFades(GRSplitItemListPane *list, std::function<void(GRSplitItemListPane *)> gone);

    // Where the browser, the toolbar and the lists stand before a change to or from full screen.
    struct Places
    {
        QPointF web, toolbar, list, tags;
        QRectF webBounds;
    };
    Places places() const;
    void followFullScreen(bool full, const Places &before);

private:
    void slide(ui::Layer &layer, QPointF from);

    GRSlideSplitViewController &m_split;
    GRSplitAnimationTracker &m_animations;
    std::function<void()> m_readerCameForward;
};
