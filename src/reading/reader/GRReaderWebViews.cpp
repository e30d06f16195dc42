/*
 * Runs the second swipe mode's web views inside one content view: the page on show (m_webView), a
 * page loading beneath it (m_temporaryWebView), an emptied spare, and, during a push, the page
 * sliding out (m_leavingWebView). startLoad takes a web view, loads the item's document into it
 * and arms a time-out. Whichever comes first of finish, fail or time-out reaches loaded, which
 * either swaps the page in at once (FadeTag) or plays the push's second half (PushTag). endPush
 * settles a push under way and keeps the leaving view as the spare. m_pushes and m_alive let a
 * late animation completion tell whether it still belongs to the current push and whether the
 * object still exists.
 */
#include "reading/reader/GRReaderWebViews.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/views/View.h"
#include "platform/ui/web/WebScrollView.h"
#include "reading/reader/GRItemPageDocument.h"
#include "reading/reader/GRiPadWebView.h"

GRReaderWebViews::GRReaderWebViews(GRiPadWebViewController *controller, Hooks hooks)
    : m_controller(controller), m_hooks(std::move(hooks))
{
}

GRReaderWebViews::~GRReaderWebViews()
{
    // Teardown goes through destroy: the timer is cancelled, m_pushes is bumped so a finishing
    // animation does nothing, and every web view is detached before it is deleted.
    destroy();
}

void GRReaderWebViews::build(ui::View *parent, const QRectF &frame, const QBrush &background)
{
    m_contentView = new ui::View(frame);
    m_contentView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    parent->addSubview(m_contentView);
    setBackground(background);
}

void GRReaderWebViews::destroy()
{
    // Cancelling the timer and bumping m_pushes first keeps both a pending time-out and a push
    // completion from reaching views that are about to go.
    m_timeout.cancel();
    m_isHalfAnimation = false;
    m_isAnimationPlaying = false;
    ++m_pushes;
    for (GRiPadWebView *webView :
         {m_webView.data(), m_temporaryWebView.data(), m_spareWebView.data(), m_leavingWebView.data()}) {
        if (!webView)
            continue;
        webView->stopLoading();
        // With delegate and controller cleared, engine callbacks that arrive before deleteLater
        // runs reach neither this object nor the controller.
        webView->setDelegate(nullptr);
        webView->setViewController(nullptr);
        webView->deleteLater();
    }
    if (m_contentView)
        m_contentView->deleteLater();
    m_contentView = nullptr;
    // With every pointer cleared and no content view, startLoad does nothing until build runs
    // again.
    m_webView = m_temporaryWebView = m_spareWebView = m_leavingWebView = nullptr;
}

void GRReaderWebViews::setBackground(const QBrush &background)
{
    // There is no content view before build or after destroy, so there is nothing to paint.
    if (!m_contentView)
        return;
    m_contentView->setBackgroundColor(background);
    // Every existing web view takes the same background, so a page still loading beneath does not
    // show another colour.
    for (GRiPadWebView *webView :
         {m_webView.data(), m_temporaryWebView.data(), m_spareWebView.data(), m_leavingWebView.data()})
        if (webView)
            webView->setPageBackground(background);
}

GRiPadWebView *GRReaderWebViews::makeWebView()
{
    auto *webView = new GRiPadWebView(m_contentView->bounds(), m_controller);
    webView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    // The new view takes the content view's current background, so it matches whatever
    // setBackground last set.
    webView->setPageBackground(m_contentView->backgroundColor());
    // Beneath the page on show, but on screen, so the engine draws it while it loads.
    m_contentView->addSubview(webView);
    m_contentView->sendSubviewToBack(webView);
    return webView;
}

