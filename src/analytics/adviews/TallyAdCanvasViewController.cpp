/*
 * Runs an ad's full-page canvas: a web view with the ad's page, a loading indicator, an optional
 * own navigation bar, a failure panel, and a draggable strip of further ad rows built once the
 * page has loaded. A canvas shown in a window is tracked in s_openCanvas, so a newer canvas can
 * close it and getOpenCanvasController can find it; removeCanvasWindow clears it. Loads aimed at
 * the app store address are refused in the web view and handed to a
 * TallyAdAppStoreConnectionDelegate while the page and strip are dimmed; its finished signal
 * undims them. The network activity indicator is begun once per load and ended through
 * endPageActivity, which keeps begin and end paired.
 */
#include "analytics/adviews/TallyAdCanvasViewController.h"

#include "analytics/TallyAPI.h"
#include "analytics/TallyUtil.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/adshelf/TallyAdAppStoreConnectionDelegate.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adviews/TallyAdCanvasView.h"
#include "analytics/adviews/TallyAdCanvasWindow.h"
#include "analytics/adviews/TallyAdListView.h"
#include "analytics/adviews/TallyAdNavigationDelegate.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"

#include <utility>

namespace {

// A guarded pointer, so a destroyed controller reads back as null.
QPointer<TallyAdCanvasViewController> s_openCanvas;

constexpr qreal DimmedAlpha = 0.25;
// How far a strip without rows is moved down, out of view.
constexpr int HiddenStripDrop = 500;

using ui::AutoresizingFlag;

// Accepts null. A dimmed view also stops taking touches.
void dim(ui::View *view, bool dimmed)
{
    if (!view)
        return;
    view->setAlpha(dimmed ? DimmedAlpha : 1.0);
    view->setUserInteractionEnabled(!dimmed);
}

} // namespace

// The right bar button cancels the canvas. The back item carries BackTitle.
TallyAdCanvasViewController::TallyAdCanvasViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("Info"));
    navigationItem()->setRightBarButtonItem(
        new ui::BarButtonItem(ui::BarButtonSystemItem::Cancel, [this](ui::BarButtonItem *) { cancel(); }));
    navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(BackTitle));
}

// Drops any store link being followed and ends a pending network activity. It also releases the
// ads that buildStrip assigned under this controller's parent name.
TallyAdCanvasViewController::~TallyAdCanvasViewController()
{
    stopFollowingStoreLink();
    endPageActivity();
    if (const auto assignment = TallyAdAssignment::instance())
        assignment->removeAdsOnParentName(TallyAdAssignment::parentNameOf(this));
}

TallyAdCanvasViewController *TallyAdCanvasViewController::getOpenCanvasController()
{
    return s_openCanvas;
}

// Without a key window there is nowhere to show the canvas, so the controller deletes itself.
// Otherwise the previous canvas window is removed before the delegate is told and the new window
// is made. s_openCanvas is set before the slide starts.
void TallyAdCanvasViewController::createCanvasWindow()
{
    ui::Window *key = ui::Window::keyWindow();
    if (!key) {
        deleteLater();
        return;
    }
    // One canvas window at a time: the one open gives way at once.
    if (TallyAdCanvasViewController *open = s_openCanvas)
        open->removeCanvasWindow();
    if (TallyAdDelegate *delegate = adDelegate())
        delegate->canvasWillDisplay(m_adImpression ? m_adImpression->hook() : QString());
    // The window wraps a new navigation controller with this canvas as its root.
    auto *window = new TallyAdCanvasWindow(key->contentView(), new ui::NavigationController(this), m_canvasOrientation);
    s_openCanvas = this;
    window->slideIn(canvasAnimationDuration());
}

