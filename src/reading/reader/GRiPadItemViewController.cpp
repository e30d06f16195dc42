/*
 * Drives the reader pane, which shows the list's selected item in one of two swipe modes: mode 0 a
 * pager of GRWebPage pages, one per listed item, and mode 1 the GRReaderWebViews pair with
 * pull-to-page and push transitions. setItem is the hub: it closes any browser, updates the
 * toolbar, observes the item's flags, builds the mode's view if missing and moves the pager.
 * Key-value observations on the item, the list's items, the theme and the configuration all arrive
 * in observeValueForKeyPath. Toolbar buttons open the font and share popovers, the note composer,
 * the converters and subscribing; links go through the link router to the in-app browser.
 */
#include "reading/reader/GRiPadItemViewController.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/bars/GRiPadItemViewCustomToolbar.h"
#include "appearance/pickers/GRiPadFontViewController.h"
#include "appearance/popover/GRiPadPopoverController.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRBackgroundView.h"
#include "core/GRConfiguration.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "platform/ui/web/WebScrollView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/browser/GRTextConverters.h"
#include "reading/browser/GRiPadItemWebViewController.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/reader/GRItemPageDocument.h"
#include "reading/reader/GRShareMenu.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRWebPage.h"
#include "reading/reader/GRiPadWebView.h"

#include <cmath>

namespace {

// These are the key paths observeValueForKeyPath dispatches on; the four state keys are handed
// together to m_itemStates.
const QString ItemsKey = QStringLiteral("items");
const QString TextStatusKey = QStringLiteral("textStatus");
const QString HasDeletedKey = QStringLiteral("hasDeleted");
const QString ThemeStyleKey = QStringLiteral("themeStyle");
const QString SwipeModeKey = QStringLiteral("swipeMode");
const QString CurrentAccountEmailKey = QStringLiteral("currentAccountEmail");
const QStringList StateKeys = {QStringLiteral("starred"), QStringLiteral("shared"), QStringLiteral("liked"),
                               QStringLiteral("keptUnread")};
// 0.7 is both the dimmed mask's alpha and the ceiling of easeInOutMaskByAngel.
constexpr double kMaskOpacity = 0.7;
constexpr double kLogoFadeDuration = 0.25;
constexpr double kShadowHeight = 2;

bool isNull(const QVariant &value)
{
    // An invalid variant and a null one count alike.
    return !value.isValid() || value.isNull();
}

} // namespace

GRiPadItemViewController::GRiPadItemViewController(QObject *parent)
    : GRSplitReaderPane(parent),
      m_swipeMode(GRConfiguration::sharedInstance()->swipeMode()),
      m_webViews(this, {[this](GRiPadWebView *webView) { webViewChanged(webView); }, [this] { bringBarsToFront(); },
                        [this] {
                            bringBarsToFront();
                            updatePulldownView();
                        },
                        [this](GRiPadWebView *webView, const QUrl &url) {
                            // Links route with the token stored on the web view that was tapped,
                            // so they match the document that view holds.
                            m_linkRouter->route(url, m_item, webView->pageToken(), webView, view());
                        }}),
      m_itemStates(m_toolbar, {[this] { return m_item; }, [this] { return m_itemListVC.data(); },
                               [this] { return view(); }, [this] { dismissSplitPopoverAnimated(false); }}),
      m_fullTextControls({[this] { return m_item; }, [this] { return m_itemListVC.data(); },
                          [this] { return sourceTagFor(m_item); }, [this] { return isViewLoaded() ? view() : nullptr; },
                          [this](ui::WebView *webView) { reloadPage(webView); }, [this] { m_textSize.reset(); }}),
      m_linkRouter(new GRItemPageLinkRouter({[this](const QUrl &url) { openURLRequest(url); },
                                             [this](const QUrl &url, ui::WebView *webView) {
                                                 handleFullTextWithURL(url, webView);
                                             }},
                                            this))
{
    view();
}

GRiPadItemViewController::~GRiPadItemViewController()
{
    // Popovers are closed and observations dropped first, so no callback reaches an object being
    // destroyed.
    dismissSplitPopoverAnimated(false);
    m_settingsObservations.clear();
    m_itemObservations.clear();
    m_itemsObservation.reset();
    disconnect(m_contentSizeConnection);
    // The pager's delegate is cleared in case the pager outlives this controller.
    if (m_pageView)
        m_pageView->setDelegate(nullptr);
}

// The list and its items

GRTag *GRiPadItemViewController::listTag() const
{
    return m_itemListVC ? m_itemListVC->tag() : nullptr;
}

GRTag *GRiPadItemViewController::sourceTagFor(GRItem *item) const
{
    GRTag *tag = listTag();
    // A subscription list is its own source; otherwise the item's source tag is used.
    if (tag && tag->type() == GRTag::SubscriptionType)
        return tag;
    return GRItemPageDocument::sourceTagOf(item);
}

