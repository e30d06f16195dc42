/*
 * A banner view bound to one hook. It shows the hook's current ad laid out from the hook's theme,
 * refreshes it on a timer or a heartbeat, records impression states, and sends taps to a canvas, a
 * store confirmation or the store. updateWithAd is where each ad arrives: it builds the subviews,
 * starts the refresh timer and lays the banner out for its orientation. checkBannerLocation then
 * decides whether the banner is on screen, and pauses refreshing while it is not.
 */
#include "analytics/adviews/TallyAdView.h"

#include "analytics/TallyHeartBeater.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/adshelf/TallyAdAddresses.h"
#include "analytics/adshelf/TallyAdAppStoreConnectionDelegate.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "platform/system/Application.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

#include <QUrl>
#include <algorithm>

namespace {

constexpr int LargestFontSize = 144;

const QColor BannerBlue = Qt::blue;
const QColor BannerGrey = QColor::fromRgbF(0.5, 0.5, 0.5);

QRectF rectangle(const std::shared_ptr<TallyAdLocation> &location, const std::shared_ptr<TallyAdDimension> &size)
{
    // Missing parts fall back to zero: no location puts the rectangle at the origin, and no
    // dimension gives it zero size.
    return QRectF(location ? location->x().toInt() : 0, location ? location->y().toInt() : 0,
                  size ? size->width().toInt() : 0, size ? size->height().toInt() : 0);
}

QFont fontOf(const std::shared_ptr<TallyAdTextStyle> &style)
{
    // A missing style or a size of 0 gives 1, and a size of 200 gives 144.
    const int size = std::clamp(style ? style->fontSize().toInt() : 0, 1, LargestFontSize);
    // A font name that is unknown or empty falls back to the system font at the same size.
    return ui::Font::named(style ? style->font() : QString(), size).value_or(ui::Font::systemFont(size));
}

ui::ImageView *backgroundView(const QImage &image)
{
    auto *view = new ui::ImageView(ui::Image::fromPixmap(QPixmap::fromImage(image)));
    // Backgrounds ignore touches so that taps reach the banner's own recognizer.
    view->setUserInteractionEnabled(false);
    return view;
}

} // namespace

TallyAdView::TallyAdView(const QString &hook, int x, int y, QObject *parent, const QString &orientation,
                         const QString &canvasOrientation, bool autoRefresh)
    : ui::View(QRectF(QPointF(x, y), InitialSize)),
      m_hook(hook),
      m_orientation(orientation),
      m_canvasOrientation(canvasOrientation),
      m_autoRefresh(autoRefresh)
{
    // Stays hidden until updateWithAd receives both an ad and a hook.
    setViewHidden(true);
    if (auto *controller = qobject_cast<ui::ViewController *>(parent)) {
        m_parentViewController = controller;
        auto *navigation = qobject_cast<ui::NavigationController *>(controller);
        // Under a navigation controller the name comes from its top controller, so the banner is
        // assigned to the screen being shown. The parent view still comes from the navigation
        // controller itself.
        ui::ViewController *visible = navigation ? navigation->topViewController() : controller;
        m_parentName = TallyAdAssignment::parentNameOf(visible ? visible : controller);
        m_parentView = controller->view();
    } else if (auto *view = qobject_cast<ui::View *>(parent)) {
        m_parentView = view;
        m_parentName = TallyAdAssignment::parentNameOf(view);
    }
    setBackgroundColor(BannerBlue);
    // The first impression is made here. updateWithAd reuses it for the first ad and replaces it
    // for every later one.
    m_adImpression = TallyAdImpression::createWithHook(m_hook, BannerAdFormat);
    setAutoresizingMask(ui::AutoresizingFlag::FlexibleTopMargin | ui::AutoresizingFlag::FlexibleBottomMargin);

    auto *tap = new ui::TapGestureRecognizer;
    tap->addTarget(this, [this](ui::GestureRecognizer *) { handleTap(); });
    addGestureRecognizer(tap);
    auto &center = foundation::NotificationCenter::defaultCenter();
    // Orientation changes lay the banner out again, and heartbeats retry a missing ad and recheck
    // visibility. The destructor removes both observers.
    center.addObserver(this, QString::fromLatin1(sys::Application::kDeviceOrientationDidChangeNotification), nullptr,
                       [this](const auto &) { updateToOrientation(); });
    center.addObserver(this, TallyHeartBeater::HeartBeatNotification, nullptr,
                       [this](const auto &) { handleHeartBeat(); });
}

