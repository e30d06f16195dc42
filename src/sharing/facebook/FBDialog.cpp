/*
 * Builds and runs a framed web panel. The constructor creates the icon, title label, close button,
 * web view and spinner. show() calls the subclass's load() and adds the panel to the key window,
 * and the web view's delegate callbacks decide each navigation. A callback-scheme address ends the
 * dialog through dismissWithSuccess or dismissWithError, which tell the delegate and then call
 * dismiss(); dismiss() sets m_closing, so later closes and callbacks are dropped. loadURL builds
 * page requests from ordered parameter lists and sets a test cookie first, in the same cookie
 * store the web view uses.
 */
#include "sharing/facebook/FBDialog.h"

#include "appearance/forms/GRIpadKeybroadManger.h"
#include "net/Endpoints.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebCallbackScheme.h"
#include "platform/ui/web/WebCookies.h"
#include "platform/ui/web/WebView.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBDialogDelegate.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QPainter>
#include <QWebEngineHttpRequest>

namespace {

const QString IconImage = QStringLiteral("FBImages.bundle/images/fbicon.png");
const QString CloseImage = QStringLiteral("FBImages.bundle/images/close.png");
const QColor FrameColor = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.8f);
const QColor TitleBarFill = QColor::fromRgbF(0.42578125f, 0.515625f, 0.703125f, 1.0f);
const QColor TitleBarOutline = QColor::fromRgbF(0.23f, 0.35f, 0.6f, 1.0f);
const QColor WebViewOutline = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 1.0f);
constexpr qreal FrameRadius = 10;

// Only characters a URL may not hold are escaped: "&", "=", "/", ":" and "?" stay.
QString escapedForURL(const QString &value)
{
    // toPercentEncoding keeps unreserved characters and the listed ones unescaped, so "a b/c?"
    // becomes "a%20b/c?".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@/?"));
}

// Four 1-point lines along the rectangle's edges.
void strokeLines(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.setPen(QPen(color, 1));
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    painter.drawLine(QPointF(x + 0.5, y - 0.5), QPointF(x + w, y - 0.5));
    painter.drawLine(QPointF(x + 0.5, y + h - 0.5), QPointF(x + w - 0.5, y + h - 0.5));
    painter.drawLine(QPointF(x + w - 0.5, y), QPointF(x + w - 0.5, y + h));
    painter.drawLine(QPointF(x + 0.5, y), QPointF(x + 0.5, y + h));
}

// The domain the test cookie is set for: the web host less its "www.", as a domain cookie
// (an address cannot have one).
QString testCookieDomain(const QString &host)
{
    if (!QHostAddress(host).isNull())
        return host;
    return QLatin1Char('.') + (host.startsWith(QLatin1String("www.")) ? host.mid(4) : host);
}

} // namespace

bool FBDialog::registerCallbackScheme()
{
    return ui::WebCallbackScheme::registerScheme(CallbackScheme);
}

QString FBDialog::pageURL(const QString &path)
{
    return Endpoints::sharedInstance().url(GRShareEndpoints::FacebookWeb, path);
}

// With a null argument the dialog keeps whatever FBSession::session() returns; the methods below
// still check the session for null before using it.
FBDialog::FBDialog(FBSession *session) : m_session(session ? session : FBSession::session())
{
    setBackgroundColor(Qt::transparent);
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);

    m_iconView = new ui::ImageView(ui::Image::named(IconImage));
    addSubview(m_iconView);

    m_closeButton = new ui::Button;
    m_closeButton->setImage(ui::Image::named(CloseImage));
    m_closeButton->setTitleColor(QColor(167, 184, 216));
    m_closeButton->setTitleColor(Qt::white, ui::ControlStateFlag::Highlighted);
    m_closeButton->setFont(ui::Font::boldSystemFont(12));
    m_closeButton->setShowsTouchWhenHighlighted(true);
    m_closeButton->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleBottomMargin);
    m_closeButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { closeButtonTapped(); });
    addSubview(m_closeButton);

    m_titleLabel = new ui::Label;
    m_titleLabel->setText(DefaultTitle);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setShadowColor(Qt::transparent);
    m_titleLabel->setFont(ui::Font::boldSystemFont(14));
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlag::FlexibleRightMargin | ui::AutoresizingFlag::FlexibleBottomMargin);
    addSubview(m_titleLabel);

    // The ServiceDialogs policy here is the same one whose cookie store putTestCookie writes to,
    // so the pages this view loads see that cookie.
    m_webView = new ui::WebView(QRectF(), ui::WebContentPolicy::ServiceDialogs);
    // Makes this dialog the receiver of the navigation, finish and failure callbacks below.
    m_webView->setDelegate(this);
    m_webView->setPageBackground(Qt::white);
    m_webView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    addSubview(m_webView);

    m_spinner = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    m_spinner->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin
                                   | ui::AutoresizingFlag::FlexibleTopMargin | ui::AutoresizingFlag::FlexibleBottomMargin);
    addSubview(m_spinner);
}