GRiPadWebView *GRReaderWebViews::takeWebView()
{
    // A load already under way gives up its web view to the new one, so a quick second load
    // replaces the pending document instead of taking a third view.
    if (m_temporaryWebView)
        return m_temporaryWebView;
    // The page still sliding out is the one the next load takes.
    endPush();
    // The spare is preferred, and endPush may just have filled it from the leaving view; a view is
    // made only when there is none.
    GRiPadWebView *webView = m_spareWebView ? m_spareWebView.data() : makeWebView();
    m_spareWebView = nullptr;
    // With the first page both web views are made, so no page turn has to make one.
    if (!m_webView)
        m_spareWebView = makeWebView();
    // Finish and fail callbacks reach loaded through this delegate; showTemporaryWebView clears it
    // again on the view it replaces.
    webView->setDelegate(this);
    webView->setFrame(m_contentView->bounds());
    // The view is re-added only if it is not already a subview of the content view.
    if (webView->superview() != m_contentView)
        m_contentView->addSubview(webView);
    m_contentView->sendSubviewToBack(webView);
    webView->setViewHidden(false);
    return webView;
}

void GRReaderWebViews::startLoad(int tag, const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag)
{
    if (!m_contentView)
        return;
    // The tag decides what loaded does with the view: FadeTag swaps it in at once, PushTag plays
    // the second half of a push.
    m_temporaryWebView = takeWebView();
    m_temporaryWebView->setTag(tag);
    // The returned token is stored on the web view, and the link router gets it with each tapped
    // link.
    const QString token = GRItemPageDocument::load(m_temporaryWebView, item, currentTag, sourceTag);
    m_temporaryWebView->setPageToken(token);
    // With an item but no token, no time-out is armed; with a null item, the timer still runs.
    if (token.isEmpty() && item)
        return;
    // The QPointer skips a view deleted before the 8000 ms time-out, and loaded ignores it unless
    // it is still the temporary view.
    QPointer<GRiPadWebView> loading = m_temporaryWebView;
    m_timeout = foundation::Timer::singleShot(kLoadTimeout, [this, loading] {
        if (loading)
            loaded(loading);
    });
}

void GRReaderWebViews::load(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag)
{
    // Clearing the flag means a later fireAnotherHalfOfTransition finds no half left to play.
    m_isHalfAnimation = false;
    startLoad(FadeTag, item, currentTag, sourceTag);
}

void GRReaderWebViews::loadForPush(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag,
                                   ui::ViewTransition::Subtype from)
{
    if (m_webView)
        m_webView->stopLoading();
    startLoad(PushTag, item, currentTag, sourceTag);
    // fireAnotherHalfOfTransition reads the direction and the flag once the page has loaded;
    // pageDown passes FromBottom, pageUp passes FromTop.
    m_pushFrom = from;
    m_isHalfAnimation = true;
}

void GRReaderWebViews::reloadOnShow(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag)
{
    // With nothing on show or a load pending, the view on show is left alone. The pending load
    // restarts with its own tag, so a push stays a push.
    if (!m_webView || m_temporaryWebView) {
        // The page under way is composed from the item as it is now.
        if (m_temporaryWebView)
            startLoad(m_temporaryWebView->tag(), item, currentTag, sourceTag);
        return;
    }
    // This reloads in place, with no swap and no time-out; the token is replaced so links route
    // against the new document.
    m_webView->setPageToken(GRItemPageDocument::load(m_webView, item, currentTag, sourceTag));
}

void GRReaderWebViews::webViewDidFinishLoad(ui::WebView *webView)
{
    loaded(webView);
}

void GRReaderWebViews::webViewDidFailLoad(ui::WebView *webView)
{
    // What the engine shows of a failed page replaces the old one all the same.
    loaded(webView);
}

void GRReaderWebViews::webViewClickedLink(ui::WebView *webView, const QUrl &url)
{
    // Links tapped in the loading, spare or leaving view are ignored.
    if (webView == m_webView && m_hooks.linkClicked)
        m_hooks.linkClicked(m_webView, url);
}

void GRReaderWebViews::loaded(ui::WebView *webView)
{
    // Callbacks from any view but the temporary one are dropped here, including a time-out for a
    // view that has already been swapped in.
    if (!webView || webView != m_temporaryWebView)
        return;
    // The first of finish, fail or time-out cancels the timer, so a time-out does not follow a
    // finished load.
    m_timeout.cancel();
    if (webView->tag() == PushTag)
        fireAnotherHalfOfTransition();
    else
        swapInTemporaryWebView();
}