// Inside a window, the slide duration and the removal both come from the window's root canvas,
// which differs from this one when this canvas was pushed from a strip. root is guarded because it
// may be destroyed during the slide. Outside a window, the canvas is popped only when it is on
// top.
void TallyAdCanvasViewController::cancel()
{
    stopFollowingStoreLink();
    if (TallyAdCanvasWindow *window = TallyAdCanvasWindow::containing(this)) {
        QPointer<TallyAdCanvasViewController> root =
            qobject_cast<TallyAdCanvasViewController *>(window->navigationController()->viewControllers().value(0));
        // A root already gone gives a slide of 0 seconds, and the completion then does nothing.
        window->slideOut(root ? root->canvasAnimationDuration() : 0, [root] {
            if (root)
                root->removeCanvasWindow();
        });
        return;
    }
    if (ui::NavigationController *navigation = navigationController();
        navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(true);
}

// m_windowRemoved makes this run once, whether it comes from a newer canvas or from the slide-out
// completion. The window is hidden before the delegate hears of the close. s_openCanvas is cleared
// only if it still names this canvas.
void TallyAdCanvasViewController::removeCanvasWindow()
{
    TallyAdCanvasWindow *window = TallyAdCanvasWindow::containing(this);
    if (m_windowRemoved || !window)
        return;
    m_windowRemoved = true;
    window->setViewHidden(true);
    if (TallyAdDelegate *delegate = adDelegate())
        delegate->canvasWillClose();
    if (s_openCanvas == this)
        s_openCanvas = nullptr;
    window->deleteLater();
}

// An unanimated canvas slides in 0 seconds.
double TallyAdCanvasViewController::canvasAnimationDuration() const
{
    return m_canvasAnimated ? CanvasAnimationDuration : 0.0;
}

void TallyAdCanvasViewController::loadView()
{
    createViewElements();
}

// loadView has already built the web view, so the load can start here.
void TallyAdCanvasViewController::viewDidLoad()
{
    // An address that is no web page never loads.
    if (!m_webView->loadUrl(QUrl(m_webUrl)))
        showLoadFailure();
}

void TallyAdCanvasViewController::createViewElements()
{
    TallyAdNavigationDelegate *navigation = navigationDelegate();
    QSizeF size = TallyUtil::screenBounds(m_canvasOrientation).size();
    if (!navigation)
        size -= QSizeF(0, ui::NavigationBar::kHeight); // the host's bar stands above the canvas
    const QRectF bounds(QPointF(), size);
    // top is the height of the canvas's own bar, or 0 under the host's bar. For example, a 320x480
    // portrait screen in its own window gives top 44 and a web view of (0, 44, 320, 311) after the
    // 125-point bottom inset.
    const qreal top = navigation ? barHeight() : 0;
    auto *root = new ui::View(bounds);
    setView(root);
    m_backView = new ui::View(bounds);
    m_backView->setBackgroundColor(CanvasColor);
    m_backView->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    root->addSubview(m_backView);

    m_loadingView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::Gray);
    // A 30x30 indicator is centred in the area below the bar.
    m_loadingView->setFrame(QRectF(size.width() / 2 - 15, size.height() / 2 - 15 + top, 30, 30));
    m_loadingView->setBackgroundColor(CanvasColor);
    m_loadingView->setHidesWhenStopped(true);
    m_loadingView->setAutoresizingMask(AutoresizingFlag::FlexibleLeftMargin | AutoresizingFlag::FlexibleRightMargin
                                       | AutoresizingFlag::FlexibleTopMargin | AutoresizingFlag::FlexibleBottomMargin);

    m_webView = new ui::WebView(QRectF(0, top, size.width(), size.height() - top - PageBottomInset),
                                ui::WebContentPolicy::WebPages);
    m_webView->setBackgroundColor(CanvasColor);
    // The page stays invisible until webViewDidFinishLoad sets its alpha to 1.
    m_webView->setAlpha(0);
    m_webView->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    m_webView->setDelegate(this);

    m_backView->addSubview(m_webView);
    // Added after the web view, so the indicator is drawn above it.
    m_backView->addSubview(m_loadingView);
    if (!navigation)
        return;
    m_navigationBar = new ui::NavigationBar(QRectF(0, 0, size.width(), top));
    // This canvas's item is appended to the delegate's items, and the same list goes to both the
    // delegate and the bar, so the bar can show the previous canvas's item behind this one.
    const QList<ui::NavigationItem *> items = navigation->navItems() << navigationItem();
    navigation->setNavItems(items);
    m_navigationBar->setItems(items);
    m_navigationBar->setDelegate(navigation);
    m_backView->addSubview(m_navigationBar);
}

void TallyAdCanvasViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    TallyAdNavigationDelegate *navigation = navigationDelegate();
    if (!navigation || !m_navigationBar)
        return;
    // New items each time: the canvas above may have put its own in their places.
    const QList<QPointer<ui::NavigationItem>> replaced = std::exchange(m_shownItems, {});
    QList<ui::NavigationItem *> items = navigation->navItems();
    if (items.isEmpty())
        return;
    // The last item becomes a fresh copy of this canvas's item, and the one before it becomes a
    // copy of the bar's back item.
    items.last() = infoItemWithButtonsOf(navigationItem());
    if (const ui::NavigationItem *below = m_navigationBar->backItem(); below && items.size() > 1)
        items[items.size() - 2] = infoItemWithButtonsOf(below);
    navigation->setNavItems(items);
    m_navigationBar->setItems(items);
    // The old copies are deleted only after the bar holds the new ones, so the bar never shows a
    // deleted item.
    for (const auto &item : replaced)
        if (item)
            item->deleteLater();
}