QList<GRItem *> GRiPadItemViewController::items() const
{
    return m_itemListVC ? m_itemListVC->items() : QList<GRItem *>();
}

void GRiPadItemViewController::setItemListVC(GRiPadItemListViewController *list)
{
    if (list == m_itemListVC)
        return;
    // Pending requests belong to the old list and are dropped.
    m_requests.clear();
    if (!list)
        setItem(nullptr);
    m_itemsObservation.reset();
    m_itemListVC = list;
    // Observing items with old and new values sends list changes through itemsChanged.
    if (list)
        m_itemsObservation = foundation::KeyValueObservation(
            list, this, ItemsKey, foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old);
    updatePulldownView();
}

void GRiPadItemViewController::observeItem(GRItem *item)
{
    // The previous item's observations go first, so only one item is observed at a time.
    m_itemObservations.clear();
    if (!item)
        return;
    using Option = foundation::KeyValueObservingOption;
    for (const QString &key : StateKeys)
        m_itemObservations.emplace_back(item, this, key, Option::New | Option::Old);
    m_itemObservations.emplace_back(item, this, TextStatusKey, Option::New | Option::Old);
    // hasDeleted is observed with New only; the handler reads only newValue.
    m_itemObservations.emplace_back(item, this, HasDeletedKey, Option::New);
}

void GRiPadItemViewController::setItem(GRItem *item, bool loadContent)
{
    // The same item does nothing, even when loadContent is asked for.
    if (item == m_item)
        return;
    GRSlideSplitViewController *split = splitCoverViewController();
    // A browser open over the reader is quit, told whether the reader is in landscape with an item
    // to show; any other web screen is dismissed.
    if (auto *browser = split ? qobject_cast<GRiPadItemWebViewController *>(split->webVC()) : nullptr)
        browser->quitWeb(!isPortrait() && item);
    else if (split && split->webVC())
        split->dismissWebVC();
    // The mask and the toolbar shadow show only while there is an item.
    if (m_maskView)
        m_maskView->setViewHidden(!item);
    if (m_shadowImageview)
        m_shadowImageview->setViewHidden(!item);

    // The text size state and the full-text switch belong to the old item.
    m_textSize.reset();
    m_fullTextControls.removeSwitchView();
    m_item = item;
    // The list's tag remembers the item; viewDidAppear compares against it.
    if (GRTag *tag = listTag())
        tag->setUsingItem(item);
    observeItem(item);
    updateToolbar();

    if (item) {
        item->verifyImagesWithPath();
        // The mode's view is built only if missing; a null item tears the views down.
        configViewIfNeeded();
    } else {
        destroyView();
    }
    // The logo hides while there is an item, and fades only in landscape.
    setLogoHidden(item != nullptr, !isPortrait());
    if (!item)
        return;
    m_requests.itemShown(item, listTag(), sourceTagFor(item));
    // In mode 0 the pager moves to the item's page without animation, and the spare page is
    // readied.
    if (m_swipeMode == 0 && m_pageView) {
        const int index = int(items().indexOf(item));
        // An item that is not listed has no page: the pager empties itself.
        if (index < 0)
            m_pageView->reloadPages();
        else
            m_pageView->movePageAtIndex(unsigned(index));
        m_sparePage.prepareFor(m_pageView, themeBackground());
    }
    // With loadContent and no pager, mode 1 loads the page here; pager pages load their own
    // documents.
    if (loadContent && !m_pageView)
        loadCombindHTML();
}

// Paging

int GRiPadItemViewController::indexOfPreviousItem() const
{
    const int index = int(items().indexOf(m_item));
    // Returns NotFound with no item, an unlisted item (index -1), or the first item; index 3 gives
    // 2.
    return m_item && index > 0 ? index - 1 : NotFound;
}

int GRiPadItemViewController::indexOfNextItem() const
{
    const QList<GRItem *> listed = items();
    const int index = int(listed.indexOf(m_item));
    // With 5 items, index 4 gives NotFound and index 2 gives 3.
    return m_item && index >= 0 && index + 1 < listed.size() ? index + 1 : NotFound;
}

GRItem *GRiPadItemViewController::previousItem() const
{
    const int index = indexOfPreviousItem();
    return index == NotFound ? nullptr : items().at(index);
}

GRItem *GRiPadItemViewController::nextItem() const
{
    const int index = indexOfNextItem();
    return index == NotFound ? nullptr : items().at(index);
}

