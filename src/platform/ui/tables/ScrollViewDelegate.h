#pragma once

#include <memory>

namespace ui {

class ScrollView;

// Hears a scroll view move: every change of the offset, the start and end of a drag, of the coasting
// that may follow it and of animated scrolls. Held weakly; every method does nothing by default.
class ScrollViewDelegate
{
public:
    ScrollViewDelegate() : m_alive(std::make_shared<bool>(true)) {}
    ScrollViewDelegate(const ScrollViewDelegate &) : ScrollViewDelegate() {}
    ScrollViewDelegate &operator=(const ScrollViewDelegate &) { return *this; }
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    // An animated setContentOffset, scrollRectToVisible or scroll to a row came to its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView *) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView *) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
