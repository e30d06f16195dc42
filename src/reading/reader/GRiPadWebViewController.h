#pragma once

namespace ui {
class ScrollView;
}

// What a reader web view reports to its controller: every scroll, and every end of a drag with
// whether the content goes on moving.
class GRiPadWebViewController {
public:
    virtual ~GRiPadWebViewController() = default;
    virtual void scrollerDidScroll(ui::ScrollView *scroller) = 0;
    virtual void scrollerDidEndDragging(ui::ScrollView *scroller, bool willSmoothScroll) = 0;
};
