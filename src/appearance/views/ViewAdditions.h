#pragma once

namespace ui {
class View;
} // namespace ui

// Small additions to every view.
class ViewAdditions {
public:
    // Fades the view out (alpha 0) or in (alpha 1), animated or at once; its hidden flag and its
    // place in the hierarchy stay as they are.
    static void setHidden(ui::View &view, bool hidden, bool animated);
};
