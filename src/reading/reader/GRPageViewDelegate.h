#pragma once

class GRPage;
class GRPageView;

// The data source and delegate of a page view.
class GRPageViewDelegate {
public:
    virtual ~GRPageViewDelegate() = default;
    virtual int numberOfPagesInPageView(GRPageView *pageView) = 0;
    // A page for the index, taken from the pool (dequeueReusablePageWithIdentifier) when it has one.
    virtual GRPage *pageViewPageAtIndex(GRPageView *pageView, int index) = 0;
    // A reported run of the page window changed the current page.
    virtual void pageViewDidMovePageAtIndex(GRPageView *, int) {}
};
