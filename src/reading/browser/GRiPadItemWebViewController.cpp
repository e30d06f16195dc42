/*
 * Runs an in-app browser pane of the split view. loadView builds a custom toolbar over a web view
 * and puts a black mask on top, and layoutSubviews places them with GRBrowserLayout. The requested
 * address, m_urlRequest, loads when the pane appears or a converter is chosen. The web view's
 * delegate callbacks switch the reload and stop buttons, the indicator, the title and the history
 * buttons. Scaling and quitting go through the split controller when there is one, the mask
 * darkens as the pane loses highlight, and positionID and restorePostionWithIndexPathes carry the
 * shown address.
 */
#include "reading/browser/GRiPadItemWebViewController.h"

#include "appearance/bars/GRiPadItemWebToolbarView.h"
#include "appearance/popover/GRiPadPopoverController.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRUtility.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/OWReachability.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayerShadow.h"
#include "platform/ui/web/WebScrollView.h"
#include "platform/ui/web/WebView.h"
#include "reader/GRErrorManager.h"
#include "reading/browser/GRBrowserLayout.h"
#include "reading/browser/GRTextConverters.h"
#include "reading/reader/GRShareMenu.h"

#include <QPainterPath>
#include <cmath>

namespace {

// Keys of the position record, shared by positionID and restorePostionWithIndexPathes.
const QString UrlKey = QStringLiteral("url");
const QString OffsetYKey = QStringLiteral("offsetY");

} // namespace

GRiPadItemWebViewController::GRiPadItemWebViewController(QObject *parent) : GRSplitBrowserPane(parent) {}

GRiPadItemWebViewController::~GRiPadItemWebViewController()
{
    // The delegate is cleared before stopLoading, so that no load callback reaches an object being
    // destroyed.
    if (m_webview) {
        m_webview->setDelegate(nullptr);
        m_webview->stopLoading();
    }
    if (m_aPopoverAction)
        m_aPopoverAction->dismissPopoverAnimated(false);
}

// Values

void GRiPadItemWebViewController::setStyle(int style)
{
    // A nonzero style gives a white title with a half-transparent black shadow, and 0 uses the
    // theme's colours. Before loadView, updateTheme does nothing, and loadView applies the style
    // itself.
    m_style = style;
    updateTheme();
}

void GRiPadItemWebViewController::setUrlRequest(const QUrl &url)
{
    m_urlRequest = url;
    // The label shows the address until a page finishes and sets the title.
    if (m_titleLabel)
        m_titleLabel->setText(currentAddress());
}

QString GRiPadItemWebViewController::currentAddress() const
{
    const QUrl shown = m_webview ? m_webview->url() : QUrl();
    // The web view's URL wins once it has one. Before the first load, or without a web view, the
    // requested address is used.
    return shown.isEmpty() ? m_urlRequest.toString() : shown.toString();
}

QString GRiPadItemWebViewController::currentTitle() const
{
    const QString title = m_webview ? m_webview->title() : QString();
    // The engine titles a page without one by its address.
    return title.isEmpty() || (m_webview && title == m_webview->url().toString(QUrl::RemoveScheme).mid(2)) ? m_urlTitle
                                                                                                              : title;
}

// Views

ui::Button *GRiPadItemWebViewController::makeButton(void (GRiPadItemWebViewController::*action)(), bool glows)
{
    // The member pointer is called on this controller on TouchUpInside. glows only sets the touch
    // highlight.
    auto *button = new ui::Button;
    button->setShowsTouchWhenHighlighted(glows);
    button->addTarget(ui::ControlEvent::TouchUpInside, this, [this, action](ui::Control *) { (this->*action)(); });
    return button;
}