void GRiPadItemViewController::pageUp()
{
    const int index = indexOfPreviousItem();
    if (index == NotFound)
        return;
    // Mode 1 stops the page on show, selects the previous item, then pushes its page in from the
    // top once it has loaded.
    if (m_swipeMode == 1) {
        if (webView())
            webView()->stopLoading();
        GRItem *previous = items().at(index);
        setItem(previous);
        if (m_itemListVC)
            m_itemListVC->selecteItem(previous, true);
        m_webViews.loadForPush(previous, listTag(), sourceTagFor(previous), ui::ViewTransition::Subtype::FromTop);
    } else if (m_pageView) {
        // Mode 0 lets the pager animate to the page; pageViewDidMovePageAtIndex then updates the
        // item.
        m_pageView->movePageAtIndex(unsigned(index), true, true);
    }
}

void GRiPadItemViewController::pageDown()
{
    const int index = indexOfNextItem();
    if (index == NotFound)
        return;
    if (m_swipeMode == 1) {
        if (webView())
            webView()->stopLoading();
        GRItem *next = items().at(index);
        setItem(next);
        if (m_itemListVC)
            m_itemListVC->selecteItem(next, true);
        // The old page leaves upwards.
        m_webViews.loadForPush(next, listTag(), sourceTagFor(next), ui::ViewTransition::Subtype::FromBottom);
    } else if (m_pageView) {
        m_pageView->movePageAtIndex(unsigned(index), true, true);
    }
}

// Pull to page

ui::ScrollView *GRiPadItemViewController::webScroller() const
{
    return webView() ? webView()->scrollView() : nullptr;
}

ui::WebView *GRiPadItemViewController::currentWebView() const
{
    if (m_swipeMode == 1)
        return webView();
    auto *page = m_pageView ? qobject_cast<GRWebPage *>(m_pageView->currentPage()) : nullptr;
    return page ? page->textWebView() : nullptr;
}

void GRiPadItemViewController::updatePulldownView()
{
    ui::ScrollView *scroller = webScroller();
    // The pull views are not repositioned while a push plays or waits for its page.
    if (!scroller || isAnimationPlaying() || isHalfAnimation())
        return;
    m_pulls.update(scroller, scroller->bounds().width(), previousItem(), nextItem());
}

bool GRiPadItemViewController::isPullCandidate(ui::ScrollView *scroller) const
{
    // A pull counts only on the scroller of the page on show, outside a push, and when there is an
    // item to turn to.
    return scroller && scroller == webScroller() && !isAnimationPlaying() && (previousItem() || nextItem());
}

void GRiPadItemViewController::scrollerDidScroll(ui::ScrollView *scroller)
{
    if (isPullCandidate(scroller))
        m_pulls.feedback(scroller);
}

void GRiPadItemViewController::scrollerDidEndDragging(ui::ScrollView *scroller, bool)
{
    if (!isPullCandidate(scroller))
        return;
    // The view is read before the turn, so the flag lands on the view that was pulled even if the
    // turn changes which view is on show.
    GRiPadWebView *pulled = webView();
    switch (m_pulls.turnFor(scroller, previousItem() != nullptr, nextItem() != nullptr)) {
    case GRReaderPullViews::Turn::None:
        return;
    case GRReaderPullViews::Turn::PageUp:
        pageUp();
        break;
    case GRReaderPullViews::Turn::PageDown:
        pageDown();
        break;
    }
    if (pulled)
        pulled->setIsTurnPage(true);
}

// Views of the modes

double GRiPadItemViewController::toolbarHeight() const
{
    // Memory objects have no toolbar, so the content starts at the top.
    return m_item && m_item->isMemoryObject() ? 0 : kToolbarHeight;
}

QRectF GRiPadItemViewController::contentFrame()
{
    const QRectF bounds = view()->bounds();
    const double top = toolbarHeight();
    // With bounds 700 by 748 and a toolbar height h, the frame is 0, h, 700, 748 minus h.
    return QRectF(0, top, bounds.width(), bounds.height() - top);
}

QBrush GRiPadItemViewController::themeBackground() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image pattern = theme.itemviewBGImage();
    // The theme's pattern image wins over its plain colour.
    return pattern.isNull() ? QBrush(theme.itemviewBGColor()) : pattern.patternBrush();
}

void GRiPadItemViewController::setSwipeMode(int mode)
{
    if (mode == m_swipeMode)
        return;
    m_swipeMode = mode;
    if (GRSlideSplitViewController *split = splitCoverViewController()) {
        // The page button shows only in mode 1 when the split allows it and hides in mode 0; other
        // modes leave it as it is.
        if (mode == 1 && split->shouldDisplayPageButton())
            split->displayPageButton(true, true);
        else if (mode == 0)
            split->displayPageButton(false, true);
    }
    // Without an item the view is built at the next setItem, through configViewIfNeeded.
    if (m_item)
        configView();
}

void GRiPadItemViewController::configView()
{
    if (m_swipeMode == 1)
        configWebView();
    else
        configPageView();
}

void GRiPadItemViewController::configViewIfNeeded()
{
    // Builds only when the current mode's view is missing.
    if ((m_swipeMode == 0 && !m_pageView) || (m_swipeMode == 1 && !contentView()))
        configView();
}

