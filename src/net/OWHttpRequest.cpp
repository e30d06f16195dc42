/*
 * Builds and runs one HTTP exchange over sys::UrlConnection. Each public request kind builds a
 * sys::UrlRequest, either through makeRequest (escaping, header fields, Basic credentials) or as
 * an OAuth-signed request. All of them then go through start(), which clears the previous reply,
 * applies the size and deadline bounds, may begin the network activity indicator and may arm the
 * watchdog. Connection callbacks fill in the response and body. finish() then switches off the
 * indicator, cancels the watchdog and drops the connection before the delegate hears of success or
 * failure. The request time-out and the consumer provider are shared by all requests in the
 * process.
 */
#include "net/OWHttpRequest.h"

#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "oauth/OAMutableURLRequest.h"
#include "platform/foundation/Assert.h"
#include "platform/system/NetworkActivityIndicator.h"

namespace {

// ASCII-only, unlike std::isalnum, so the escaping never depends on the locale.
bool isAsciiAlphaNumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Read by makeRequest when it builds a request, so a change affects only requests built
// afterwards.
std::chrono::milliseconds s_requestTimeout = OWHttpRequest::DefaultRequestTimeout;

std::function<OAConsumer()> &twitterConsumerProvider()
{
    // Empty until setTwitterConsumerProvider installs a provider; startSigned checks for that.
    static std::function<OAConsumer()> provider;
    return provider;
}

// The characters a URL may hold stay, and so does "%", so escapes already present survive.
// (Qt's percent encoding always escapes "%", and std::isalnum follows the locale.)
QByteArray escapedLikeURL(const QString &text)
{
    static const QByteArray kept = "-._~!#$&'()*+,/:;=?@[]%";
    static const char hex[] = "0123456789ABCDEF";
    QByteArray escaped;
    // Works on UTF-8 bytes: "é" (C3 A9) becomes "%C3%A9" and a space becomes "%20", while "a%20b"
    // stays as it is because "%" is kept.
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (isAsciiAlphaNumeric(c) || kept.contains(c)) {
            escaped += c;
        } else {
            escaped += '%';
            // Uppercase hex, high nibble first; for example byte 0x3C ("<") becomes "%3C".
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return escaped;
}

const QByteArray kFormContentType = "application/x-www-form-urlencoded";

// Room for the announced body is made at once, so a large body is never copied as it grows;
// an announcement beyond this gets no more up front than this.
constexpr qint64 kLargestReservation = 64 * 1024 * 1024;

} // namespace

const QString OWHttpRequest::WatchdogErrorDomain = QStringLiteral("errorTimeOut");
// Used both in the multipart Content-Type header and in every delimiter makeMultiFormBody writes,
// so the two always match.
const QByteArray OWHttpRequest::MultipartBoundary = "S0SOS";

void OWHttpRequest::setRequestTimeout(std::chrono::milliseconds timeout)
{
    s_requestTimeout = timeout;
}

void OWHttpRequest::setTwitterConsumerProvider(std::function<OAConsumer()> provider)
{
    twitterConsumerProvider() = std::move(provider);
}

OWHttpRequest::OWHttpRequest(OWHttpRequestDelegate *delegate, QVariant extraData, QObject *parent)
    : QObject(parent), m_extraData(std::move(extraData))
{
    // setDelegate also records whether the delegate is a QObject, so that its destruction can be
    // noticed.
    setDelegate(delegate);
}

OWHttpRequest::~OWHttpRequest()
{
    // Balances the indicator count and gives up the connection when a running request is
    // destroyed.
    switchIndicatorOff();
    dropConnection();
}

OWHttpRequestDelegate *OWHttpRequest::delegate() const
{
    // A QObject delegate that has been destroyed reads as no delegate; a plain pointer is returned
    // as set, so its owner must clear it.
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void OWHttpRequest::setDelegate(OWHttpRequestDelegate *delegate)
{
    m_delegate = delegate;
    // Null both for a null delegate and for one that is not a QObject; either way
    // m_delegateIsObject becomes false.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void OWHttpRequest::cancel()
{
    switchIndicatorOff();
    dropConnection();
    // Unlike the finishing paths, this also forgets the request that was sent.
    m_urlRequest = sys::UrlRequest();
    m_watchdog.cancel();
}

// MARK: building requests

QString OWHttpRequest::makeParamtersString(const QVariantMap &parameters)
{
    // A null result is what makeURL tests to leave out the "?".
    if (parameters.isEmpty())
        return {};
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
    return pairs.join(QLatin1Char('&'));
}

QString OWHttpRequest::makeBody(const QVariantMap &parameters)
{
    return makeParamtersString(parameters);
}

QString OWHttpRequest::makeURL(const QString &url, const QVariantMap &parameters)
{
    const QString query = makeParamtersString(parameters);
    return query.isNull() ? url : url + QLatin1Char('?') + query;
}

QByteArray OWHttpRequest::makeMultiFormBody(const QVariantMap &parameters, const QString &dataFileName,
                                           const QString &dataContentType)
{
    // No parameters give an empty body, without even the closing delimiter.
    if (parameters.isEmpty())
        return {};
    const QByteArray delimiter = "--" + MultipartBoundary + "\r\n";
    QByteArray body;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const QByteArray disposition =
            "Content-Disposition: form-data; name=\"" + GRUtility::webParamEncode(it.key()).toUtf8() + '"';
        const QVariant &value = it.value();
        // Only text and data make parts; anything else is left out whole, since a lone
        // line break would be taken into the previous part's content.
        if (value.typeId() == QMetaType::QString) {
            body += delimiter + disposition + "\r\n\r\n" + value.toString().toUtf8() + "\r\n";
        } else if (value.typeId() == QMetaType::QByteArray) {
            // Every byte-array value shares the one file name and content type given.
            body += delimiter + disposition + "; filename=\"" + dataFileName.toUtf8() + "\"\r\n"
                + "Content-Type: " + dataContentType.toUtf8() + "\r\n\r\n" + value.toByteArray() + "\r\n";
        }
    }
    // The closing delimiter "--S0SOS--" and a blank line end the body.
    body += "--" + MultipartBoundary + "--\r\n\r\n";
    return body;
}

QString OWHttpRequest::stringOfAuthorizationHeader(const QString &username, const QString &password)
{
    // For example "u" and "p" give "Basic dTpw", the Base64 of "u:p".
    return QLatin1String("Basic ") + stringEncodedWithBase64(username + QLatin1Char(':') + password);
}

QString OWHttpRequest::stringEncodedWithBase64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

sys::UrlRequest OWHttpRequest::makeRequest(const QString &url)
{
    // "+" is escaped after the general pass, because form decoding reads a bare "+" as a space;
    // "%" survives it, so escapes already present are not escaped twice.
    const QByteArray escaped = escapedLikeURL(url).replace("+", "%2b");
    sys::UrlRequest request(QUrl::fromEncoded(escaped),
                            sys::UrlRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData, s_requestTimeout);
    // Cookies are never stored or sent automatically; any cookie must come through the header
    // fields.
    request.setShouldHandleCookies(false);
    return request;
}

sys::UrlRequest OWHttpRequest::makeRequest(const QString &url, const HeaderFields &headerFields)
{
    sys::UrlRequest request = makeRequest(url);
    // An empty map leaves the request's own headers untouched.
    if (!headerFields.isEmpty())
        request.setHeaders(headerFields);
    return request;
}

sys::UrlRequest OWHttpRequest::makeRequest(const QString &url, const QString &username, const QString &password)
{
    return makeRequest(url, {{"Authorization", stringOfAuthorizationHeader(username, password).toUtf8()}});
}

// MARK: request kinds

void OWHttpRequest::requestGET(const QString &url)
{
    // Plain GETs show the indicator and are watched by the watchdog if usingTimeout is set.
    start(makeRequest(url), Indicator::Shown, Watchdog::WhenUsingTimeout);
}

void OWHttpRequest::requestGET(const QString &url, const QVariantMap &parameters)
{
    requestGET(makeURL(url, parameters));
}

void OWHttpRequest::requestGET(const QString &url, const QVariantMap &parameters, const HeaderFields &headerFields)
{
    start(makeRequest(makeURL(url, parameters), headerFields), Indicator::Shown, Watchdog::WhenUsingTimeout);
}

void OWHttpRequest::requestGETUsernamePassword(const QString &url, const QString &username,
                                              const QString &password)
{
    // A credentialed GET runs with no indicator and no watchdog.
    start(makeRequest(url, username, password), Indicator::Hidden, Watchdog::Off);
}

void OWHttpRequest::requestPOST(const QString &url, const QString &body)
{
    requestPOSTBodyUsernamePassword(url, body, QString(), QString());
}

void OWHttpRequest::requestPOST(const QString &url, const QVariantMap &parameters)
{
    requestPOST(url, makeParamtersString(parameters));
}

void OWHttpRequest::requestPOSTBodyUsernamePassword(const QString &url, const QString &body,
                                                   const QString &username, const QString &password)
{
    // Only when both are empty does the request go without an Authorization header.
    sys::UrlRequest request =
        username.isEmpty() && password.isEmpty() ? makeRequest(url) : makeRequest(url, username, password);
    request.setMethod("POST");
    request.setHeader("Content-Type", kFormContentType);
    // A null body sends neither body nor Content-Length; an empty but non-null one sends
    // "Content-Length: 0".
    if (!body.isNull()) {
        const QByteArray bytes = body.toUtf8();
        request.setBody(bytes);
        request.setHeader("Content-Length", QByteArray::number(bytes.size()));
    }
    start(request, Indicator::Shown, Watchdog::WhenUsingTimeout);
}

void OWHttpRequest::requestPOST(const QString &url, const QVariantMap &parameters, const HeaderFields &headerFields)
{
    sys::UrlRequest request = makeRequest(url, headerFields);
    request.setMethod("POST");
    request.setHeader("Content-Type", kFormContentType);
    // The joined text goes through escapedLikeURL, so "=", "&" and existing "%" escapes stay while
    // spaces and non-ASCII bytes are escaped.
    const QByteArray bytes = escapedLikeURL(makeParamtersString(parameters));
    request.setBody(bytes);
    request.setHeader("Content-Length", QByteArray::number(bytes.size()));
    start(request, Indicator::Hidden, Watchdog::Off);
}

void OWHttpRequest::requestPOST(const QString &url, const QByteArray &multiFormBody, const QString &username,
                                const QString &password, const HeaderFields &headers)
{
    // Here the user name alone decides whether credentials are sent.
    sys::UrlRequest request = username.isEmpty() ? makeRequest(url) : makeRequest(url, username, password);
    request.setMethod("POST");
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + MultipartBoundary);
    // Caller headers are set after the multipart Content-Type.
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    if (!multiFormBody.isEmpty()) {
        request.setBody(multiFormBody);
        request.setHeader("Content-Length", QByteArray::number(multiFormBody.size()));
    }
    start(request, Indicator::Hidden, Watchdog::WhenUsingTimeout);
}

void OWHttpRequest::requestAuthGET(const QString &url, const OAToken &token)
{
    // A null body pointer makes a GET; any pointer, even to a null string, makes a POST.
    startSigned(url, nullptr, token);
}

void OWHttpRequest::requestAuthPOST(const QString &url, const QString &body, const OAToken &token)
{
    startSigned(url, &body, token);
}

void OWHttpRequest::startSigned(const QString &url, const QString *body, const OAToken &token)
{
    // Without an installed provider the request signs with a default-constructed consumer.
    const OAConsumer consumer = twitterConsumerProvider() ? twitterConsumerProvider()() : OAConsumer();
    OAMutableURLRequest request(QUrl(url, QUrl::StrictMode), consumer, token, QLatin1String(""));
    request.setShouldHandleCookies(false);
    if (body) {
        // A missing body still gets the source pair, behind "?" as the Twitter client always sent it.
        const QString prefix = body->isNull() ? QStringLiteral("?") : *body + QLatin1Char('&');
        request.setMethod("POST");
        request.setHeader("Content-Type", kFormContentType);
        request.setBody((prefix + QLatin1String("source=Quillfeed")).toUtf8());
    }
    request.setHeader("X-Twitter-Client", "Quillfeed");
    request.setHeader("X-Twitter-Client-Version", "1.3");
    request.setHeader("X-Twitter-Client-URL", Endpoints::sharedInstance().productPage().toUtf8());
    // Runs last, once the method, body and every header are final.
    request.prepare();
    start(request, Indicator::Hidden, Watchdog::Off);
}

// MARK: the exchange

void OWHttpRequest::start(const sys::UrlRequest &request, Indicator indicator, Watchdog watchdog)
{
    // Starting while an exchange runs breaks this assertion; finish() or cancel() must come first.
    QF_ASSERT(!m_connection);
    // A request object may run again; nothing of its previous reply may leak into this one.
    m_urlResponse = sys::UrlResponse();
    m_receiveData.clear();
    m_statusCode = 0;
    m_contentType = ContentTypeUnrecognised;
    m_urlRequest = request;
    // The bounds are copied in at start, so changing them later leaves a running exchange alone.
    m_urlRequest.setMaximumBodySize(m_maximumBodySize);
    m_urlRequest.setDeadline(m_deadline);
    // m_indicatorShown records the begin, so switchIndicatorOff calls end() once at most,
    // whichever path gets there first.
    if (indicator == Indicator::Shown && !m_indicatorHidden) {
        sys::NetworkActivityIndicator::sharedInstance()->begin();
        m_indicatorShown = true;
    }
    m_connection =
        std::make_unique<sys::UrlConnection>(m_urlRequest, static_cast<sys::UrlConnectionDelegate *>(this));
    m_connection->start();
    // Armed only after the connection has started, and only for kinds that allow it and when
    // usingTimeout is set.
    if (watchdog == Watchdog::WhenUsingTimeout && m_usingTimeout)
        armWatchdog();
}

void OWHttpRequest::finish()
{
    // Runs before the delegate is told, so isRunning() is false in the callback and the delegate
    // may start this request again.
    switchIndicatorOff();
    m_watchdog.cancel();
    dropConnection();
}

void OWHttpRequest::dropConnection()
{
    // The connection may be inside one of its own callbacks: it goes once that has unwound.
    if (m_connection)
        m_connection.release()->abandon();
}

void OWHttpRequest::switchIndicatorOff()
{
    // Makes repeated calls from cancel, finish and the destructor harmless.
    if (!m_indicatorShown)
        return;
    m_indicatorShown = false;
    sys::NetworkActivityIndicator::sharedInstance()->end();
}

void OWHttpRequest::armWatchdog()
{
    m_watchdog = foundation::Timer::singleShot(WatchdogInterval, [this] { onWatchdogFired(); });
}

void OWHttpRequest::onWatchdogFired()
{
    // A transfer that has begun is never cut here; the request time-out still watches it.
    if (!m_receiveData.isEmpty() && m_connection) {
        // Once any byte has arrived, the watchdog re-arms every 25 seconds for as long as the
        // connection exists.
        armWatchdog();
        return;
    }
    finish();
    // The delegate is read after finish(), so one cleared during teardown gets no call.
    if (OWHttpRequestDelegate *target = delegate())
        target->requestFailed(this, foundation::Error(WatchdogErrorDomain, foundation::Error::TimedOut));
}

void OWHttpRequest::connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response)
{
    m_urlResponse = response;
    m_statusCode = response.statusCode();
    const qint64 announced = response.expectedContentLength();
    // An unknown length (zero or less) reserves nothing; an announced 200 MB reserves only 64 MB.
    if (announced > 0)
        m_receiveData.reserve(qsizetype(std::min(announced, kLargestReservation)));
    const QByteArray type = response.header("Content-Type").toLower();
    // Matched in lower case, XML first: "application/atom+xml" is XML, "text/javascript;
    // charset=utf-8" is JSON, and anything else stays unrecognised as start() left it.
    if (type.contains("xml"))
        m_contentType = ContentTypeXML;
    else if (type.contains("json") || type.contains("text/javascript"))
        m_contentType = ContentTypeJSON;
    if (OWHttpRequestDelegate *target = delegate())
        target->requestDidReceiveResponse(this, response);
}

void OWHttpRequest::connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data)
{
    // The watchdog looks only at whether this buffer is still empty.
    m_receiveData += data;
}

void OWHttpRequest::connectionDidFinishLoading(sys::UrlConnection *)
{
    finish();
    if (OWHttpRequestDelegate *target = delegate())
        target->requestSucceeded(this);
}

void OWHttpRequest::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error)
{
    finish();
    if (OWHttpRequestDelegate *target = delegate())
        target->requestFailed(this, error);
}

std::optional<sys::UrlRequest> OWHttpRequest::connectionWillSendRequest(sys::UrlConnection *,
                                                                        const sys::UrlRequest &proposed,
                                                                        const sys::UrlResponse &redirectResponse)
{
    OWHttpRequestDelegate *target = delegate();
    // With no delegate the redirect is followed as proposed; otherwise the delegate's answer is
    // passed back unchanged.
    return target ? target->requestWillSendRequestRedirectResponse(this, proposed, redirectResponse)
                  : std::optional<sys::UrlRequest>(proposed);
}