void GRiPadItemWebViewController::loadView()
{
    GRSplitBrowserPane::loadView();
    ui::View *root = view();
    root->setBackgroundColor(Qt::transparent);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();

    m_customToolbarView = new GRiPadItemWebToolbarView;
    m_scaleBBI = makeButton(&GRiPadItemWebViewController::scale, true);
    m_urlBGView = new ui::ImageView(theme.itemWebURLBgImage().stretchable(15, 0));
    m_indicator = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::White);
    m_indicator->setHidesWhenStopped(true);
    m_titleLabel = new ui::Label;
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold;
    bold.setPixelSize(16);
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_titleLabel->setText(currentAddress());
    m_goBackBBI = makeButton(&GRiPadItemWebViewController::back, true);
    m_goForwardBBI = makeButton(&GRiPadItemWebViewController::forward, true);
    m_actionBBI = makeButton(&GRiPadItemWebViewController::action, true);
    m_qiutBBI = makeButton(&GRiPadItemWebViewController::quit, true);
    m_refreshBBI = makeButton(&GRiPadItemWebViewController::refresh, false);
    // Shown only while a page loads, in the reload button's place.
    m_stopBBI = makeButton(&GRiPadItemWebViewController::stop, false);
    m_stopBBI->setViewHidden(true);
    // All ten controls go into the toolbar with empty frames, and layoutSubviews sizes them.
    for (ui::View *control : std::initializer_list<ui::View *>{m_scaleBBI, m_urlBGView, m_indicator, m_titleLabel,
                                                                m_goBackBBI, m_goForwardBBI, m_actionBBI, m_qiutBBI,
                                                                m_refreshBBI, m_stopBBI})
        m_customToolbarView->addSubview(control);
    m_goBackBBI->setEnabled(false);
    m_goForwardBBI->setEnabled(false);
    // Until a page finishes or a back, forward or reload navigation starts, refresh loads
    // m_urlRequest anew instead of reloading.
    m_isNeedtoRequest = true;

    m_webview = new ui::WebView(QRectF(), ui::WebContentPolicy::WebPages);
    m_webview->setPageBackground(Qt::white);
    m_webview->setDelegate(this);
    // The web view is added first and the toolbar over it. The mask is added last, so it covers
    // both but passes every touch through.
    root->addSubview(m_webview);
    root->addSubview(m_customToolbarView);

    m_maskView = new ui::View(root->bounds());
    m_maskView->setBackgroundColor(Qt::black);
    m_maskView->setAlpha(0);
    m_maskView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_maskView->setUserInteractionEnabled(false);
    root->addSubview(m_maskView);
    // Both calls come after the controls exist, because updateTheme returns early while
    // m_titleLabel is null.
    updateButtonImages();
    updateTheme();
}

void GRiPadItemWebViewController::updateButtonImages()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_qiutBBI->setImage(theme.itemWebQuitBgImage());
    m_goBackBBI->setImage(theme.itemWebBackwardBgImage());
    m_goForwardBBI->setImage(theme.itemWebForwardBgImage());
    m_actionBBI->setImage(theme.itemWebActionBgImage());
    // In full screen the button shows the image for going back to normal size.
    m_scaleBBI->setImage(m_isFullScreen ? theme.itemWebScaleNormalBgImage() : theme.itemWebScaleBgImage());
    m_refreshBBI->setImage(theme.itemWebRefreshBgImage());
    m_stopBBI->setImage(theme.itemWebStopBgImage());
    m_urlBGView->setImage(theme.itemWebURLBgImage().stretchable(15, 0));
}

void GRiPadItemWebViewController::updateTheme()
{
    if (!m_titleLabel)
        return;
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (m_style != 0) {
        m_titleLabel->setTextColor(Qt::white);
        m_titleLabel->setShadowColor(QColor(0, 0, 0, 128));
        m_titleLabel->setShadowOffset(QSizeF(0, 0));
    } else {
        m_titleLabel->setTextColor(theme.itemWebTitleColor());
        m_titleLabel->setShadowColor(theme.itemWebTitleShadowColor());
        m_titleLabel->setShadowOffset(QSizeF(0, 1));
    }
    updateButtonImages();
    m_customToolbarView->setNeedsDisplay();
}