void GRiPadItemViewController::configWebView()
{
    // destroyView removes the other mode's views first; the frame is then reset to contentFrame,
    // whose top is 0 for memory objects.
    destroyView();
    m_webViews.build(view(), QRectF(0, kToolbarHeight, view()->bounds().width(), view()->bounds().height() - kToolbarHeight),
                     themeBackground());
    contentView()->setFrame(contentFrame());
    if (m_customToolBar)
        m_customToolBar->setBackgroundColor(themeBackground());
    bringBarsToFront();
    // The current item loads into the new web views at once.
    loadCombindHTML();
}

void GRiPadItemViewController::configPageView()
{
    // destroyView removes the other mode's views first; the frame is then reset to contentFrame,
    // whose top is 0 for memory objects.
    destroyView();
    m_pageView = new GRPageView(QRectF(0, kToolbarHeight, view()->bounds().width(), view()->bounds().height() - kToolbarHeight));
    m_pageView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_pageView->setDelegate(this);
    m_pageView->setBackgroundColor(themeBackground());
    view()->addSubview(m_pageView);
    m_pageView->setFrame(contentFrame());
    if (m_customToolBar)
        m_customToolBar->setBackgroundColor(themeBackground());
    bringBarsToFront();
    const int index = int(items().indexOf(m_item));
    // An unlisted item leaves the pager where it is.
    if (index >= 0)
        m_pageView->movePageAtIndex(unsigned(index));
    m_sparePage.prepareFor(m_pageView, themeBackground());
}

void GRiPadItemViewController::destroyView()
{
    // The switch view and the content-size connection go before the web views they belong to are
    // deleted.
    m_fullTextControls.removeSwitchView();
    disconnect(m_contentSizeConnection);
    m_webViews.destroy();
    m_sparePage.drop();
    if (m_pageView) {
        m_pageView->setDelegate(nullptr);
        m_pageView->deleteLater();
        m_pageView = nullptr;
    }
}

void GRiPadItemViewController::bringBarsToFront()
{
    if (!isViewLoaded())
        return;
    // The toolbar, its shadow and then the mask are raised above the content, which leaves the
    // mask topmost.
    for (ui::View *bar : {static_cast<ui::View *>(m_customToolBar.data()), static_cast<ui::View *>(m_shadowImageview.data()),
                          m_maskView.data()})
        if (bar)
            view()->bringSubviewToFront(bar);
}

void GRiPadItemViewController::loadCombindHTML()
{
    // Mode 0 pages load themselves when the pager changes page.
    if (m_swipeMode == 1)
        m_webViews.load(m_item, listTag(), sourceTagFor(m_item));
}

void GRiPadItemViewController::webViewChanged(GRiPadWebView *webView)
{
    disconnect(m_contentSizeConnection);
    // Connected to the page now on show only, so its size changes during loading move the pull
    // indicators, except while a push plays.
    m_contentSizeConnection = connect(webView->page(), &QWebEnginePage::contentsSizeChanged, this, [this] {
        if (!isAnimationPlaying())
            updatePulldownView();
    });
    updatePulldownView();
}

void GRiPadItemViewController::updateToolbar()
{
    layoutToolbar();
    m_toolbar.updateToolbar(m_item);
    // A subscribe under way is stopped when the item changes.
    if (m_feedInfoViewController)
        m_feedInfoViewController->stopSubscribeOperation();
    m_itemStates.updateUnreadButton();
}

GRiPadPopoverController *GRiPadItemViewController::fontSizePopoverController() const
{
    return m_fontSizePopoverController;
}

GRiPadPopoverController *GRiPadItemViewController::servicePopoverController() const
{
    return m_servicePopoverController;
}

GRiPadFeedInfoViewController *GRiPadItemViewController::feedInfoViewController() const
{
    return m_feedInfoViewController;
}

void GRiPadItemViewController::layoutToolbar()
{
    // The toolbar is hidden with no item or for a memory object.
    const bool hidden = !m_item || m_item->isMemoryObject();
    if (m_customToolBar) {
        m_customToolBar->setViewHidden(hidden);
        m_customToolBar->setFrame(QRectF(0, 0, view()->bounds().width(), toolbarHeight()));
    }
    if (m_shadowImageview)
        m_shadowImageview->setFrame(QRectF(0, toolbarHeight(), view()->bounds().width(), kShadowHeight));
    layoutButtons();
}

void GRiPadItemViewController::layoutButtons()
{
    if (isViewLoaded())
        m_toolbar.layoutButtons(view()->bounds().width());
}

void GRiPadItemViewController::dismissSplitPopoverAnimated(bool animated)
{
    if (m_servicePopoverController && m_servicePopoverController->isPopoverVisible())
        m_servicePopoverController->dismissPopoverAnimated(animated);
    if (m_fontSizePopoverController && m_fontSizePopoverController->isPopoverVisible())
        m_fontSizePopoverController->dismissPopoverAnimated(animated);
}