// Null when there is no navigation controller or its delegate is not a TallyAdNavigationDelegate.
TallyAdNavigationDelegate *TallyAdCanvasViewController::navigationDelegate() const
{
    ui::NavigationController *navigation = navigationController();
    return navigation ? dynamic_cast<TallyAdNavigationDelegate *>(navigation->delegate()) : nullptr;
}

// The copy takes this canvas's title and shares the source's buttons. It is parented to this
// controller and tracked in m_shownItems, so viewWillAppear can delete it later.
ui::NavigationItem *TallyAdCanvasViewController::infoItemWithButtonsOf(const ui::NavigationItem *source)
{
    auto *item = new ui::NavigationItem(this);
    item->setTitle(title());
    item->setRightBarButtonItem(source->rightBarButtonItem());
    item->setBackBarButtonItem(source->backBarButtonItem());
    m_shownItems.append(item);
    return item;
}

// 32 points in landscape, 44 in portrait.
qreal TallyAdCanvasViewController::barHeight() const
{
    return inLandscape() ? LandscapeNavigationBarHeight : NavigationBarHeight;
}

// The flag makes this safe to call repeatedly; it matches the single begin in webViewDidStartLoad.
void TallyAdCanvasViewController::endPageActivity()
{
    if (!m_pageActivity)
        return;
    m_pageActivity = false;
    sys::NetworkActivityIndicator::sharedInstance()->end();
}

// Every load start animates the indicator, but the network indicator is begun only once until
// endPageActivity ends it.
void TallyAdCanvasViewController::webViewDidStartLoad(ui::WebView *)
{
    m_loadingView->startAnimating();
    if (!m_pageActivity) {
        m_pageActivity = true;
        sys::NetworkActivityIndicator::sharedInstance()->begin();
    }
}

bool TallyAdCanvasViewController::webViewShouldStartLoad(ui::WebView *, const QUrl &url,
                                                         QWebEnginePage::NavigationType, bool mainFrame)
{
    const QString store = TallyAPI::appStoreURL();
    // Every other load is allowed, and all loads are allowed when no store address is set. The
    // match is a prefix test on the full URL text.
    if (store.isEmpty() || !url.toString().startsWith(store))
        return true;
    // The page tells of the navigation it was refused as of a load that failed.
    m_storeNavigationRefused = mainFrame;
    followStoreLink(url);
    return false;
}

// Every finished load rebuilds the strip, because buildStrip deletes any earlier one.
void TallyAdCanvasViewController::webViewDidFinishLoad(ui::WebView *)
{
    if (m_adImpression)
        m_adImpression->updateWithResult(TallyAdState::CanvasLoaded);
    m_webView->setAlpha(1.0);
    m_loadingView->stopAnimating();
    endPageActivity();
    buildStrip();
}

void TallyAdCanvasViewController::webViewDidFailLoad(ui::WebView *)
{
    // The failure that follows a refused store load is swallowed once; any other failure shows the
    // panel.
    if (m_storeNavigationRefused) {
        m_storeNavigationRefused = false;
        endPageActivity();
        return;
    }
    showLoadFailure();
}

void TallyAdCanvasViewController::showLoadFailure()
{
    m_loadingView->stopAnimating();
    endPageActivity();
    // Any earlier panel is deleted first, so only one is ever shown.
    delete m_errorView.data();
    const QRectF bounds = m_backView->bounds();
    // With its own bar, the centre is moved down by the bar's height.
    const QPointF centre = bounds.center() + QPointF(0, m_navigationBar ? barHeight() : 0);
    // Over everything, the bar included: Cancel is the way out.
    m_errorView = new ui::View(bounds);
    m_errorView->setBackgroundColor(CanvasColor);
    m_errorView->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);

    auto *label = new ui::Label(QRectF(centre.x() - 100, centre.y() - 50, 200, 50));
    label->setText(LoadFailure);
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(Qt::black);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(Qt::transparent);
    m_errorView->addSubview(label);

    auto *button = new ui::Button(QRectF(centre.x() - 50, centre.y(), 100, 50));
    button->setTitle(QStringLiteral("Cancel"));
    button->setTitleColor(Qt::black);
    button->setBackgroundColor(Qt::white);
    button->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    m_errorView->addSubview(button);
    m_backView->addSubview(m_errorView);
}

