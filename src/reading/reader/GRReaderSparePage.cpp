/*
 * Builds one spare GRWebPage for a pager and gives it up on take. prepareFor binds the pager and
 * starts a repeating timer that polls moment every kQuietCheckInterval. The polling stops when
 * moment says Make, after make has placed the page, or when it says Never. moment says Never while
 * a spare exists, when the pager lacks a delegate or a superview, or when its visible and pooled
 * pages already reach the smaller of three and its page count. It says wait while the page on show
 * loads or anything animates or scrolls. drop cancels the polling, forgets the pager, and hides
 * and deletes any spare.
 */
#include "reading/reader/GRReaderSparePage.h"

#include "platform/ui/animation/AnimationDriver.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/web/WebView.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRPageViewDelegate.h"
#include "reading/reader/GRWebPage.h"

#include <algorithm>

namespace {

constexpr int kPagesHeld = 3;

} // namespace

GRReaderSparePage::~GRReaderSparePage()
{
    drop();
}

void GRReaderSparePage::prepareFor(GRPageView *pager, const QBrush &background)
{
    setBackground(background);
    // A new pager drops the spare made for the old one; drop also clears m_pager, so the new pager
    // is set afterwards.
    if (pager != m_pager) {
        drop();
        m_pager = pager;
    }
    // Checking at once, instead of waiting for the timer, stops earlier polling when no spare is
    // needed any more.
    if (moment() == Moment::Never) {
        m_quietCheck.cancel();
        return;
    }
    // Never inside the caller's own task: the page on show is at most starting to load.
    if (!m_quietCheck.isActive())
        m_quietCheck = foundation::Timer::repeating(kQuietCheckInterval, [this] { checkMoment(); });
}

GRWebPage *GRReaderSparePage::take()
{
    GRWebPage *page = m_page;
    m_page = nullptr;
    // Once given up, the page keeps its size and only floats sideways, instead of the flexible
    // width and height it had beneath the pager.
    if (page)
        page->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin);
    return page;
}

void GRReaderSparePage::setBackground(const QBrush &background)
{
    m_background = background;
    if (m_page)
        m_page->textWebView()->setPageBackground(background);
}

void GRReaderSparePage::drop()
{
    m_quietCheck.cancel();
    m_pager = nullptr;
    // take clears m_page first, so page() no longer returns the page while it is being deleted.
    if (GRWebPage *page = take()) {
        page->setViewHidden(true);
        page->deleteLater();
    }
}

GRReaderSparePage::Moment GRReaderSparePage::moment() const
{
    if (!m_pager || !m_pager->delegate() || !m_pager->superview() || m_page)
        return Moment::Never;
    // Example: a delegate with 2 pages wants 2; with 1 visible and 1 pooled page, 2 >= 2 and no
    // spare is made.
    const int wanted = std::min(kPagesHeld, m_pager->delegate()->numberOfPagesInPageView(m_pager));
    if (int(m_pager->visiblePages().size()) + m_pager->pooledPageCount() >= wanted)
        return Moment::Never;
    const auto *shown = qobject_cast<GRWebPage *>(m_pager->currentPage());
    // The cast gives null when the current page is not a web page, and that case waits too.
    if (!shown || shown->step() != GRWebPage::PageLoaded || shown->textWebView()->isLoading())
        return Moment::Wait;
    const ui::ScrollView *scroller = m_pager->scrollView();
    if (!ui::AnimationDriver::current().isIdle() || scroller->isTracking() || scroller->isDecelerating())
        return Moment::Wait;
    return Moment::Make;
}

void GRReaderSparePage::checkMoment()
{
    switch (moment()) {
    case Moment::Wait:
        return;
    case Moment::Make:
        m_quietCheck.cancel();
        make();
        return;
    case Moment::Never:
        m_quietCheck.cancel();
        return;
    }
}

void GRReaderSparePage::make()
{
    // m_pager is set here, because make runs only after moment has returned Make.
    auto *page = new GRWebPage(m_identifier);
    // Beneath the pager and of its size: drawn as a page would be, and covered.
    page->setFrame(m_pager->frame());
    page->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_pager->superview()->insertSubviewBelow(page, m_pager);
    page->prepareWebView();
    page->textWebView()->setPageBackground(m_background);
    m_page = page;
}