// Fonts

void GRiPadItemViewController::fontSizeButton()
{
    // The font button toggles its popover.
    if (m_fontSizePopoverController && m_fontSizePopoverController->isPopoverVisible()) {
        m_fontSizePopoverController->dismissPopoverAnimated(true);
        return;
    }
    auto *chooser = new GRiPadFontViewController;
    chooser->setFontDelegate(this);
    // The previous popover controller is deleted before the new one replaces it.
    if (m_fontSizePopoverController)
        m_fontSizePopoverController->deleteLater();
    m_fontSizePopoverController = new GRiPadPopoverController(chooser, this);
    GRSlideSplitViewController *split = splitCoverViewController();
    // The popover is anchored to the font button and presented in the split's view when there is a
    // split.
    m_fontSizePopoverController->presentPopoverFromView(m_toolbar.button(GRReaderToolbar::Font),
                                                        split ? split->view() : view(), GRPopoverArrowDirection::Up, true);
}

void GRiPadItemViewController::runOnPage(const QStringList &scripts)
{
    ui::WebView *webView = currentWebView();
    if (!webView)
        return;
    // Scripts run in order on the current page only.
    for (const QString &script : scripts)
        webView->runScript(script);
}

void GRiPadItemViewController::fontFamilyChange(const QString &family)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setFontFamily(family);
    // The family is saved before the page is restyled.
    configuration->synchronize();
    runOnPage({GRReaderTextSize::fontFamilyScript(family)});
}

void GRiPadItemViewController::fontSizeAdded(bool larger)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    int size = configuration->fontSize();
    // step adjusts size in place; when it returns false nothing is saved or run.
    if (!m_textSize.step(larger, size))
        return;
    configuration->setFontSize(size);
    configuration->synchronize();
    runOnPage(m_textSize.scripts());
}

// Sharing

void GRiPadItemViewController::actionButton()
{
    // The share list's own button closes it; only then are the other popovers closed, or the
    // list would already be gone and the press would open another.
    if (m_servicePopoverController && m_servicePopoverController->isPopoverVisible()) {
        m_servicePopoverController->dismissPopoverAnimated(true);
        return;
    }
    dismissSplitPopoverAnimated(false);
    // Nothing is shared without an item, but the other popovers are closed all the same.
    if (!m_item)
        return;
    // m_item->note() decides whether the note row is left out; this controller acts as the list's
    // presenter.
    ui::ViewController *list = GRShareMenu::makeList(m_item->note(), GRShareContent::ofItem(*m_item), this);
    // Without an installed factory the button opens nothing.
    if (!list)
        return;
    if (m_servicePopoverController)
        m_servicePopoverController->deleteLater();
    m_servicePopoverController = new GRiPadPopoverController(list, this);
    m_servicePopoverController->presentPopoverFromView(m_toolbar.button(GRReaderToolbar::Action), view(),
                                                       GRPopoverArrowDirection::Up, true);
}

void GRiPadItemViewController::dismissServicePopOver()
{
    if (m_servicePopoverController && m_servicePopoverController->isPopoverVisible())
        m_servicePopoverController->dismissPopoverAnimated(true);
}

void GRiPadItemViewController::sendNote()
{
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!split || !m_item)
        return;
    // The navigation bar image is set before the composer is made; without a composer factory
    // nothing is presented.
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage(GRThemeManager::sharedInstance().serviceNavigationBarImage());
    ui::ViewController *composer = GRShareMenu::makeNoteComposer(m_item);
    if (!composer)
        return;
    composer->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    split->presentModalViewController(composer, true);
}

void GRiPadItemViewController::openURLRequestByService(int service)
{
    if (!m_item)
        return;
    const QUrl converted = GRTextConverters::convertedUrl(service, m_item->link());
    // An empty converted address opens nothing.
    if (!converted.isEmpty())
        openURLRequest(converted);
}

void GRiPadItemViewController::subscribeButton()
{
    if (!m_item)
        return;
    GRTag *recommended = nullptr;
    // The last recommended parent in the list wins; with none, the feed is set to null.
    for (GRTag *parent : m_item->parentTags())
        if (parent->type() == GRTag::RecommendedSourceType || parent->type() == GRTag::RecommendedItemsType)
            recommended = parent;
    // The feed info controller is made once and reused.
    if (!m_feedInfoViewController)
        m_feedInfoViewController = new GRiPadFeedInfoViewController(this);
    m_feedInfoViewController->setFeed(recommended);
    m_feedInfoViewController->setCurrentSelectedItem(m_item);
    m_feedInfoViewController->setFeedID(m_item->source_streamid());
    m_feedInfoViewController->setFeedTitle(m_item->source_title());
    m_feedInfoViewController->setIsVisible(true);
    m_feedInfoViewController->subscribe();
}

