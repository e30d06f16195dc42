/*
 * Pages through the delegate's pages with a paging scroll view whose content is one view width per
 * page. Each scroll or move recomputes the current page, keeps it and its neighbours as subviews,
 * and sends pages outside that window to per-identifier pools or deletes them. A change of the
 * current page updates the background view and notifies the held pages, and also the delegate when
 * reporting is on. The m_draging flag decides whether scroll callbacks tile; programmatic moves
 * tile directly unless they animate with reporting.
 */
#include "reading/reader/GRPageView.h"

#include "appearance/theme/OWAdditionalColor.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/tables/ScrollView.h"
#include "reading/reader/GRPageViewDelegate.h"

#include <algorithm>

GRPageView::GRPageView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(OWAdditionalColor::defaultWebViewBackgroundColor());
    m_scrollView = new ui::ScrollView(QRectF(0, 0, frame.width(), frame.height()));
    m_scrollView->setAutoresizesSubviews(true);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDirectionalLockEnabled(true);
    m_scrollView->setDelegate(this);
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    addSubview(m_scrollView);
}

GRPageView::~GRPageView()
{
    // Detaches the scroll view's delegate pointer before this object goes away.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    m_delegate = nullptr;
}

void GRPageView::setBackgroundView(ui::View *view)
{
    // The old background is deleted later, and the new one is added after the scroll view so it
    // lies above it; its hidden state is then synced without animation.
    if (m_backgroundView)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (!view)
        return;
    view->setFrame(QRectF(0, 0, frame().width(), frame().height()));
    view->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    addSubview(view);
    updateBackgroundViewAnimated(false);
}

QList<GRPage *> GRPageView::visiblePages() const
{
    return QList<GRPage *>(m_visiblePages.begin(), m_visiblePages.end());
}

int GRPageView::pooledPageCount() const
{
    int count = 0;
    for (const QSet<GRPage *> &pool : m_resuablePages)
        count += int(pool.size());
    return count;
}

int GRPageView::numberOfPages() const
{
    return m_delegate ? m_delegate->numberOfPagesInPageView(const_cast<GRPageView *>(this)) : 0;
}

GRPage *GRPageView::dequeueReusablePageWithIdentifier(const QString &identifier)
{
    // operator[] creates an empty pool for an unknown identifier. Which pooled page comes back is
    // whatever the set yields first.
    QSet<GRPage *> &pool = m_resuablePages[identifier];
    if (pool.isEmpty())
        return nullptr;
    GRPage *page = *pool.begin();
    pool.erase(pool.begin());
    return page;
}

unsigned GRPageView::caculateCurrentPage() const
{
    // Moving forward from the current page, the index is floor(left / width); otherwise it is
    // floor((right − 1) / width). With width 320 and current 2, left 700 gives 2 until left
    // reaches 960, and left 600 gives floor(919 / 320) = 2 until left falls to 320. The page
    // therefore changes only once the new page fills the view.
    const QRectF b = m_scrollView->bounds();
    const qreal width = b.width();
    if (width <= 0)
        return 0;
    if (m_currentPageIndex < NoPage && b.left() > qreal(m_currentPageIndex) * width)
        return unsigned(std::max<qreal>(0, b.left() / width));
    return unsigned(std::max<qreal>(0, (b.right() - 1) / width));
}

QRectF GRPageView::frameForPageAtIndex(int index) const
{
    const QRectF b = m_scrollView->frame();
    return QRectF(index * b.width(), 0, b.width(), b.height());
}

GRPage *GRPageView::pageAtIndex(int index) const
{
    for (GRPage *page : m_visiblePages)
        if (page->index() == index)
            return page;
    return nullptr;
}

void GRPageView::configurePage(GRPage *page, int index)
{
    page->setPageView(this);
    page->setFrame(frameForPageAtIndex(index));
    page->setIndex(index);
}

