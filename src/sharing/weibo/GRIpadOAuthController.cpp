/*
 * Runs the Sina Weibo PIN sign-in screen. The constructor asks for a request token when the engine
 * has none, and loadView builds a web view under a white cover and loads the authorisation page;
 * the text of each finished page is searched for a six-digit PIN. A PIN found on the page or
 * copied to the pasteboard goes to gotPin, which has the engine exchange it once and tells the
 * delegate. After a refused PIN, a new request token is fetched if the engine no longer holds one.
 * A posted form containing cancel= tells the delegate of failure and closes the sheet a second
 * later. The Cancel button only tells the delegate.
 */
#include "sharing/weibo/GRIpadOAuthController.h"

#include "platform/system/Pasteboard.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/web/WebView.h"
#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/weibo/OAuthEngine.h"

#include <chrono>

namespace {

// One second passes between telling the delegate of a decline and closing the sheet.
constexpr std::chrono::milliseconds kDismissDelay(1000);
// While such a page loads, the cover sits at 0.9 opacity over it.
constexpr qreal kDimmedPageAlpha = 0.1;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString failedExchangeText(const foundation::Error &error)
{
    // A failure with a known description gets that text. Any other error is reported as a refused
    // PIN.
    if (const std::optional<QString> text = requestFailedDescription(error.code()))
        return *text;
    return shareText("weibo_pin_refused", "Sina Weibo did not accept the PIN. Please allow access again.");
}

} // namespace

bool GRIpadOAuthController::credentialEntryRequiredWithEngine(OAuthEngine &engine)
{
    return !engine.isAuthorized();
}

GRIpadOAuthController *GRIpadOAuthController::controllerToEnterCredentialsWithEngine(
    const std::shared_ptr<OAuthEngine> &engine, GRIpadOAuthControllerDelegate *delegate)
{
    // Callers get nullptr instead of a screen when the engine is already authorised, so they must
    // check the result before presenting it.
    if (!credentialEntryRequiredWithEngine(*engine))
        return nullptr;
    auto *controller = new GRIpadOAuthController(engine);
    controller->setDelegate(delegate);
    return controller;
}

GRIpadOAuthController::GRIpadOAuthController(std::shared_ptr<OAuthEngine> engine, QObject *parent)
    : GRiPadServiceBaseViewController(parent), m_engine(std::move(engine))
{
    // Without a request token there is no page to load. The token callback loads the page once a
    // token arrives.
    if (!m_engine->OAuthSetup())
        requestRequestToken();
    // The observer stays for the screen's whole lifetime, so a PIN the user copies is seen even if
    // the page's text was never read.
    m_pasteboardObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(sys::Pasteboard::ChangedNotification), nullptr,
        [this](const foundation::Notification &notification) { pasteboardChanged(notification); });
}

GRIpadOAuthController::~GRIpadOAuthController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_pasteboardObserver);
    if (m_dismissTimer)
        foundation::Clock::current().cancel(m_dismissTimer);
    // The delegate is cleared before the load is stopped, so no web view callback reaches this
    // screen while it is being destroyed.
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->stopLoading();
    }
    // The overlay never outlives the screen that put it up.
    finishProgress(false);
}

GRIpadOAuthControllerDelegate *GRIpadOAuthController::delegate() const
{
    // A delegate whose alive token has expired reads as nullptr, so the raw pointer is used only
    // while its owner still exists.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRIpadOAuthController::setDelegate(GRIpadOAuthControllerDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate gets an empty weak pointer, which reads as expired.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void GRIpadOAuthController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    view()->setBackgroundColor(Qt::white);
    m_webView = new ui::WebView(view()->bounds(), ui::WebContentPolicy::WebPages);
    m_webView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_webView->setPageBackground(Qt::white);
    m_webView->setDelegate(this);
    view()->addSubview(m_webView);
    // The cover lies above the web view. It ignores touches, so the page under it stays usable at
    // every alpha.
    m_pageCover = new ui::View(view()->bounds());
    m_pageCover->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_pageCover->setBackgroundColor(Qt::white);
    m_pageCover->setUserInteractionEnabled(false);
    view()->addSubview(m_pageCover);
    // The page starts fully covered, until its first load ends.
    setPageAlpha(0);
    navigationItem()->setRightBarButtonItem(nullptr);
    loadAuthorizationPage();
}