FBDialog::~FBDialog()
{
    // The keyboard observers' lambdas capture this, so they must go with the dialog. Clearing the
    // delegate means a web view that outlives the dialog calls nothing on it; the QPointer is null
    // if the view is already gone.
    stopObservingKeyboard();
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

FBDialogDelegate *FBDialog::delegate() const
{
    // The delegate's alive token expires when the delegate is destroyed, so a dangling pointer is
    // turned into null here.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void FBDialog::setDelegate(FBDialogDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate stores an empty weak pointer, which reads as expired.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

ui::ImageView *FBDialog::iconView() const
{
    return m_iconView;
}

ui::Button *FBDialog::closeButton() const
{
    return m_closeButton;
}

ui::ActivityIndicatorView *FBDialog::spinner() const
{
    return m_spinner;
}

QString FBDialog::title() const
{
    return m_titleLabel->text();
}

void FBDialog::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    // The title bar height comes from the label's fitting size, so new text needs a new layout.
    setNeedsLayout();
}

// Showing and closing

void FBDialog::show()
{
    // The flag is never cleared, so a dialog is shown at most once and a second call does nothing.
    if (m_shown)
        return;
    m_shown = true;
    // The subclass starts its page request before the dialog is placed on screen.
    load();
    ui::Window *window = ui::Window::keyWindow();
    // With no key window the dialog gets no superview, and sizeToFitWindow then leaves the frame
    // as it is.
    if (window)
        window->contentView()->addSubview(this);
    // Must come after addSubview, because the frame is taken from the superview's bounds.
    sizeToFitWindow();
    m_spinner->startAnimating();
    layoutIfNeeded();
    dialogWillAppear();
    // Observers are added only once the dialog shows; postDismissCleanup and the destructor remove
    // them.
    observeKeyboard();
}

// The main screen does not turn while the keyboard is up over a dialog (it asks the sharing
// manager, which asks the dialog).
void FBDialog::observeKeyboard()
{
    // Both observers only flip m_showingKeyboard, which callers read through showingKeyboard().
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(GRIpadKeybroadManger::KeyboardWillShowNotification), nullptr,
                       [this](const foundation::Notification &) { m_showingKeyboard = true; });
    center.addObserver(this, QString::fromLatin1(GRIpadKeybroadManger::KeyboardWillHideNotification), nullptr,
                       [this](const foundation::Notification &) { m_showingKeyboard = false; });
}

void FBDialog::stopObservingKeyboard()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void FBDialog::sizeToFitWindow()
{
    // Insets by 10 points on each side. A 1024 by 768 host gives a frame at (10, 10) of size 1004
    // by 748.
    if (ui::View *host = superview())
        setFrame(host->bounds().adjusted(10, 10, -10, -10));
}

void FBDialog::dismissWithSuccess(bool success, bool animated)
{
    // Once dismiss has begun, later outcomes are dropped, so the delegate hears at most one of
    // succeed, cancel or fail.
    if (m_closing)
        return;
    m_webView->stopLoading();
    // A destroyed delegate reads as null here; the dialog still closes.
    if (FBDialogDelegate *d = delegate()) {
        if (success)
            d->dialogDidSucceed(this);
        else
            d->dialogDidCancel(this);
    }
    dismiss(animated);
}

void FBDialog::dismissWithError(const foundation::Error &error, bool animated)
{
    if (m_closing)
        return;
    m_webView->stopLoading();
    if (FBDialogDelegate *d = delegate())
        d->dialogDidFailWithError(this, error);
    dismiss(animated);
}

void FBDialog::cancel()
{
    m_showingKeyboard = false;
    // Not a page's answer, yet whoever waits on the dialog must hear that it is gone.
    dismissWithSuccess(false, false);
}

void FBDialog::dismiss(bool animated)
{
    if (m_closing)
        return;
    // Set before dialogWillDisappear, so anything that subclass hook triggers, and any re-entrant
    // close, sees the dialog as closing.
    m_closing = true;
    dialogWillDisappear();
    // Cleared so that no later navigation matches the address this dialog loaded itself.
    m_loadingURL.clear();
    if (!animated) {
        postDismissCleanup();
        return;
    }
    // The fade completion may run after the dialog was deleted; the QPointer is then null and
    // cleanup is skipped.
    QPointer<FBDialog> self(this);
    // Fades alpha to 0 over closingFadeDuration(), 0.3 seconds unless a subclass changes it.
    ui::ViewAnimation::animate({closingFadeDuration(), 0.0, ui::Curve::EaseInOut}, [this] { setAlpha(0); }, [self](bool) {
        if (self)
            self->postDismissCleanup();
    });
}

