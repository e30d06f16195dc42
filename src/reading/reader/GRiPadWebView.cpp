/*
 * Forwards the scroll view's scroll and drag-end events to the controller, when one is set. The
 * page-turn flag is cleared on each scroll, and while it stays set it stops the deceleration that
 * follows a drag.
 */
#include "reading/reader/GRiPadWebView.h"

#include "platform/ui/web/WebScrollView.h"
#include "reading/reader/GRiPadWebViewController.h"

GRiPadWebView::GRiPadWebView(const QRectF &frame, GRiPadWebViewController *controller)
    : ui::WebView(frame), m_viewController(controller)
{
    // The view is its own scroll delegate, so the three callbacks below receive the scroll view's
    // events.
    scrollView()->setDelegate(this);
}

GRiPadWebView::~GRiPadWebView()
{
    m_viewController = nullptr;
}

void GRiPadWebView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // The flag is cleared before the controller hears of the scroll, so the controller may set it
    // again inside scrollerDidScroll.
    m_isTurnPage = false;
    if (m_viewController)
        m_viewController->scrollerDidScroll(scrollView);
}

void GRiPadWebView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    if (m_viewController)
        m_viewController->scrollerDidEndDragging(scrollView, willDecelerate);
}

void GRiPadWebView::scrollViewWillBeginDecelerating(ui::ScrollView *scrollView)
{
    // Setting the offset where it is stops the motion.
    if (m_isTurnPage)
        scrollView->setContentOffset(scrollView->contentOffset());
}