// Links

void GRiPadItemViewController::openURLRequest(const QUrl &url)
{
    // Memory objects and empty addresses open nothing, and only one browser is opened at a time.
    if (!m_item || m_item->isMemoryObject() || url.isEmpty())
        return;
    dismissSplitPopoverAnimated(false);
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!split || split->webVC())
        return;
    auto *browser = new GRiPadItemWebViewController;
    browser->view()->setFrame(view()->bounds());
    browser->setStyle(GRThemeManager::sharedInstance().barStyle());
    browser->setUrlRequest(url);
    browser->setUrlTitle(m_item->title());
    browser->setSourceLink(m_item->link());
    browser->setIsFullScreen(false);
    split->addVC(browser, true);
}

void GRiPadItemViewController::reloadPage(ui::WebView *webView)
{
    // The page is recomposed at the configured size, so the text size steps are reset.
    m_textSize.reset();
    if (m_swipeMode == 1) {
        // Mode 1 ignores webView and reloads the page on show, or restarts the pending load.
        m_webViews.reloadOnShow(m_item, listTag(), sourceTagFor(m_item));
        return;
    }
    if (!m_pageView)
        return;
    for (GRPage *page : m_pageView->visiblePages())
        if (auto *webPage = qobject_cast<GRWebPage *>(page)) {
            // Given a web view, only its page reloads; given null, only the current page.
            const bool wanted = webView ? webPage->textWebView() == webView : page == m_pageView->currentPage();
            if (wanted)
                webPage->loadCombinedHTML();
        }
}

// Pager

int GRiPadItemViewController::numberOfPagesInPageView(GRPageView *)
{
    return int(items().size());
}

GRPage *GRiPadItemViewController::pageViewPageAtIndex(GRPageView *pageView, int index)
{
    const QList<GRItem *> listed = items();
    if (index < 0 || index >= listed.size())
        return nullptr;
    // A reusable page is tried first, then the spare, then a new one; the tags and delegate are
    // set on each reuse because a recycled page may carry another list's.
    auto *page = qobject_cast<GRWebPage *>(pageView->dequeueReusablePageWithIdentifier(PageIdentifier));
    if (!page)
        page = m_sparePage.take();
    if (!page)
        page = new GRWebPage(PageIdentifier);
    GRItem *item = listed.at(index);
    page->setDelegate(this);
    page->setSourceTag(GRItemPageDocument::sourceTagOf(item));
    page->setCurrentTag(listTag());
    page->setItem(item);
    if (page->textWebView())
        page->textWebView()->setPageBackground(themeBackground());
    return page;
}

void GRiPadItemViewController::pageViewDidMovePageAtIndex(GRPageView *, int index)
{
    const QList<GRItem *> listed = items();
    if (index < 0 || index >= listed.size())
        return;
    // The item follows the pager's move, and the list selects the same item.
    setItem(listed.at(index));
    if (m_itemListVC)
        m_itemListVC->selecteItem(listed.at(index), true);
}

void GRiPadItemViewController::webPageClickedOriginalLink(GRWebPage *, const QUrl &url)
{
    openURLRequest(url);
}

void GRiPadItemViewController::handleFullTextWithURL(const QUrl &url, ui::WebView *webView)
{
    // Memory objects get no full-text handling.
    if (m_item && !m_item->isMemoryObject())
        m_fullTextControls.handleFullTextWithURL(url, webView);
}

// Observers

void GRiPadItemViewController::observeValueForKeyPath(const QString &keyPath, foundation::Observable *,
                                                      const foundation::KeyValueChange &change, void *)
{
    if (StateKeys.contains(keyPath)) {
        m_itemStates.flagChanged(keyPath, change);
    } else if (keyPath == TextStatusKey) {
        // The page reloads only when textStatus newly becomes FullTextStored.
        if (isNull(change.newValue) || change.newValue == change.oldValue
            || change.newValue.toLongLong() != GRItem::FullTextStored)
            return;
        reloadPage(nullptr);
    } else if (keyPath == HasDeletedKey) {
        // A deleted item is cleared from the pane.
        if (change.newValue.toBool())
            setItem(nullptr);
    } else if (keyPath == ItemsKey) {
        itemsChanged();
    } else if (keyPath == ThemeStyleKey) {
        updateTheme();
    } else if (keyPath == SwipeModeKey) {
        setSwipeMode(GRConfiguration::sharedInstance()->swipeMode());
    } else if (keyPath == CurrentAccountEmailKey) {
        // An account change clears the item and then re-reads the mode and the theme.
        setItem(nullptr);
        setSwipeMode(GRConfiguration::sharedInstance()->swipeMode());
        updateTheme();
    }
}