void GRiPadItemWebViewController::layoutSubviews()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    const GRBrowserLayout l = GRBrowserLayout::layout(bounds.width(), bounds.height(), m_isFullScreen);
    // All frames, including the stop and reload buttons' shared frame, are set without animation.
    // The shadow path is rebuilt to match the toolbar's new size.
    ui::ViewAnimation::withoutAnimation([&] {
        m_maskView->setFrame(l.mask);
        m_customToolbarView->setFrame(l.toolbar);
        ui::Layer &bar = m_customToolbarView->layer();
        bar.setShadowOffset(QSizeF(0, -1));
        bar.setShadowOpacity(0.7);
        bar.setShadowRadius(10);
        QPainterPath path;
        path.addRect(QRectF(QPointF(), l.toolbar.size()));
        bar.setShadowPath(path);
        // The quit button is hidden in full screen, where the left margin is gone.
        m_qiutBBI->setViewHidden(m_isFullScreen);
        m_qiutBBI->setFrame(l.quitButton);
        m_webview->setFrame(l.webView);
        m_scaleBBI->setFrame(l.scaleButton);
        m_actionBBI->setFrame(l.actionButton);
        m_goForwardBBI->setFrame(l.forwardButton);
        m_goBackBBI->setFrame(l.backButton);
        m_urlBGView->setFrame(l.urlField);
        m_indicator->setFrame(l.indicator);
        m_stopBBI->setFrame(l.loadButton);
        m_refreshBBI->setFrame(l.loadButton);
        m_titleLabel->setFrame(l.titleLabel);
    });
}

void GRiPadItemWebViewController::viewWillAppear(bool animated)
{
    GRSplitBrowserPane::viewWillAppear(animated);
    // Frames and colours are set before the pane shows. Loading waits for viewDidAppear.
    layoutSubviews();
    updateTheme();
}

void GRiPadItemWebViewController::viewDidAppear(bool animated)
{
    GRSplitBrowserPane::viewDidAppear(animated);
    loadWebRequest();
}

void GRiPadItemWebViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                          double duration)
{
    GRSplitBrowserPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
    layoutSubviews();
}

// Loading

bool GRiPadItemWebViewController::networkOrAlert()
{
    // When the network is unreachable, shows a NotConnectedToInternet alert under
    // OpenPageRequestType and answers false.
    if (OWReachability::sharedInstance().canAccessNetwork())
        return true;
    GRErrorManager::sharedInstance().showAlertWithError(
        foundation::Error(QStringLiteral("openURL"), foundation::Error::NotConnectedToInternet), OpenPageRequestType);
    return false;
}

void GRiPadItemWebViewController::loadWebRequest()
{
    // Stopping first also closes the share popover. Nothing loads without a network, an address or
    // a web view, and the loading state is set only when loadUrl accepts the request.
    stop();
    if (!networkOrAlert() || m_urlRequest.isEmpty() || !m_webview)
        return;
    if (m_webview->loadUrl(m_urlRequest))
        setLoading(true);
}

void GRiPadItemWebViewController::setLoading(bool loading)
{
    // Guards calls made before loadView. The stop and reload buttons swap, so exactly one of them
    // shows.
    if (!m_customToolbarView)
        return;
    m_stopBBI->setViewHidden(!loading);
    m_refreshBBI->setViewHidden(loading);
    if (loading)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
}

void GRiPadItemWebViewController::updateHistoryButtons()
{
    if (!m_webview)
        return;
    m_goBackBBI->setEnabled(m_webview->canGoBack());
    m_goForwardBBI->setEnabled(m_webview->canGoForward());
}

bool GRiPadItemWebViewController::webViewShouldStartLoad(ui::WebView *, const QUrl &url,
                                                         QWebEnginePage::NavigationType type, bool mainFrame)
{
    // A link that isiTunesLink accepts, clicked in the main frame, opens outside the pane, and the
    // page stays where it is.
    if (type == QWebEnginePage::NavigationTypeLinkClicked && mainFrame && GRUtility::isiTunesLink(url.toString())) {
        sys::UrlOpener::openURL(url);
        return false;
    }
    // After a history or reload navigation, the refresh button reloads instead of requesting
    // m_urlRequest again.
    if (type == QWebEnginePage::NavigationTypeBackForward || type == QWebEnginePage::NavigationTypeReload)
        m_isNeedtoRequest = false;
    return true;
}

void GRiPadItemWebViewController::webViewDidStartLoad(ui::WebView *)
{
    setLoading(true);
}

void GRiPadItemWebViewController::webViewDidFinishLoad(ui::WebView *)
{
    // Only a finished load clears the re-request flag and updates the history buttons. A failed
    // one in webViewDidFailLoad sets just the title and the buttons.
    m_titleLabel->setText(currentTitle());
    m_isNeedtoRequest = false;
    setLoading(false);
    updateHistoryButtons();
}