void GRPageView::tilePagesCalledback(bool report)
{
    const unsigned p = caculateCurrentPage();
    const int n = numberOfPages();
    // The window is p − 1 to p + 1, clipped to 0 and n − 1. With p 0 and n 5 it is 0 to 1; with n
    // 0, last is −1, so every held page leaves and none is added.
    const int first = p > 0 ? int(p) - 1 : 0;
    const int last = std::min(int(p) + 1, n - 1);

    QSet<GRPage *> leaving;
    for (GRPage *page : m_visiblePages)
        if (page->index() < first || page->index() > last)
            leaving.insert(page);
    if (!leaving.isEmpty())
        discardPages(leaving);

    for (int index = first; index <= last; ++index) {
        GRPage *page = pageAtIndex(index);
        if (!page && m_delegate)
            page = m_delegate->pageViewPageAtIndex(this, index);
        if (!page)
            continue;
        configurePage(page, index);
        // Pooled pages never leave the scroll view, so a dequeued page is usually already a
        // subview and only needs to come to the front.
        if (page->superview() != m_scrollView)
            m_scrollView->addSubview(page);
        else
            m_scrollView->bringSubviewToFront(page);
        page->setViewHidden(false);
        m_visiblePages.insert(page);
    }
    if (p == m_currentPageIndex)
        return;
    setCurrentPageIndex(p);
    // Iterates a copy, so pageChanged handlers that change m_visiblePages do not disturb the loop.
    const QSet<GRPage *> held = m_visiblePages;
    for (GRPage *page : held)
        page->pageChanged();
    if (report && m_delegate)
        m_delegate->pageViewDidMovePageAtIndex(this, int(p));
}

void GRPageView::discardPages(const QSet<GRPage *> &pages)
{
    for (GRPage *page : pages) {
        m_visiblePages.remove(page);
        // A page without an identifier cannot be dequeued again, so it is deleted instead of
        // pooled.
        if (page->identifier().isEmpty()) {
            page->deleteLater();
            continue;
        }
        // Pooled pages stay in the scroll view, hidden, so their web views keep their engine.
        m_resuablePages[page->identifier()].insert(page);
        page->setViewHidden(true);
        page->prepareForReuse();
    }
}

void GRPageView::discardPagesExceptCenter()
{
    QSet<GRPage *> others;
    for (GRPage *page : m_visiblePages)
        if (unsigned(page->index()) != m_currentPageIndex)
            others.insert(page);
    discardPages(others);
}

void GRPageView::movePageAtIndex(unsigned index, bool animated, bool calledBack)
{
    const int n = numberOfPages();
    // An index past the last page, which is any index when there are no pages, drops every page
    // instead of moving.
    if (index >= unsigned(std::max(n, 0))) {
        reloadPages();
        return;
    }
    const qreal width = m_scrollView->bounds().width();
    if (m_scrollView->contentSize().width() != n * width)
        m_scrollView->setContentSize(QSizeF(n * width, m_scrollView->bounds().height()));
    // A jump changes the look at once, so its fade starts from the look before it.
    if (!animated && index != m_currentPageIndex)
        m_lookBeforeJump = ui::ViewTransition::snapshot(this);
    m_scrollView->setContentOffset(QPointF(index * width, 0), animated);
    // An animated move with reporting sets the flag so the scroll callbacks tile and report as the
    // offset moves; any other move tiles now, reporting only when calledBack is set. The snapshot
    // lives only for this call.
    if (animated && calledBack)
        m_draging = true;
    else
        tilePagesCalledback(calledBack);
    m_lookBeforeJump = ui::Image();
}

void GRPageView::reloadPages()
{
    discardPages(m_visiblePages);
    const qreal width = m_scrollView->bounds().width();
    m_scrollView->setContentSize(QSizeF(numberOfPages() * width, m_scrollView->bounds().height()));
    setCurrentPageIndex(NoPage);
}