void GRIpadOAuthController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseTitleLabel()->setText(shareText("SinaMiniBlog", "SinaMiniBlog"));
}

// MARK: the authorisation page

void GRIpadOAuthController::requestRequestToken()
{
    const QPointer<GRIpadOAuthController> self(this);
    m_engine->requestRequestToken([self](const foundation::Error &error) {
        if (!self || error.code() == foundation::Error::Cancelled)
            return;
        if (error) {
            GRShareAlerts::showFailed(requestFailedDescription(error.code())
                                          .value_or(shareText("weibo_no_request_token",
                                                              "Sina Weibo could not be reached. Please try again later.")));
            return;
        }
        self->loadAuthorizationPage();
    });
}

void GRIpadOAuthController::loadAuthorizationPage()
{
    // Both guards matter: loadView calls this before a token may exist, and the token callback may
    // call it before the view exists. Whichever comes last loads the page.
    if (m_webView && m_engine->OAuthSetup())
        m_webView->loadUrl(m_engine->authorizeURLRequest().url());
}

void GRIpadOAuthController::webViewDidStartLoad(ui::WebView *)
{
    // Only the first load puts up the loading overlay. Later loads rely on the dimmed cover
    // instead.
    if (!m_firstLoad)
        return;
    m_firstLoad = false;
    m_progressShown = true;
    GRShareProgress::willStartSendWithText(shareText("loading", "loading"), shareText("OK", "OK"));
}

void GRIpadOAuthController::webViewDidFinishLoad(ui::WebView *webView)
{
    const QPointer<GRIpadOAuthController> self(this);
    // The script's answer arrives later, so the QPointer drops it if the screen has already gone.
    webView->runScript(QStringLiteral("document.body ? document.body.innerText : ''"), [self](const QVariant &text) {
        // A page that goes answers with nothing, perhaps while its view is half destroyed.
        if (!self || !text.isValid())
            return;
        const QString pin = locateAuthPinInText(text.toString());
        // When a PIN is found, the page is uncovered and the PIN is handed on before the overlay
        // closes as a success.
        if (!pin.isNull()) {
            self->setPageAlpha(1);
            self->gotPin(pin);
            self->finishProgress(true);
            return;
        }
        self->finishProgress(true);
        // If another load has already started, the page stays covered; otherwise it is shown in
        // full.
        self->setPageAlpha(self->m_webView && self->m_webView->isLoading() ? 0 : 1);
    });
}

void GRIpadOAuthController::webViewDidFailLoad(ui::WebView *webView)
{
    // A failed load closes the overlay as failed. The page is uncovered unless a further load is
    // already running.
    finishProgress(false);
    if (!webView->isLoading())
        setPageAlpha(1);
}

bool GRIpadOAuthController::webViewShouldStartLoad(ui::WebView *, const QUrl &, QWebEnginePage::NavigationType type,
                                                   bool mainFrame)
{
    // A page the user asked for is dimmed until it is there.
    switch (type) {
    // Frames other than the main frame, and navigation types not listed here, leave the alpha
    // unchanged.
    case QWebEnginePage::NavigationTypeLinkClicked:
    case QWebEnginePage::NavigationTypeFormSubmitted:
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
        if (mainFrame)
            setPageAlpha(kDimmedPageAlpha);
        break;
    default:
        break;
    }
    // Every load is allowed; this method only sets the cover.
    return true;
}

void GRIpadOAuthController::webViewDidPostForm(ui::WebView *webView, const QUrl &, const QByteArray &body)
{
    // A form body containing cancel= is taken as the user declining. Any other post is left alone.
    if (!body.contains("cancel="))
        return;
    // The refusal's own page is of no use: the sheet is about to close.
    webView->stopLoading();
    denied();
}

void GRIpadOAuthController::setPageAlpha(qreal alpha)
{
    m_pageAlpha = alpha;
    if (m_pageCover) {
        // The cover's opacity is the complement of the alpha, so alpha 0.1 gives a cover at 0.9.
        // At alpha 1 the cover is hidden rather than only transparent.
        m_pageCover->setAlpha(1 - alpha);
        m_pageCover->setViewHidden(alpha >= 1);
    }
}