void GRiPadItemWebViewController::webViewDidFailLoad(ui::WebView *)
{
    m_titleLabel->setText(currentTitle());
    setLoading(false);
}

// Buttons

void GRiPadItemWebViewController::stop()
{
    dismissActionPopoverAnimated(false);
    if (m_webview && m_webview->isLoading())
        m_webview->stopLoading();
}

void GRiPadItemWebViewController::refresh()
{
    stop();
    // The check here only alerts, and the load or reload goes ahead in either case.
    networkOrAlert();
    if (!m_webview)
        return;
    // m_urlRequest is loaded while no page has finished. Otherwise the current page is reloaded,
    // which keeps its history.
    if (!m_urlRequest.isEmpty() && m_isNeedtoRequest)
        m_webview->loadUrl(m_urlRequest);
    else
        m_webview->reload();
}

void GRiPadItemWebViewController::back()
{
    stop();
    if (networkOrAlert() && m_webview)
        m_webview->goBack();
    // Runs even when offline or without navigation, so the buttons match the web view's state.
    updateHistoryButtons();
}

void GRiPadItemWebViewController::forward()
{
    stop();
    if (networkOrAlert() && m_webview)
        m_webview->goForward();
    updateHistoryButtons();
}

void GRiPadItemWebViewController::scale()
{
    m_isFullScreen = !m_isFullScreen;
    updateButtonImages();
    // The split controller resizes the pane when there is one. Without it, the pane lays itself
    // out.
    if (GRSlideSplitViewController *split = splitCoverViewController())
        split->scaleWebVCToFull(m_isFullScreen);
    else
        layoutSubviews();
}

void GRiPadItemWebViewController::action()
{
    // A second tap on the share button while the popover shows only closes it.
    if (m_aPopoverAction && m_aPopoverAction->isPopoverVisible()) {
        m_aPopoverAction->dismissPopoverAnimated(true);
        return;
    }
    GRShareContent content;
    content.title = currentTitle();
    content.link = currentAddress();
    ui::ViewController *list = GRShareMenu::makeList(true, content, this);
    if (!list)
        return;
    // The old popover is deleted later, before a new one is made.
    if (m_aPopoverAction)
        m_aPopoverAction->deleteLater();
    m_aPopoverAction = new GRiPadPopoverController(list, this);
    m_aPopoverAction->presentPopoverFromView(m_actionBBI, view(), GRPopoverArrowDirection::Up, true);
}

void GRiPadItemWebViewController::dismissActionPopoverAnimated(bool animated)
{
    if (m_aPopoverAction && m_aPopoverAction->isPopoverVisible())
        m_aPopoverAction->dismissPopoverAnimated(animated);
}

void GRiPadItemWebViewController::dismissServicePopOver()
{
    dismissActionPopoverAnimated(true);
}

void GRiPadItemWebViewController::openURLRequestByService(int service)
{
    // An unknown code or an empty address gives an empty URL, and nothing changes. Otherwise the
    // converted page replaces the request and loads.
    const QUrl converted = GRTextConverters::convertedUrl(service, currentAddress());
    if (converted.isEmpty())
        return;
    m_urlRequest = converted;
    loadWebRequest();
}

// Closing and showing

void GRiPadItemWebViewController::quit()
{
    quitWeb(true);
}

void GRiPadItemWebViewController::quitWeb(bool animated)
{
    // m_quitting is set before any dismissal, so a second quit during the slide-out is ignored.
    if (m_quitting)
        return;
    stop();
    QPointer<GRSlideSplitViewController> split = splitCoverViewController();
    // Without animation, or before the view exists, the split controller dismisses the pane at
    // once.
    if (!animated || !isViewLoaded()) {
        m_quitting = true;
        if (split)
            split->dismissWebVC();
        return;
    }
    m_quitting = true;
    const QRectF bounds = view()->bounds();
    // The page height is read before the animation, and the page's centre is put half that height
    // below the bottom, so it ends fully off screen.
    const double web = m_webview->frame().height();
    ui::ViewAnimation::animate(
        {kQuitDuration},
        [&] {
            m_customToolbarView->setCenter(QPointF(bounds.width() / 2, -GRBrowserLayout::kToolbarHeight / 2));
            m_webview->setCenter(QPointF(bounds.width() / 2, bounds.height() + web / 2));
        },
        [split](bool) {
            if (split)
                split->dismissWebVC();
        });
}

