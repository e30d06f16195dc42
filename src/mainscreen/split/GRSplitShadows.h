#pragma once

namespace ui {
class View;
}

// The shadows the main screen gives its lists and its toolbar: the pane shadow at every layout,
// a lighter one while the item list is forward, and the stronger one back when it opens.
struct GRSplitShadows
{
    static void drawShadowForView(ui::View *pane);
    static void toolbar(ui::View *toolbar);
    // `list` may be null (no item list).
    static void forward(ui::View *list, ui::View *toolbar);
    static void open(ui::View *list, ui::View *toolbar);
};