void GRIpadOAuthController::finishProgress(bool succeeded)
{
    // std::exchange clears the flag while testing it, so each showing of the overlay is finished
    // at most once, the destructor included.
    if (!std::exchange(m_progressShown, false))
        return;
    GRShareProgress::didFinishSendWithStatus(succeeded);
}

// MARK: the PIN

QString GRIpadOAuthController::locateAuthPinInText(const QString &text)
{
    // Counts the current run of digits; a non-digit ends the run and returns it only when it is
    // exactly six long. For "code 1234567 or 654321." the seven-digit run is skipped and 654321 is
    // returned. A run that reaches the end of the text is never returned, because only a following
    // character triggers the check.
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isAsciiDigit(text.at(i))) {
            ++digits;
            continue;
        }
        if (digits == kPinLength)
            return text.mid(i - kPinLength, kPinLength);
        digits = 0;
    }
    return {};
}

bool GRIpadOAuthController::isPin(const QString &text)
{
    // Only ASCII 0 to 9 count, so digits from other scripts are refused.
    return text.size() == kPinLength && std::all_of(text.cbegin(), text.cend(), isAsciiDigit);
}

void GRIpadOAuthController::pasteboardChanged(const foundation::Notification &notification)
{
    // Only a copy brings a PIN; an emptied pasteboard is not read.
    if (!notification.userInfo.contains(QString::fromLatin1(sys::Pasteboard::ChangedTypesAddedKey)))
        return;
    const QString text = sys::Pasteboard::generalPasteboard().string();
    // The whole pasteboard text must be the PIN; a single surrounding space makes it fail to
    // match.
    if (isPin(text))
        gotPin(text);
}

void GRIpadOAuthController::gotPin(const QString &pin)
{
    // The page and the pasteboard may both offer it; a request token is exchanged once.
    if (m_pinState != PinState::Waiting || m_denied || !m_engine->OAuthSetup())
        return;
    // The state is set before the request, so a second offer during the exchange is ignored.
    m_pinState = PinState::Exchanging;
    m_engine->setPin(pin);
    const QPointer<GRIpadOAuthController> self(this);
    m_engine->requestAccessToken([self](const foundation::Error &error) {
        if (self)
            self->pinExchanged(error);
    });
}

void GRIpadOAuthController::pinExchanged(const foundation::Error &error)
{
    if (!error) {
        // Exchanged is final: no later PIN is accepted by this screen.
        m_pinState = PinState::Exchanged;
        if (GRIpadOAuthControllerDelegate *d = delegate())
            d->GRIpadOAuthControllerAuthenticatedWithUsername(this, m_engine->username());
        return;
    }
    // A failed exchange reopens the screen for another PIN and clears the PIN held by the engine.
    m_pinState = PinState::Waiting;
    m_engine->setPin(QString());
    // A cancelled exchange shows no alert and asks for no new token.
    if (error.code() == foundation::Error::Cancelled)
        return;
    GRShareAlerts::showFailed(failedExchangeText(error));
    // A refused PIN spends the request token: the user allows access again on a new page.
    if (!m_engine->OAuthSetup())
        requestRequestToken();
}

// MARK: leaving

void GRIpadOAuthController::denied()
{
    // Only the first decline tells the delegate and schedules the close.
    if (std::exchange(m_denied, true))
        return;
    if (GRIpadOAuthControllerDelegate *d = delegate())
        d->GRIpadOAuthControllerFailed(this);
    const QPointer<GRIpadOAuthController> self(this);
    // A zero repeat interval makes this timer fire once. The QPointer ignores it if the screen has
    // gone, and the destructor cancels it if it is still pending.
    m_dismissTimer = foundation::Clock::current().schedule(kDismissDelay, std::chrono::milliseconds(0), [self] {
        if (!self)
            return;
        // The id is cleared before dismissing, so the destructor does not cancel a timer that has
        // already fired.
        self->m_dismissTimer = 0;
        self->dismissModalViewControllerAnimated(true);
    });
}

void GRIpadOAuthController::cancel()
{
    // Cancel closes any overlay but leaves dismissing the sheet to the delegate.
    finishProgress(false);
    if (GRIpadOAuthControllerDelegate *d = delegate())
        d->GRIpadOAuthControllerCanceled(this);
}