void GRiPadItemViewController::itemsChanged()
{
    const int index = int(items().indexOf(m_item));
    // A still-listed item has the pages around it reloaded; an unlisted or missing one is cleared.
    // The pull views follow either way, since the neighbours may have changed.
    if (m_item && index >= 0) {
        if (m_pageView)
            m_pageView->reloadAroundPagesAtIndex(unsigned(index));
    } else {
        setItem(nullptr);
    }
    updatePulldownView();
}

// The pane

void GRiPadItemViewController::loadView()
{
    // The root starts at 700 by 748; autoresizing children follow its later frame.
    auto *root = new ui::View(QRectF(0, 0, 700, 748));
    setView(root);
    m_backgroundView = new GRBackgroundView(root->bounds());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_backgroundView->setLogoImage(GRThemeManager::sharedInstance().itemviewLogoImage());
    m_backgroundView->setPortrait(true);
    root->addSubview(m_backgroundView);
    using Option = foundation::KeyValueObservingOption;
    // Theme and configuration are observed once the view exists, so updateTheme and setSwipeMode
    // have views to work on.
    m_settingsObservations.emplace_back(&GRThemeManager::sharedInstance(), this, ThemeStyleKey, Option::New | Option::Old);
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    m_settingsObservations.emplace_back(configuration, this, CurrentAccountEmailKey, Option::New | Option::Old);
    m_settingsObservations.emplace_back(configuration, this, SwipeModeKey, Option::New | Option::Old);
}

void GRiPadItemViewController::viewDidLoad()
{
    GRSplitReaderPane::viewDidLoad();
    const double width = view()->bounds().width();
    m_customToolBar = new GRiPadItemViewCustomToolbar(QRectF(0, 0, width, kToolbarHeight));
    m_customToolBar->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_customToolBar->setViewHidden(true);
    view()->addSubview(m_customToolBar);
    // Actions for the font, keep-unread, like, star, share, action and subscribe buttons.
    m_toolbar.build(m_customToolBar, this,
                    {[this] { fontSizeButton(); }, [this] { m_itemStates.keepUnreadButton(); },
                     [this] { m_itemStates.likeButton(); }, [this] { m_itemStates.starButton(); },
                     [this] { m_itemStates.shareButton(); }, [this] { actionButton(); }, [this] { subscribeButton(); }});
    m_shadowImageview = new ui::ImageView(QRectF(0, kToolbarHeight, width, kShadowHeight));
    m_shadowImageview->setImage(GRThemeManager::sharedInstance().shadowOfToolbar());
    m_shadowImageview->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_shadowImageview->setViewHidden(true);
    view()->addSubview(m_shadowImageview);
    updateToolbar();
    setLogoHidden(m_item != nullptr, false);
    // The black mask covers the whole pane at alpha 0, hidden until there is an item;
    // setContentHighlighted dims it.
    m_maskView = new ui::View(view()->bounds());
    m_maskView->setBackgroundColor(Qt::black);
    m_maskView->setAlpha(0);
    m_maskView->setViewHidden(true);
    m_maskView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    view()->addSubview(m_maskView);
}

void GRiPadItemViewController::updateTheme()
{
    if (!isViewLoaded())
        return;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (m_shadowImageview)
        m_shadowImageview->setImage(theme.shadowOfToolbar());
    m_pulls.updateTheme();
    m_backgroundView->setLogoImage(theme.itemviewLogoImage());
    const QBrush background = themeBackground();
    view()->setBackgroundColor(background);
    if (m_customToolBar) {
        m_customToolBar->setBackgroundColor(background);
        m_customToolBar->setNeedsDisplay();
    }
    m_toolbar.updateFontsImage();
    m_toolbar.updateActionImage();
    m_toolbar.updateStateButtons(m_item);
    // The page is composed again, at the configured size.
    m_textSize.reset();
    m_webViews.setBackground(background);
    m_sparePage.setBackground(background);
    if (m_pageView) {
        m_pageView->setBackgroundColor(background);
        for (GRPage *page : m_pageView->visiblePages())
            if (auto *webPage = qobject_cast<GRWebPage *>(page); webPage && webPage->textWebView())
                webPage->textWebView()->setPageBackground(background);
        // Only the current page is recomposed; the visible neighbours only change background.
        if (auto *page = qobject_cast<GRWebPage *>(m_pageView->currentPage()))
            page->loadCombinedHTML();
    } else if (m_item && webView()) {
        // Mode 1 reloads through a fresh load, which swaps in once loaded.
        loadCombindHTML();
    }
}

void GRiPadItemViewController::setLogoHidden(bool hidden, bool animated)
{
    // Nothing happens when the state is unchanged or there is no background view.
    if (hidden == m_logoHidden || !m_backgroundView)
        return;
    m_logoHidden = hidden;
    if (animated)
        m_backgroundView->fadeLogo(hidden, kLogoFadeDuration);
    else
        m_backgroundView->setLogoHidden(hidden);
}