GRiPadWebView *GRReaderWebViews::showTemporaryWebView()
{
    GRiPadWebView *old = m_webView;
    // The temporary view becomes the page on show, is tagged OnShowTag (99), fills the bounds and
    // is raised above the rest.
    m_webView = m_temporaryWebView;
    m_temporaryWebView = nullptr;
    m_webView->setTag(OnShowTag);
    m_webView->setFrame(m_contentView->bounds());
    m_contentView->bringSubviewToFront(m_webView);
    if (old) {
        // The replaced view loses its delegate, so its callbacks no longer reach loaded or link
        // handling, and tag 0 marks it as neither push nor fade.
        old->setDelegate(nullptr);
        old->setTag(0);
    }
    return old;
}

void GRReaderWebViews::swapInTemporaryWebView()
{
    // A push still running is settled first, so its leaving view is recycled before the old view
    // on show is handed to keepForNextLoad.
    endPush();
    keepForNextLoad(showTemporaryWebView());
    if (m_hooks.webViewChanged)
        m_hooks.webViewChanged(m_webView);
}

void GRReaderWebViews::keepForNextLoad(GRiPadWebView *old)
{
    if (!old)
        return;
    // Kept beneath for the next page, emptied so it holds no document meanwhile. It stays on
    // screen: the engine is slow to take up a page that was hidden.
    old->setFrame(m_contentView->bounds());
    m_contentView->sendSubviewToBack(old);
    old->clear();
    m_spareWebView = old;
}

void GRReaderWebViews::endPush()
{
    // Without a push playing there is nothing to settle, so the hooks do not fire.
    if (!m_isAnimationPlaying)
        return;
    // Bumping m_pushes makes the completion of the animation just cut short see a stale number, so
    // it does not call endPush again.
    ++m_pushes;
    m_isAnimationPlaying = false;
    // Removing the animations and then setting the bounds puts the page on show where the push
    // would have left it.
    if (m_webView)
        m_webView->layer().removeAllAnimations();
    GRiPadWebView *old = m_leavingWebView;
    m_leavingWebView = nullptr;
    if (old) {
        old->layer().removeAllAnimations();
        keepForNextLoad(old);
    }
    if (m_webView)
        m_webView->setFrame(m_contentView->bounds());
    // In the controller this hook brings the bars to the front and repositions the pull views.
    if (m_hooks.transitionDidStop)
        m_hooks.transitionDidStop();
}

void GRReaderWebViews::fireAnotherHalfOfTransition()
{
    // Only a push load still waiting for its page plays; a call without one returns here.
    if (!m_isHalfAnimation || !m_temporaryWebView)
        return;
    // Any earlier push ends first, so at most two views slide at a time.
    endPush();
    m_isHalfAnimation = false;
    // Setting the flag before the hooks run means anything they ask of isAnimationPlaying already
    // sees the push.
    m_isAnimationPlaying = true;
    if (m_hooks.transitionWillPlay)
        m_hooks.transitionWillPlay();
    const QRectF page = m_contentView->bounds();
    const QPointF travel = ui::ViewTransition::travel(m_pushFrom, page.size());
    // The content view clips both pages; the new one starts a page away and the old one leaves
    // by as much.
    m_leavingWebView = showTemporaryWebView();
    m_webView->setFrame(page.translated(travel));
    if (m_hooks.webViewChanged)
        m_hooks.webViewChanged(m_webView);
    const int push = ++m_pushes;
    QPointer<GRiPadWebView> shown = m_webView;
    QPointer<GRiPadWebView> leaving = m_leavingWebView;
    // The weak pointer expires when this object is destroyed, so the completion does not touch it.
    // The push number drops a completion whose push was already ended by endPush or overtaken by a
    // newer one.
    std::weak_ptr<bool> alive = m_alive;
    ui::ViewAnimation::animate(
        {kPushDuration, 0.0, ui::Curve::EaseIn},
        [=] {
            // The QPointer checks skip a view deleted while it was sliding.
            if (shown)
                shown->setFrame(page);
            if (leaving)
                leaving->setFrame(page.translated(-travel));
        },
        [this, alive, push](bool) {
            if (!alive.expired() && push == m_pushes)
                endPush();
        });
}