void TallyAdView::showFirstAd(std::shared_ptr<TallyAd> ad, bool attachToView)
{
    // An ad is shown only when the hook is known as well; otherwise the banner stays hidden until
    // a refresh finds both.
    m_adHook = TallyAdParser::fastHookWithName(m_hook);
    if (ad && m_adHook)
        updateWithAd(std::move(ad), m_adHook);
    if (attachToView && m_parentView)
        m_parentView->addSubview(this);
}

TallyAdView::~TallyAdView()
{
    // Releases the ad held under this parent in the assignment, if an assignment exists.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (const auto assignment = TallyAdAssignment::instance())
        assignment->removeAd(m_ad.get(), m_parentName);
}

void TallyAdView::updateWithAd(std::shared_ptr<TallyAd> ad, std::shared_ptr<TallyAdHook> hook)
{
    // Records whether an ad was already shown, which decides below whether a new impression is
    // needed.
    const bool hadAd = m_ad && m_adHook;
    m_ad = std::move(ad);
    m_adHook = std::move(hook);
    if (m_ad && m_adHook) {
        m_theme = m_adHook->adTheme();
        // Elements are built only when the ad has an image; otherwise any earlier elements stay in
        // place.
        if (!m_ad->adImage().isNull())
            createViewElements();
        setUserInteractionEnabled(true);
        setViewHidden(false);
        setAlpha(1.0);
        // While refreshing is paused because the banner is off screen, no timer starts;
        // checkBannerLocation starts one when the banner comes back.
        if (m_autoRefresh && !m_refreshPaused)
            scheduleRefresh();
        if (hadAd)
            m_adImpression = TallyAdImpression::createWithHook(m_hook, BannerAdFormat);
        m_adImpression->updateWithAd(*m_ad);
        updateToOrientation();
    }
    // Runs with or without an ad, so visibility and the refresh pause stay current.
    checkBannerLocation();
}

void TallyAdView::createViewElements()
{
    buildElements(ElementSet::Banner);
}

void TallyAdView::updateToOrientation()
{
    if (m_theme)
        layOut(isLandscape() ? Orientation::Landscape : Orientation::Portrait);
}

void TallyAdView::refreshWithAd()
{
    if (const auto assignment = TallyAdAssignment::instance())
        assignment->removeAd(m_ad.get(), m_parentName);
    const std::shared_ptr<TallyAdParser> parser = TallyAdParser::instance();
    // If the parser returns no ad or no hook, m_ad or m_adHook becomes null and the branch in
    // updateWithAd is skipped, so the next heartbeat tries again.
    std::shared_ptr<TallyAd> next = parser->adWithHook(m_hook, m_parentName);
    updateWithAd(std::move(next), parser->hookWithName(m_hook));
}

void TallyAdView::handleHeartBeat()
{
    // Only a banner without an ad refreshes on a heartbeat; a banner with an ad waits for its
    // timer.
    if (!m_ad || !m_adHook)
        refreshWithAd();
    checkBannerLocation();
}

void TallyAdView::checkBannerLocation()
{
    // Off screen, the timer is cancelled and refreshing is marked as paused, so the banner does
    // not change while it cannot be seen.
    if (!isOnScreen()) {
        m_refreshPaused = true;
        m_refreshTimer.cancel();
        return;
    }
    // Seen is recorded only while the impression has not gone past AdAssigned, so a tapped
    // impression, or one in any later state, keeps that state.
    if (m_ad && m_adImpression && m_adImpression->currentState() <= TallyAdState::AdAssigned)
        m_adImpression->updateWithResult(TallyAdState::Seen);
    // Coming back on screen restarts the timer with a full interval.
    if (m_autoRefresh && m_refreshPaused) {
        scheduleRefresh();
        m_refreshPaused = false;
    }
}

void TallyAdView::showAppStore()
{
    auto *follower = new TallyAdAppStoreConnectionDelegate(m_adImpression);
    follower->openReferralURL(QUrl(m_webUrl));
}

