#include "platform/system/UrlConnection.h"

#include "platform/foundation/Assert.h"
#include "platform/system/NetworkReachability.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

namespace sys {

const QString UrlConnection::ErrorDomain = QStringLiteral("url");

namespace {

constexpr int kMaximumRedirects = 16;

// One manager for the main thread: requests run there only. It has no cache, and a cookie
// jar only requests that handle cookies use.
QNetworkAccessManager *networkAccessManager()
{
    QF_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setAutoDeleteReplies(false);
    }
    return manager;
}

bool isUsable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// Replies that carry an HTTP status Qt treats as an error are completed exchanges to us.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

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
    default:
        return QStringLiteral("The request failed.");
    }
}

QNetworkRequest networkRequestFor(const UrlRequest &request)
{
    QNetworkRequest networkRequest(request.url());
    for (const auto &[name, value] : request.headers())
        networkRequest.setRawHeader(name, value);
    if (request.cachePolicy() != UrlRequest::CachePolicy::UseProtocolCachePolicy)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A body-less POST still says so, or a server may wait for a body that never comes.
    if (request.body().isEmpty() && request.method() != "GET" && request.method() != "HEAD"
        && request.header("Content-Length").isNull())
        networkRequest.setRawHeader("Content-Length", "0");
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
    const std::optional<ReachabilityFlags> route = NetworkReachability::shared()->flagsForAddress(0);
    const bool online = route && route->testFlag(ReachabilityFlag::Reachable);
    return online ? code : int(foundation::Error::NotConnectedToInternet);
}

UrlResponse responseOf(QNetworkReply *reply)
{
    UrlResponse::HeaderFields headers;
    for (const auto &[name, value] : reply->rawHeaderPairs())
        headers.append({name, value});
    return UrlResponse(reply->url(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), headers);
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

UrlConnection::UrlConnection(UrlRequest request, UrlConnectionDelegate *delegate, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_delegate(delegate)
{
}

UrlConnection::~UrlConnection()
{
    releaseReply();
}

void UrlConnection::start()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    if (!isUsable(m_request.url())) {
        QMetaObject::invokeMethod(
            this, [this] { fail(errorWithCode(foundation::Error::BadURL)); }, Qt::QueuedConnection);
        return;
    }
    send(m_request);
}

void UrlConnection::cancel()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Cancelled;
    m_idleTimer.cancel();
    releaseReply();
}

void UrlConnection::abandon()
{
    m_delegate = nullptr;
    cancel();
    deleteLater();
}

void UrlConnection::send(const UrlRequest &request)
{
    m_request = request;
    m_responseDelivered = false;
    QNetworkAccessManager *manager = networkAccessManager();
    const QNetworkRequest networkRequest = networkRequestFor(request);
    const QByteArray &method = request.method();
    if (method == "GET")
        m_reply = manager->get(networkRequest);
    else if (method == "POST")
        m_reply = manager->post(networkRequest, request.body());
    else if (method == "HEAD")
        m_reply = manager->head(networkRequest);
    else
        m_reply = manager->sendCustomRequest(networkRequest, method, request.body());

    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlConnection::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlConnection::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UrlConnection::onFinished);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &UrlConnection::restartIdleTimer);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UrlConnection::restartIdleTimer);
    restartIdleTimer();
}

void UrlConnection::restartIdleTimer()
{
    m_idleTimer = foundation::Timer::singleShot(m_request.timeout(), [this] { onTimeout(); });
}

void UrlConnection::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

bool UrlConnection::followRedirectIfAsked()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    if (status < 300 || status > 399 || location.isEmpty() || status == 304)
        return false;

    const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(location));
    const UrlResponse redirectResponse = responseOf(m_reply);
    QPointer<UrlConnection> self(this);
    const std::optional<UrlRequest> next = m_delegate
        ? m_delegate->connectionWillSendRequest(this, redirectedRequest(m_request, target, status), redirectResponse)
        : redirectedRequest(m_request, target, status);
    if (!self || m_state != State::Running)
        return true; // the delegate let go of us while deciding
    if (!next)
        return false;

    releaseReply();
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

void UrlConnection::onMetaDataChanged()
{
    if (m_responseDelivered || !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return;
    if (followRedirectIfAsked())
        return;
    m_responseDelivered = true;
    restartIdleTimer();
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, responseOf(m_reply));
}

void UrlConnection::onReadyRead()
{
    if (!m_responseDelivered) {
        // The delegate hears of the response first and may let go of us meanwhile.
        QPointer<UrlConnection> self(this);
        onMetaDataChanged();
        if (!self)
            return;
    }
    if (!m_reply || !m_responseDelivered)
        return;
    const QByteArray data = m_reply->readAll();
    restartIdleTimer();
    if (!data.isEmpty() && m_delegate)
        m_delegate->connectionDidReceiveData(this, data);
}

void UrlConnection::onFinished()
{
    QPointer<UrlConnection> self(this);
    QNetworkReply *finished = m_reply;
    const QNetworkReply::NetworkError error = finished->error();
    // Qt reports an HTTP 400 reply as an invalid protocol operation: it is still an answer.
    const bool answeredBadRequest = error == QNetworkReply::ProtocolInvalidOperationError
        && finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (error != QNetworkReply::NoError && !isHttpStatusError(error) && !answeredBadRequest) {
        fail(errorWithCode(offlineOr(codeFor(error))));
        return;
    }
    // Deliver what is still pending; the delegate may follow a redirect or let go of us meanwhile.
    if (!m_responseDelivered)
        onMetaDataChanged();
    if (!self || m_reply != finished)
        return;
    onReadyRead();
    if (!self || m_reply != finished)
        return;

    m_idleTimer.cancel();
    m_state = State::Finished;
    m_reply = nullptr;
    finished->disconnect(this);
    finished->deleteLater();
    if (m_delegate)
        m_delegate->connectionDidFinishLoading(this);
}

void UrlConnection::onTimeout()
{
    if (m_state == State::Running)
        fail(errorWithCode(foundation::Error::TimedOut));
}

void UrlConnection::fail(const foundation::Error &error)
{
    if (m_state != State::Running)
        return;
    m_state = State::Finished;
    m_idleTimer.cancel();
    releaseReply();
    if (m_delegate)
        m_delegate->connectionDidFailWithError(this, error);
}

} // namespace sys
