/*
 * Runs one HTTP exchange for a delegate, following redirects. start sends the request through a
 * UrlTransfer that works on the loading thread, and the transfer's reports come back as
 * onResponse, onData and onFinished. Each transfer gets a serial, and releasing a transfer bumps
 * the serial, so reports it already queued are dropped. An idle timer restarted on progress and an
 * optional overall deadline both lead to onTimeout. The state moves from Idle to Running and then
 * to Finished or Cancelled, and the delegate hears of a running connection's end at most once.
 */
#include "platform/system/UrlConnection.h"

#include "platform/system/NetworkReachability.h"
#include "platform/system/UrlTransfer.h"

#include <QNetworkReply>
#include <QPointer>

namespace sys {

const QString UrlConnection::ErrorDomain = QStringLiteral("url");

namespace {

// The count covers the whole chain, so the 17th redirect fails with TooManyRedirects.
constexpr int kMaximumRedirects = 16;

bool isUsable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Only http and https URLs with a host pass; a file: URL or a relative URL fails with BadURL.
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// Replies that carry an HTTP status Qt treats as an error are completed exchanges to us.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // These two contiguous ranges of Qt's enum hold the errors Qt derives from 4xx and 5xx
    // statuses.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Any error not listed becomes UnknownError.
int codeFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return foundation::Error::CannotConnectToHost;
    case QNetworkReply::HostNotFoundError:
        return foundation::Error::CannotFindHost;
    case QNetworkReply::TimeoutError:
        return foundation::Error::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return foundation::Error::Cancelled;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
        return UrlConnection::NetworkConnectionLost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return foundation::Error::NotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return foundation::Error::BadURL;
    case QNetworkReply::SslHandshakeFailedError:
        return UrlConnection::SecureConnectionFailed;
    case QNetworkReply::TooManyRedirectsError:
        return UrlConnection::TooManyRedirects;
    case QNetworkReply::UnknownContentError: // without an HTTP error status: a body that did not decode
        return UrlConnection::CannotDecodeContentData;
    default:
        return UrlConnection::UnknownError;
    }
}

QString descriptionFor(int code)
{
    switch (code) {
    case foundation::Error::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case foundation::Error::BadURL:
        return QStringLiteral("The address is not a valid URL.");
    case foundation::Error::TimedOut:
        return QStringLiteral("The request timed out.");
    case foundation::Error::CannotFindHost:
        return QStringLiteral("The server could not be found.");
    case foundation::Error::CannotConnectToHost:
        return QStringLiteral("Could not connect to the server.");
    case foundation::Error::NotConnectedToInternet:
        return QStringLiteral("The network is offline.");
    case UrlConnection::NetworkConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case UrlConnection::TooManyRedirects:
        return QStringLiteral("Too many redirects.");
    case UrlConnection::SecureConnectionFailed:
        return QStringLiteral("A secure connection to the server could not be made.");
    case UrlConnection::CannotDecodeContentData:
        return QStringLiteral("The data could not be decoded.");
    case UrlConnection::DataLengthExceedsMaximum:
        return QStringLiteral("The reply is larger than allowed.");
    default:
        return QStringLiteral("The request failed.");
    }
}

QNetworkRequest networkRequestFor(const UrlRequest &request)
{
    QNetworkRequest networkRequest(request.url());
    for (const auto &[name, value] : request.headers())
        networkRequest.setRawHeader(name, value);
    // Any policy other than the protocol's own forces a network load, and nothing is written to
    // Qt's cache under any policy.
    if (request.cachePolicy() != UrlRequest::CachePolicy::UseProtocolCachePolicy)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A body-less POST still says so, or a server may wait for a body that never comes.
    if (request.body().isEmpty() && request.method() != "GET" && request.method() != "HEAD"
        && request.header("Content-Length").isNull())
        networkRequest.setRawHeader("Content-Length", "0");
    // Manual control keeps Qt's cookie jar out of both directions, so only a Cookie header the
    // caller set goes out.
    if (!request.shouldHandleCookies()) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    return networkRequest;
}