bool TallyAdView::isLandscape() const
{
    // A case-insensitive exact match; any other value, including an empty one, means portrait.
    return m_orientation.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
}

void TallyAdView::buildElements(ElementSet set)
{
    const bool banner = set == ElementSet::Banner;
    // Old elements are deleted before new ones are made, so repeated ads do not stack up subviews.
    removeElements();
    m_icon = new ui::ImageView(portraitIconFrame());
    m_icon->setImage(ui::Image::fromPixmap(QPixmap::fromImage(m_ad->adImage())));
    m_icon->setUserInteractionEnabled(false);
    // Only the banner set has a sell message. In that set the advertiser is hidden and the
    // landscape background stays visible until layOut chooses by orientation.
    if (banner) {
        m_sellMessageLabel = makeLabel(Text::SellMessage, m_theme ? m_theme->sellMessage() : QString());
        m_sellMessageLabel->setNumberOfLines(2);
        m_sellMessageLabel->setAdjustsFontSizeToFitWidth(true);
    }
    m_appNameLabel = makeLabel(Text::AppName, m_ad->adText());
    m_advertiserLabel = makeLabel(Text::Advertiser, m_ad->advertiser());
    m_advertiserLabel->setViewHidden(banner);
    m_portraitBackground = backgroundView(m_theme ? m_theme->adImage(Orientation::Portrait) : QImage());
    m_landscapeBackground = backgroundView(m_theme ? m_theme->adImage(Orientation::Landscape) : QImage());
    m_landscapeBackground->setViewHidden(!banner);
    for (ui::View *element : std::initializer_list<ui::View *>{m_icon, m_landscapeBackground, m_portraitBackground,
                                                                m_sellMessageLabel, m_appNameLabel, m_advertiserLabel})
        if (element)
            addSubview(element);
    setBackgroundColor(BannerGrey);
}

void TallyAdView::layOut(Orientation orientation)
{
    const bool portrait = orientation == Orientation::Portrait;
    // The banner keeps its top-left corner; only its size comes from the theme.
    setFrame(adFrame(orientation));
    if (m_sellMessageLabel) {
        m_sellMessageLabel->setFrame(textFrame(orientation, Text::SellMessage));
        m_sellMessageLabel->setFont(fontOf(m_theme->textStyle(orientation, Text::SellMessage)));
    }
    if (m_icon)
        m_icon->setFrame(iconFrame(orientation));
    if (m_appNameLabel) {
        m_appNameLabel->setFrame(textFrame(orientation, Text::AppName));
        m_appNameLabel->setFont(fontOf(m_theme->textStyle(orientation, Text::AppName)));
    }
    if (m_advertiserLabel) {
        m_advertiserLabel->setFrame(textFrame(orientation, Text::Advertiser));
        // The advertiser shows only in landscape, and each background shows only in its own
        // orientation.
        m_advertiserLabel->setViewHidden(portrait);
    }
    if (m_landscapeBackground)
        m_landscapeBackground->setViewHidden(portrait);
    if (m_portraitBackground)
        m_portraitBackground->setViewHidden(!portrait);
}

QRectF TallyAdView::adFrame(Orientation orientation) const
{
    // Without a theme the banner shrinks to zero size at its current position.
    QRectF size = m_theme ? rectangle(nullptr, m_theme->dimension(orientation, TallyAdTheme::Dimension::Ad)) : QRectF();
    return QRectF(frame().topLeft(), size.size());
}

QRectF TallyAdView::iconFrame(Orientation orientation) const
{
    if (!m_theme)
        return {};
    return rectangle(m_theme->appImageLocation(orientation),
                     m_theme->dimension(orientation, TallyAdTheme::Dimension::AppImage));
}

QRectF TallyAdView::textFrame(Orientation orientation, Text text) const
{
    const auto style = m_theme ? m_theme->textStyle(orientation, text) : nullptr;
    return style ? rectangle(style->location(), style->dimension()) : QRectF();
}