void FBDialog::postDismissCleanup()
{
    stopObservingKeyboard();
    removeFromSuperview();
    // Deleted later rather than at once, because closing is often reached from inside the close
    // button's or the web view's own callbacks.
    deleteLater();
}

// Loading

void FBDialog::putTestCookie()
{
    // The host of the configured Facebook web endpoint, taken from the base page address.
    const QString host = QUrl(pageURL(QString())).host();
    QNetworkCookie cookie("test_cookie", "1");
    cookie.setDomain(testCookieDomain(host));
    cookie.setPath(QStringLiteral("/"));
    // The cookie is stored for the site root of that host in the ServiceDialogs store.
    ui::WebCookies::forPolicy(ui::WebContentPolicy::ServiceDialogs)->setCookie(cookie, QUrl(pageURL(QStringLiteral("/"))));
}

QUrl FBDialog::generateURL(const QString &url, const Params &params)
{
    // With no parameters the address is returned as it is, with no "?".
    if (params.isEmpty())
        return QUrl(url);
    QStringList pairs;
    // Names are appended unescaped, values escaped, and the list's order is kept; ("api_key", "a
    // b") adds "api_key=a%20b".
    for (const auto &[name, value] : params)
        pairs << name + QLatin1Char('=') + escapedForURL(value);
    // In strict mode a malformed result gives an invalid QUrl instead of being repaired.
    return QUrl(url + QLatin1Char('?') + pairs.join(QLatin1Char('&')), QUrl::StrictMode);
}

QByteArray FBDialog::generatePostBody(const Params &params)
{
    // For a=1 and b=2 the body is "--B\r\n", a's header and value, "\r\n--B\r\n", b's part, then
    // "\r\n--B--\r\n". An empty list yields only the opening line, which is why loadURL skips the
    // body for empty form parameters.
    const QByteArray separator = "\r\n--" + FBRequest::Boundary + "\r\n";
    QByteArray body = "--" + FBRequest::Boundary + "\r\n";
    for (qsizetype i = 0; i < params.size(); ++i) {
        body += "Content-Disposition: form-data; name=\"" + params[i].first.toUtf8() + "\"\r\n\r\n";
        body += params[i].second.toUtf8();
        // The last part ends with the closing boundary line: servers refuse a body without it.
        body += i + 1 < params.size() ? separator : "\r\n--" + FBRequest::Boundary + "--\r\n";
    }
    return body;
}

FBDialog::Params FBDialog::paramsUpToMissing(const QList<QPair<QString, std::optional<QString>>> &params)
{
    Params present;
    for (const auto &[name, value] : params) {
        // The loop uses break rather than skip: for (a, x), (b, missing), (c, y) only (a, x) is
        // kept.
        if (!value)
            break;
        present.append({name, *value});
    }
    return present;
}

void FBDialog::loadURL(const QString &url, const QString &method, const Params &get, const Params &post)
{
    // The test cookie is set again before every load.
    putTestCookie();
    // The exact address is kept so that webViewShouldStartLoad lets this load through.
    m_loadingURL = generateURL(url, get);
    QWebEngineHttpRequest request(m_loadingURL);
    // The method is matched ignoring case. Any other method leaves the request as a GET, and the
    // form parameters are not sent.
    if (method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0) {
        request.setMethod(QWebEngineHttpRequest::Post);
        // The multipart header is set for every POST, even one with no body.
        request.setHeader("Content-Type", "multipart/form-data; boundary=" + FBRequest::Boundary);
        if (!post.isEmpty())
            request.setPostData(generatePostBody(post));
    }
    m_webView->loadRequest(request);
}

// Navigation

bool FBDialog::webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType type, bool)
{
    // A callback address is never loaded into the page: every branch below returns false.
    if (ui::WebCallbackScheme::isCallback(url) && url.scheme().compare(QLatin1String(CallbackScheme), Qt::CaseInsensitive) == 0) {
        // Callbacks that arrive while the dialog closes are dropped.
        if (m_closing)
            return false;
        // "fbconnect:cancel" without its scheme reads "cancel". Every other callback address
        // counts as success.
        if (url.toString(QUrl::RemoveScheme) == QLatin1String("cancel")) {
            // The key is empty while the dialog closes, so the login dialog does not take the
            // cancel for a failed sign-in; the stored session is not touched.
            if (m_session)
                m_session->setSessionKey(QString());
            dismissWithSuccess(false, true);
            if (m_session)
                m_session->setSessionKey(std::nullopt);
        } else {
            // This is virtual: subclasses decide what a success address means.
            dialogDidSucceed(url);
        }
        return false;
    }
    // The dialog's own load, and every navigation that is not a link click (redirects, form posts,
    // reloads), stay in the web view.
    if (url == m_loadingURL || type != QWebEnginePage::NavigationTypeLinkClicked)
        return true;
    FBDialogDelegate *d = delegate();
    // A tapped link opens in the system browser only if it is a web address, and only when there
    // is no delegate or the delegate agrees. Either way, the web view does not follow it.
    if ((!d || d->dialogShouldOpenURLInExternalBrowser(this, url)) && ui::WebDocumentPage::isWebAddress(url))
        sys::UrlOpener::openURL(url);
    return false;
}