// A server that cannot be found or reached while no network is up: the device is offline.
int offlineOr(int code)
{
    const bool connectionFailure = code == foundation::Error::CannotFindHost
        || code == foundation::Error::CannotConnectToHost || code == UrlConnection::NetworkConnectionLost;
    if (!connectionFailure)
        return code;
    // The flags for address 0 are read as those of the default route; a missing answer, or one
    // without Reachable, turns the failure into NotConnectedToInternet.
    const std::optional<ReachabilityFlags> route = NetworkReachability::shared()->flagsForAddress(0);
    const bool online = route && route->testFlag(ReachabilityFlag::Reachable);
    return online ? code : int(foundation::Error::NotConnectedToInternet);
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

// The request a redirect leads to: a 303, or a 301/302 after a POST, turns into a body-less GET.
// Credentials never follow a redirect to another server.
UrlRequest redirectedRequest(const UrlRequest &request, const QUrl &target, int status)
{
    // For example, a POST answered by a 302 to another host becomes a GET with no body and no
    // Authorization, Cookie, Content-Type or Content-Length header, while a 307 keeps the method
    // and the body.
    UrlRequest next = request;
    next.setUrl(target);
    if (!isSameOrigin(request.url(), target)) {
        next.removeHeader("Authorization");
        next.removeHeader("Cookie");
    }
    if (status == 303 || ((status == 301 || status == 302) && request.method() == "POST")) {
        next.setMethod("GET");
        next.setBody({});
        next.removeHeader("Content-Type");
        next.removeHeader("Content-Length");
    }
    return next;
}

} // namespace

foundation::Error UrlConnection::errorWithCode(int code)
{
    return foundation::Error(ErrorDomain, code, descriptionFor(code));
}

// The body limit is taken once here and kept, because send replaces m_request on each redirect but
// never this limit.
UrlConnection::UrlConnection(UrlRequest request, UrlConnectionDelegate *delegate, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_delegate(delegate),
      m_maximumBodySize(m_request.maximumBodySize())
{
}

UrlConnection::~UrlConnection()
{
    // Destruction lets go of any transfer without telling the delegate.
    releaseTransfer();
}

void UrlConnection::start()
{
    // A second start, or a start after cancel or finish, does nothing.
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    // Redirects run within the time of the first request: a chain of them is no way round it.
    if (m_request.deadline().count() > 0)
        m_deadline = foundation::Timer::singleShot(m_request.deadline(), [this] { onTimeout(); });
    // A bad URL fails on a later event-loop turn, so the delegate never hears of the failure from
    // inside start.
    if (!isUsable(m_request.url())) {
        QMetaObject::invokeMethod(
            this, [this] { fail(errorWithCode(foundation::Error::BadURL)); }, Qt::QueuedConnection);
        return;
    }
    send(m_request);
}

void UrlConnection::cancel()
{
    // Cancelling tells the delegate nothing, and a finished connection stays Finished.
    if (m_state != State::Finished)
        stop(State::Cancelled);
}

void UrlConnection::abandon()
{
    // Once the delegate is cleared, the connection reports to no one, and it frees itself on a
    // later event-loop turn.
    m_delegate = nullptr;
    cancel();
    deleteLater();
}

template <typename... Args>
void UrlConnection::connectReport(void (UrlTransfer::*report)(Args...), void (UrlConnection::*handler)(Args...))
{
    // Each lambda keeps the serial that was current when it was wired, so a report from a transfer
    // that has since been replaced or released fails the check and is ignored.
    connect(m_transfer, report, this, [this, handler, serial = m_transferSerial](Args... args) {
        if (serial == m_transferSerial)
            (this->*handler)(args...);
    });
}

void UrlConnection::send(const UrlRequest &request)
{
    m_request = request;
    // These counters restart on each hop and apply only to the latest request, while m_redirects
    // and the deadline span the whole chain.
    m_responseDelivered = false;
    m_bodyBytes = 0;
    m_transfer = new UrlTransfer(networkRequestFor(request), request.method(), request.body());
    // The serial is bumped before the reports are wired, so that their lambdas capture this
    // transfer's serial.
    ++m_transferSerial;
    connectReport(&UrlTransfer::responseReceived, &UrlConnection::onResponse);
    connectReport(&UrlTransfer::dataReceived, &UrlConnection::onData);
    // Upload progress restarts the idle timer, so a slow upload does not time out while bytes
    // still move.
    connectReport(&UrlTransfer::uploadProgressed, &UrlConnection::restartIdleTimer);
    connectReport(&UrlTransfer::finished, &UrlConnection::onFinished);
    m_transfer->startOnLoadingThread();
    restartIdleTimer();
}

void UrlConnection::restartIdleTimer()
{
    // The idle span is the current request's timeout, so a redirected request's own timeout takes
    // effect from its send.
    m_idleTimer = foundation::Timer::singleShot(m_request.timeout(), [this] { onTimeout(); });
}

void UrlConnection::stop(State end)
{
    m_state = end;
    // Both timers are cancelled here, and onTimeout also checks the state, so a late timer does
    // nothing.
    m_idleTimer.cancel();
    m_deadline.cancel();
    releaseTransfer();
}

void UrlConnection::releaseTransfer()
{
    if (!m_transfer)
        return;
    // Reports it queued already are told apart by the serial; it goes on its own thread.
    ++m_transferSerial;
    m_transfer->disconnect(this);
    m_transfer->deleteLater();
    m_transfer = nullptr;
}

bool UrlConnection::followRedirectIfAsked(const UrlResponse &response)
{
    const int status = response.statusCode();
    const QByteArray location = response.header("Location");
    // Only a 3xx status with a Location counts; a 304 is an answer rather than a redirect and goes
    // to the delegate.
    if (status < 300 || status > 399 || location.isEmpty() || status == 304)
        return false;

    const QUrl target = response.url().resolved(QUrl::fromEncoded(location));
    // The delegate may cancel, abandon or release the connection inside its callback; the guard
    // and the state check detect that case.
    QPointer<UrlConnection> self(this);
    const std::optional<UrlRequest> next = m_delegate
        ? m_delegate->connectionWillSendRequest(this, redirectedRequest(m_request, target, status), response)
        : redirectedRequest(m_request, target, status);
    if (!self || m_state != State::Running)
        return true; // the delegate let go of us while deciding
    // When the delegate returns no request, the redirect response itself goes on to the delegate
    // as an ordinary response.
    if (!next)
        return false;

    // The old transfer is released before the checks, so a failure here leaves no transfer
    // running.
    releaseTransfer();
    if (++m_redirects > kMaximumRedirects) {
        fail(errorWithCode(TooManyRedirects));
        return true;
    }
    if (!isUsable(next->url())) {
        fail(errorWithCode(foundation::Error::BadURL));
        return true;
    }
    send(*next);
    return true;
}

void UrlConnection::onResponse(const UrlResponse &response)
{
    if (followRedirectIfAsked(response))
        return;
    if (exceedsMaximumBodySize(response.expectedContentLength())) {
        fail(errorWithCode(DataLengthExceedsMaximum));
        return;
    }
    // From here on, data is counted and handed on; data that arrives before a delivered response,
    // such as a redirect's body, is dropped.
    m_responseDelivered = true;
    restartIdleTimer();
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, response);
}

