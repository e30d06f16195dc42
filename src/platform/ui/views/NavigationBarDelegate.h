#pragma once

namespace ui {

class NavigationBar;
class NavigationItem;

// Asked before a bar that keeps a stack of items pops its top one by its back button.
class NavigationBarDelegate
{
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBarShouldPopItem(NavigationBar *, NavigationItem *) { return true; }
};

} // namespace ui