void GRiPadItemWebViewController::animatedRepresent()
{
    if (!isViewLoaded())
        return;
    const qreal height = view()->bounds().height();
    ui::Layer &bar = m_customToolbarView->layer();
    // The reverse of the quit slide: each layer moves from just off screen to its current
    // position. The "position" key replaces any earlier animation of the same kind.
    bar.addAnimation(ui::BasicAnimation::create(QStringLiteral("position"),
                                                QPointF(bar.position().x(), -bar.bounds().height() / 2), bar.position()),
                     QStringLiteral("position"));
    ui::Layer &page = m_webview->layer();
    page.addAnimation(ui::BasicAnimation::create(QStringLiteral("position"),
                                                 QPointF(page.position().x(), height + page.bounds().height() / 2),
                                                 page.position()),
                      QStringLiteral("position"));
}

// Focus

void GRiPadItemWebViewController::setContentHighlighted(bool highlighted)
{
    // Before the view exists, only the base class is told.
    if (!isViewLoaded()) {
        GRSplitBrowserPane::setContentHighlighted(highlighted);
        return;
    }
    // Touch handling and a zero mask alpha are set on every call, even when the state has not
    // changed.
    view()->setUserInteractionEnabled(highlighted);
    for (ui::View *subview : view()->subviews())
        subview->setUserInteractionEnabled(highlighted);
    // The mask never takes a touch.
    m_maskView->setUserInteractionEnabled(false);
    if (highlighted)
        m_maskView->setAlpha(0);
    if (highlighted == storedContentHighlighted())
        return;
    if (highlighted) {
        // Regaining highlight removes the tap recognizers added when it was lost.
        for (ui::GestureRecognizer *recognizer : view()->gestureRecognizers())
            if (qobject_cast<ui::TapGestureRecognizer *>(recognizer))
                view()->removeGestureRecognizer(recognizer); // deletes it
        ui::ViewAnimation::animate({kHighlightDuration}, [this] { m_maskView->setAlpha(0); });
    } else {
        // A taken-off pane forwards taps to the split controller through a QPointer, so taps do
        // nothing once that controller is gone.
        auto *tap = new ui::TapGestureRecognizer;
        QPointer<GRSlideSplitViewController> target = splitCoverViewController();
        tap->addTarget(this, [target](ui::GestureRecognizer *recognizer) {
            if (target)
                target->tapGestureOnWebView(recognizer);
        });
        view()->addGestureRecognizer(tap);
        ui::ViewAnimation::animate({ui::ViewAnimation::kDefaultDuration}, [this] { m_maskView->setAlpha(kMaskOpacity); });
        m_maskView->setAlpha(kMaskOpacity);
    }
    GRSplitBrowserPane::setContentHighlighted(highlighted);
}

void GRiPadItemWebViewController::easeInOutMaskByAngel(double angle)
{
    if (!m_maskView)
        return;
    // The alpha is mapped to an angle on a sine curve, moved by the given angle and kept between 0
    // and the angle of kMaskOpacity. From alpha 0, an angle of 0.1 gives sin(0.1) ≈ 0.0998 when
    // the limit allows it.
    const double limit = std::asin(kMaskOpacity);
    const double a = std::clamp(std::asin(std::clamp(m_maskView->alpha(), 0.0, 1.0)) + angle, 0.0, limit);
    ui::ViewAnimation::withoutAnimation([this, a] { m_maskView->setAlpha(std::sin(a)); });
}

// Position record

QVariantMap GRiPadItemWebViewController::positionID() const
{
    // The offset is 0 without a web view.
    const double offset = m_webview ? m_webview->scrollView()->contentOffset().y() : 0;
    return {{UrlKey, currentAddress()}, {OffsetYKey, offset}};
}

void GRiPadItemWebViewController::restorePostionWithIndexPathes(const QVariantList &positions)
{
    if (positions.isEmpty())
        return;
    // Only the first record's address is applied, as the next request. It loads when
    // loadWebRequest runs.
    setUrlRequest(QUrl(positions.first().toMap().value(UrlKey).toString()));
}