void GRiPadItemViewController::setContentHighlighted(bool highlighted, bool animated)
{
    if (!isViewLoaded())
        return;
    // Touches reach the pane only when it is highlighted; otherwise the tap recognizer added below
    // sends taps to the split.
    view()->setUserInteractionEnabled(highlighted);
    for (ui::View *subview : view()->subviews())
        subview->setUserInteractionEnabled(highlighted);
    if (highlighted)
        m_maskView->setAlpha(0);
    // The mask is reset above even when the stored state is unchanged; the rest runs only on a
    // change.
    if (highlighted == storedContentHighlighted())
        return;
    GRSlideSplitViewController *split = splitCoverViewController();
    GRSplitItemListPane *list = split ? split->itemListVC() : nullptr;
    if (highlighted) {
        if (list)
            list->showFakeEdge(isPortrait());
        for (ui::GestureRecognizer *recognizer : view()->gestureRecognizers())
            if (qobject_cast<ui::TapGestureRecognizer *>(recognizer))
                view()->removeGestureRecognizer(recognizer); // deletes it
    } else {
        if (list)
            list->showFakeEdge(false);
        auto *tap = new ui::TapGestureRecognizer;
        // The QPointer makes a tap after the split is gone do nothing.
        QPointer<GRSlideSplitViewController> target = split;
        tap->addTarget(this, [target](ui::GestureRecognizer *recognizer) {
            if (target)
                target->tapGestureOnItemView(recognizer);
        });
        view()->addGestureRecognizer(tap);
        if (animated)
            ui::ViewAnimation::animate({ui::ViewAnimation::kDefaultDuration}, [this] { m_maskView->setAlpha(kMaskOpacity); });
        m_maskView->setAlpha(kMaskOpacity);
    }
    GRSplitReaderPane::setContentHighlighted(highlighted);
}

void GRiPadItemViewController::easeInOutMaskByAngel(double angle)
{
    if (!m_maskView)
        return;
    // Alpha moves as a sine: a equals asin(alpha) plus the angle, clamped to 0 through asin(0.7),
    // about 0.775. Alpha 0.5 gives a of 0.524; adding 0.1 gives 0.624, and the new alpha is about
    // 0.584.
    const double limit = std::asin(kMaskOpacity);
    const double a = std::clamp(std::asin(std::clamp(m_maskView->alpha(), 0.0, 1.0)) + angle, 0.0, limit);
    ui::ViewAnimation::withoutAnimation([this, a] { m_maskView->setAlpha(std::sin(a)); });
}

QVariantMap GRiPadItemViewController::positionID() const
{
    double offset = 0;
    // Mode 0 reads the current page's scroll offset, and mode 1 the scroller of the page on show;
    // 0 when neither exists.
    if (m_swipeMode == 0) {
        if (auto *page = m_pageView ? qobject_cast<GRWebPage *>(m_pageView->currentPage()) : nullptr)
            offset = page->topOffsetOfHtmlPage();
    } else if (ui::ScrollView *scroller = webScroller()) {
        offset = scroller->contentOffset().y();
    }
    return {{QStringLiteral("id"), m_item ? m_item->id() : QString()}, {QStringLiteral("offsetY"), offset}};
}

void GRiPadItemViewController::viewWillAppear(bool animated)
{
    GRSplitReaderPane::viewWillAppear(animated);
    // Bars and content are laid out again for the frame the pane appears with.
    layoutToolbar();
    if (m_pageView)
        m_pageView->setFrame(contentFrame());
    if (contentView())
        contentView()->setFrame(contentFrame());
    updateTheme();
}

void GRiPadItemViewController::viewDidAppear(bool animated)
{
    GRSplitReaderPane::viewDidAppear(animated);
    GRTag *tag = listTag();
    // The list may have moved to another item while the pane was hidden; that item is shown with
    // its content loaded.
    if (tag && tag->usingItem() != m_item)
        setItem(tag->usingItem(), true);
}

bool GRiPadItemViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation)
{
    // Rotation waits while a push is waiting for its page.
    return !isHalfAnimation();
}

void GRiPadItemViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                       double duration)
{
    GRSplitReaderPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
    // The full-text switch is removed before the layout changes.
    m_fullTextControls.removeSwitchView();
    layoutToolbar();
    if (m_pageView)
        m_pageView->setFrame(contentFrame());
    if (contentView())
        contentView()->setFrame(contentFrame());
    if (m_backgroundView) {
        m_backgroundView->setPortrait(sys::isPortrait(orientation));
        m_backgroundView->setNeedsLayout();
    }
}

void GRiPadItemViewController::didReceiveMemoryWarning()
{
    GRSplitReaderPane::didReceiveMemoryWarning();
    // The spare page is dropped and the pager told, to give memory back.
    m_sparePage.drop();
    if (m_pageView)
        m_pageView->receivedMemoryWarning();
}