ui::Label *TallyAdView::makeLabel(Text text, const QString &content)
{
    const auto style = m_theme ? m_theme->textStyle(Orientation::Portrait, text) : nullptr;
    auto *label = new ui::Label(textFrame(Orientation::Portrait, text));
    label->setText(content);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Labels start from the portrait style. layOut later resets frames, and the fonts of the sell
    // message and app name, but never the colour, so the portrait colour holds in both
    // orientations.
    label->setTextColor(style && style->fontColor().isValid() ? style->fontColor() : QColor(Qt::black));
    label->setFont(fontOf(style));
    label->setBackgroundColor(Qt::transparent);
    label->setUserInteractionEnabled(false);
    return label;
}

void TallyAdView::removeElements()
{
    for (ui::View *element : std::initializer_list<ui::View *>{m_icon, m_sellMessageLabel, m_appNameLabel,
                                                                m_advertiserLabel, m_portraitBackground,
                                                                m_landscapeBackground})
        delete element;
}

void TallyAdView::scheduleRefresh()
{
    // The interval is the ad service's; one of no time would refresh the banner without pause.
    const int seconds = std::max(ShortestRefreshSeconds, TallyAdProperties::getBannerRefreshInSeconds());
    // When the timer fires, refreshWithAd runs and its updateWithAd schedules the next refresh, so
    // refreshes keep chaining while the banner stays on screen.
    m_refreshTimer = foundation::Timer::singleShot(std::chrono::seconds(seconds), [this] { refreshWithAd(); });
}

bool TallyAdView::isOnScreen() const
{
    const ui::Window *key = ui::Window::keyWindow();
    // Counts as on screen only in the key window, when not hidden, and when the visible region is
    // non-empty and its centre lies inside the key window.
    if (!key || window() != key || isViewHidden() || !isVisible())
        return false;
    const QRect visible = visibleRegion().boundingRect();
    return !visible.isEmpty() && key->rect().contains(mapTo(key, visible.center()));
}

void TallyAdView::handleTap()
{
    // The tap is recorded even when no ad is shown.
    if (m_adImpression)
        m_adImpression->updateWithResult(TallyAdState::Tapped);
    if (!m_ad || !m_adImpression)
        return;
    int action = m_adHook ? m_adHook->clickAction().toInt() : 0;
    // A hook with no click action, or no hook at all, uses the default action.
    if (action == 0)
        action = DEFAULT_CLICK_ACTION;
    // A canvas opens only when the ad has a positive canvas id and the action asks for a canvas;
    // otherwise the address is built for the store path.
    const bool canvas = m_ad->canvasId().toLongLong() > 0 && action == OpenCanvas;
    m_webUrl = TallyAdAddresses::webUrlForCanvas(canvas, m_hook, *m_ad, *m_adImpression, m_canvasOrientation);
    if (canvas) {
        openCanvas();
    } else if (action == ConfirmStore) {
        m_adImpression->updateWithResult(TallyAdState::StoreConfirmationShown);
        // The banner is the alert's delegate; button index 0 is the cancelling one.
        auto *alert = new ui::AlertView(QStringLiteral(""), StoreConfirmation, this, QStringLiteral("Don't Allow"),
                                        {QStringLiteral("OK")});
        alert->setParent(this);
        alert->show();
    } else {
        showAppStore();
    }
}

void TallyAdView::openCanvas()
{
    auto *canvas = new TallyAdCanvasViewController;
    canvas->setWebUrl(m_webUrl);
    canvas->setAdImpression(m_adImpression);
    canvas->setAd(m_ad);
    canvas->setAdDelegate(adDelegate());
    canvas->setCanvasOrientation(m_canvasOrientation);
    canvas->setCanvasAnimated(m_canvasAnimated);
    // Inside a navigation controller the canvas is pushed onto it; otherwise it gets its own
    // canvas window.
    if (auto *navigation = qobject_cast<ui::NavigationController *>(m_parentViewController))
        navigation->pushViewController(canvas, true);
    else
        canvas->createCanvasWindow();
}

void TallyAdView::alertViewClickedButtonAtIndex(ui::AlertView *, int index)
{
    // Index 0 is "Don't Allow"; any other button opens the store.
    if (index != 0)
        showAppStore();
}

void TallyAdView::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    // deleteLater lets the alert finish the dismissal call that is running before it is freed.
    alert->deleteLater();
}