void FBDialog::dialogDidSucceed(const QUrl &)
{
    dismissWithSuccess(true, true);
}

void FBDialog::webViewDidFinishLoad(ui::WebView *)
{
    // The spinner stops at the first finished load; nothing in this file shows it again.
    m_spinner->stopAnimating();
    m_spinner->setViewHidden(true);
    QPointer<FBDialog> self(this);
    // The title is read asynchronously. The QPointer covers a dialog deleted meanwhile, and an
    // invalid result leaves the title unchanged.
    m_webView->runScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self && title.isValid())
            self->setTitle(title.toString());
    });
    // The orientation attribute lives in the loaded document, so it is set again after every load.
    updateWebOrientation();
}

void FBDialog::webViewDidFailLoadWithError(ui::WebView *, const ui::WebLoadFailure &failure)
{
    // The dialog's own navigation decisions interrupt loads; that is no failure.
    if (failure.interrupted || m_closing)
        return;
    m_spinner->stopAnimating();
    m_spinner->setViewHidden(true);
    // Used when the engine gives no description of its own.
    const QString description = failure.description.isEmpty()
                                    ? QStringLiteral("The Facebook page could not be loaded.")
                                    : failure.description;
    // This closes through dismissWithError, so the delegate receives dialogDidFailWithError.
    dismissWithError(foundation::Error(QStringLiteral("WebKitErrorDomain"), failure.code, description), true);
}

void FBDialog::updateWebOrientation()
{
    // In landscape the page body gets orientation="90" for its styles; in portrait the attribute
    // is removed.
    if (sys::isLandscape(sys::Application::sharedApplication().statusBarOrientation()))
        m_webView->runScript(QStringLiteral("document.body.setAttribute('orientation', 90);"));
    else
        m_webView->runScript(QStringLiteral("document.body.removeAttribute('orientation');"));
}

// Layout and drawing

qreal FBDialog::titleBarHeight() const
{
    // The bar is 8 points taller than the label's text; a 17-point label gives a 25-point bar.
    return m_titleLabel->sizeThatFits().height() + 8;
}

void FBDialog::layoutSubviews()
{
    const qreal width = bounds().width();
    const qreal height = bounds().height();
    const qreal innerWidth = width - 22;
    const qreal titleHeight = m_titleLabel->sizeThatFits().height();
    const qreal barHeight = titleBarHeight();
    const QSizeF icon = m_iconView->image().size();
    // Example: width 400, label height 17 (bar 25) and a 16 by 16 icon. The label sits at x 42
    // with width 378 - 49 = 329; the icon at y 10 + floor(12.5 - 8) = 14; the close button at x
    // 365; the web view at y 35 with height h - 46.
    m_titleLabel->setFrame(QRectF(26 + icon.width(), 10, innerWidth - (titleHeight + icon.width() + 16), barHeight));
    m_iconView->setFrame(QRectF(18, 10 + std::floor(barHeight / 2 - icon.height() / 2), icon.width(), icon.height()));
    m_closeButton->setFrame(QRectF(width - (barHeight + 10), 10, barHeight, barHeight));
    m_webView->setFrame(QRectF(11, 10 + barHeight, innerWidth, height - (barHeight + 21)));
    m_spinner->setCenter(m_webView->frame().center());
}

void FBDialog::drawRect(QPainter &painter, const QRectF &)
{
    const QRectF rect = bounds();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FrameColor);
    // The half-point shift aligns the antialiased rounded frame with the pixel grid used by the
    // lines below.
    painter.drawRoundedRect(rect.translated(-0.5, -0.5), FrameRadius, FrameRadius);
    // Antialiasing is off for the fills and 1-point lines that follow.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The bar's height is the label's frame height, which layoutSubviews sets to titleBarHeight();
    // its origin is rounded up to whole points.
    const QRectF titleBar(std::ceil(rect.x() + 10), std::ceil(rect.y() + 10), rect.width() - 20, m_titleLabel->frame().height());
    painter.fillRect(titleBar, TitleBarFill);
    strokeLines(painter, titleBar, TitleBarOutline);
    // This border starts at the bar's bottom edge and is 1 point taller than the web view's frame.
    const QRectF webBorder(std::ceil(rect.x() + 10), titleBar.bottom(), rect.width() - 20, m_webView->frame().height() + 1);
    strokeLines(painter, webBorder, WebViewOutline);
}