// Rebuilds the strip of up to count ad rows under the page. For example, in portrait with count 3
// and a back view 480 high, lower is 451, upper is 451 - 144 = 307, and the strip is 3 * 48 + 29 =
// 173 high, starting 20 points above the page's bottom.
void TallyAdCanvasViewController::buildStrip()
{
    delete m_adListView.data();
    const bool landscape = inLandscape();
    const QString orientation = landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    // A negative maximum is clamped to 0, which gives no rows.
    const int count =
        std::max(0, landscape ? TallyAdProperties::getLandscapeAdsMaxShown() : TallyAdProperties::getPortraitAdsMaxShown());
    const QRectF bounds = m_backView->bounds();
    auto *strip = new TallyAdListView(QRectF(0, m_webView->frame().bottom() - StripOverlap, bounds.width(),
                                             count * RowHeight + HandleHeight));
    strip->setBackgroundColor(Qt::transparent);
    const int lower = int(bounds.height()) - HandleHeight;
    strip->setLowerLocationLimit(lower);
    strip->setUpperLocationLimit(lower - count * RowHeight);
    strip->setWebView(m_webView);

    // The canvas's own ad is not offered again below it.
    const QString parentName = TallyAdAssignment::parentNameOf(this);
    // The destructor removes these ads by the same parent name.
    TallyAdAssignment::createInstance()->assignAd(m_ad, parentName);
    auto *handle = new ui::ImageView(
        ui::Image::fromPixmap(QPixmap::fromImage(TallyAdParser::fastImageWithCode(HandleImageCode))));
    handle->setUserInteractionEnabled(false);

    // Rows are parented to the navigation controller when there is one, otherwise to this
    // controller.
    QObject *rowParent = navigationController() ? static_cast<QObject *>(navigationController()) : this;
    int placed = 0;
    // Hooks are numbered from 1. The first hook without an ad ends the loop, so the rows have no
    // gaps.
    for (int n = 1; n <= count; ++n) {
        const QString hook = StripHookFormat.arg(n);
        std::shared_ptr<TallyAd> ad = TallyAdParser::fastAdWithHook(hook, parentName);
        if (!ad)
            break;
        // Row n sits at (n - 1) * 48 + 29, below the handle.
        auto *row = TallyAdView::create<TallyAdCanvasView>(std::move(ad), hook, 0, (n - 1) * RowHeight + HandleHeight,
                                                           rowParent, false, orientation, m_canvasOrientation, false);
        strip->addSubview(row);
        row->setAdDelegate(adDelegate());
        row->setCanvasAnimated(m_canvasAnimated);
        ++placed;
    }
    if (placed > 0 && !handle->image().isNull()) {
        // The strip opens no higher than its rows need.
        strip->setUpperLocationLimit(strip->upperLocationLimit() + (count - placed) * RowHeight);
        const qreal atStart = landscape ? TallyAdProperties::getLandscapeAdsShownAtStart()
                                        : TallyAdProperties::getPortraitAdsShownAtStart();
        // With one row shown at start and 2 placed, the strip is dragged to 451 - 48 = 403. When
        // atStart is at least placed, it opens fully to the upper limit.
        strip->dragToYPosition(placed > atStart ? lower - RowHeight * atStart : strip->upperLocationLimit());
    } else {
        // With no rows or no handle image, the strip is kept but hidden, moved down 500 points and
        // made untouchable, so m_adListView still names it.
        strip->setViewHidden(true);
        strip->setFrame(strip->frame().translated(0, HiddenStripDrop));
        strip->setUserInteractionEnabled(false);
    }
    strip->addSubview(handle);
    m_backView->addSubview(strip);
    m_adListView = strip;
}

// Any earlier follower is cancelled first. The page and strip are dimmed while the follower, given
// the impression, opens the URL.
void TallyAdCanvasViewController::followStoreLink(const QUrl &url)
{
    stopFollowingStoreLink();
    m_loadingView->startAnimating();
    dim(m_webView, true);
    dim(m_adListView, true);
    auto *follower = new TallyAdAppStoreConnectionDelegate(m_adImpression);
    connect(follower, &TallyAdAppStoreConnectionDelegate::finished, this,
            &TallyAdCanvasViewController::storeLinkFollowed);
    m_appStoreConnection = follower;
    follower->openReferralURL(url);
}

void TallyAdCanvasViewController::storeLinkFollowed()
{
    // The store opens beside the application, which stays: the canvas can be used again.
    m_loadingView->stopAnimating();
    dim(m_webView, false);
    // m_appStoreConnection is left as it is; the next follow or teardown cancels it.
    dim(m_adListView, false);
}

void TallyAdCanvasViewController::stopFollowingStoreLink()
{
    if (!m_appStoreConnection)
        return;
    // Disconnecting before cancelling keeps the cancelled follower from calling storeLinkFollowed.
    m_appStoreConnection->disconnect(this);
    m_appStoreConnection->cancel();
    m_appStoreConnection = nullptr;
}

bool TallyAdCanvasViewController::inLandscape() const
{
    // The orientation string is judged by TallyUtil.
    return TallyUtil::canvasInLandscape(m_canvasOrientation);
}