void GRPageView::reloadAroundPagesAtIndex(unsigned index)
{
    discardPagesExceptCenter();
    // The current page survives and is renumbered to index. Because the current index is set
    // before tiling, tiling sees no change and sends neither pageChanged nor a report. An
    // out-of-range index leaves a single page width at the origin and no current page.
    GRPage *kept = currentPage();
    if (kept)
        kept->setIndex(int(index));
    const int n = numberOfPages();
    const qreal width = m_scrollView->bounds().width();
    if (index < unsigned(std::max(n, 0))) {
        m_scrollView->setContentSize(QSizeF(n * width, m_scrollView->bounds().height()));
        if (kept)
            kept->setFrame(frameForPageAtIndex(int(index)));
        m_scrollView->setContentOffset(frameForPageAtIndex(int(index)).topLeft());
        setCurrentPageIndex(index);
        tilePagesCalledback(false);
        return;
    }
    m_scrollView->setContentSize(m_scrollView->frame().size());
    m_scrollView->setContentOffset(QPointF());
    if (kept)
        kept->setFrame(QRectF(0, 0, kept->frame().width(), kept->frame().height()));
    setCurrentPageIndex(NoPage);
}

void GRPageView::rearrangePages()
{
    // At least one page width, so the content size never becomes zero.
    const int n = std::max(numberOfPages(), 1);
    m_scrollView->setFrame(QRectF(0, 0, frame().width(), frame().height()));
    const qreal width = m_scrollView->bounds().width();
    m_scrollView->setContentSize(QSizeF(n * width, m_scrollView->bounds().height()));
    m_scrollView->setContentOffset(m_currentPageIndex < unsigned(n) ? QPointF(m_currentPageIndex * width, 0) : QPointF());
    for (GRPage *page : m_visiblePages)
        page->setFrame(frameForPageAtIndex(page->index()));
    setNeedsLayout();
}

void GRPageView::setFrame(const QRectF &frame)
{
    const QRectF old = this->frame();
    ui::View::setFrame(frame);
    if (old != frame && m_scrollView)
        rearrangePages();
}

void GRPageView::setCurrentPageIndex(unsigned index)
{
    m_currentPageIndex = index;
    updateBackgroundViewAnimated(true);
}

void GRPageView::updateBackgroundViewAnimated(bool animated)
{
    // The background is hidden while any page is held and shown when none is. For example, a shown
    // background becomes hidden with a fade once the first page is tiled. Without a background
    // view, only the move from no pages to held pages reaches the cross-fade.
    const bool held = !m_visiblePages.isEmpty();
    // A missing background view reads as shown.
    if (held == (m_backgroundView && m_backgroundView->isViewHidden()))
        return;
    if (!m_backgroundView) {
        // The page view itself cross-fades to the page now current. A swipe changes the page only
        // once the new one fills the view, so only a jump has an older look to fade from.
        if (animated)
            ui::ViewTransition::fadeFrom(this, m_lookBeforeJump);
        return;
    }
    const auto change = [this, held] { m_backgroundView->setViewHidden(held); };
    if (animated)
        ui::ViewTransition::run(this, ui::ViewTransition::Kind::Fade, ui::ViewTransition::Subtype::FromBottom, change);
    else
        change();
}

void GRPageView::receivedMemoryWarning()
{
    discardPagesExceptCenter();
    if (GRPage *page = currentPage())
        page->receiveMemoryWarning();
}

void GRPageView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    m_draging = true;
}

void GRPageView::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // The flag stays set while the scroll view decelerates, so tiling continues until deceleration
    // ends.
    m_draging = willDecelerate;
}

void GRPageView::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    m_draging = false;
}

void GRPageView::scrollViewDidScroll(ui::ScrollView *)
{
    // Tiling reports only while the flag is set; non-animated moves tile by themselves in
    // movePageAtIndex.
    if (m_draging)
        tilePagesCalledback(true);
}