bool UrlConnection::exceedsMaximumBodySize(qint64 bytes) const
{
    // A limit of zero or less means no limit.
    return m_maximumBodySize > 0 && bytes > m_maximumBodySize;
}

void UrlConnection::onData(const QByteArray &data)
{
    const QPointer<UrlConnection> self(this);
    // self and the serial are taken before the delegate call, which may cancel, redirect or delete
    // this connection.
    const quint64 serial = m_transferSerial;
    if (m_responseDelivered) {
        // Nothing beyond the bound is handed on.
        m_bodyBytes += data.size();
        // With a limit of 1000, slices of 600 and 500 fail on the second, so the delegate gets
        // only the first 600 bytes.
        if (exceedsMaximumBodySize(m_bodyBytes)) {
            fail(errorWithCode(DataLengthExceedsMaximum));
            return;
        }
        restartIdleTimer();
        if (m_delegate)
            m_delegate->connectionDidReceiveData(this, data);
    }
    // A transfer let go of meanwhile is on its way out and needs no more slices.
    if (self && serial == m_transferSerial)
        m_transfer->sliceTaken();
}

void UrlConnection::onFinished(int networkError, int httpStatus)
{
    const auto error = QNetworkReply::NetworkError(networkError);
    // Qt reports an HTTP error status as an error (a 400 as an invalid protocol operation): it is
    // still an answer. The same errors without such a status are faults of the body itself, such as
    // one that could not be decompressed, and fail the exchange.
    const bool answered = httpStatus >= 400
        && (isHttpStatusError(error) || error == QNetworkReply::ProtocolInvalidOperationError);
    // A 404 arrives as ContentNotFoundError with httpStatus 404, counts as answered and finishes
    // normally. A refused connection fails with CannotConnectToHost, or with
    // NotConnectedToInternet when the default route is down.
    if (error != QNetworkReply::NoError && !answered) {
        fail(errorWithCode(offlineOr(codeFor(error))));
        return;
    }
    // Stopping before the callback means a cancel or timeout that happens during the callback
    // reports nothing more.
    stop(State::Finished);
    if (m_delegate)
        m_delegate->connectionDidFinishLoading(this);
}

void UrlConnection::onTimeout()
{
    // A timer that fires after the end finds the state changed and does nothing.
    if (m_state == State::Running)
        fail(errorWithCode(foundation::Error::TimedOut));
}

void UrlConnection::fail(const foundation::Error &error)
{
    // Only the first ending reports: a second fail, or a fail after cancel, is ignored.
    if (m_state != State::Running)
        return;
    stop(State::Finished);
    if (m_delegate)
        m_delegate->connectionDidFailWithError(this, error);
}

} // namespace sys
