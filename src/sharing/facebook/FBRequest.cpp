/*
 * Builds, signs and sends a Facebook REST call, and turns the answer into a delegate callback.
 * call() fills and signs the parameters and hands the request to the session. connect() posts them
 * as a multipart body over a fresh UrlConnection, and the connection callbacks gather the bytes,
 * release the connection and parse the reply. An XML parse error or an "error_response" root
 * becomes requestDidFailWithError; anything else goes to requestDidLoad with the parsed root.
 */
#include "sharing/facebook/FBRequest.h"

#include "net/Endpoints.h"
#include "platform/foundation/Clock.h"
#include "platform/system/UrlConnection.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBRequestDelegate.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBXMLHandler.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <algorithm>

FBRequest::FBRequest(FBSession *session, FBRequestDelegate *delegate, QObject *parent)
    : QObject(parent), m_session(session ? session : FBSession::session()), m_delegate(delegate)
{
}

FBRequest::~FBRequest()
{
    releaseConnection();
}

void FBRequest::releaseConnection()
{
    // The connection may still be inside the callback that ended it.
    if (m_connection)
        m_connection.release()->abandon();
}

bool FBRequest::isSpecialMethod() const
{
    // These two calls are signed with the app secret and carry no session key, call_id or ss flag.
    return m_method == GetSessionMethod || m_method == CreateTokenMethod;
}

void FBRequest::call(const QString &method, const Params &params, const DataParam &dataParam)
{
    m_url = FBSession::apiURL();
    m_method = method;
    m_params = params;
    m_dataParam = dataParam;
    // These inserts replace any caller parameters with the same names.
    m_params.insert(QStringLiteral("method"), method);
    m_params.insert(QStringLiteral("api_key"), m_session->apiKey());
    m_params.insert(QStringLiteral("v"), ApiVersion);
    m_params.insert(QStringLiteral("format"), Format);
    if (!isSpecialMethod()) {
        m_params.insert(QStringLiteral("session_key"), m_session->sessionKey().value_or(QString()));
        m_params.insert(QStringLiteral("call_id"),
                        QString::number(qRound64(foundation::Clock::current().now().toMSecsSinceEpoch() / 1000.0)));
        if (!m_session->sessionSecret().isEmpty())
            m_params.insert(QStringLiteral("ss"), QStringLiteral("1"));
    }
    // The signature is computed once every other parameter is in, so it covers them all, and it is
    // added last, so it is not part of its own input.
    m_params.insert(QStringLiteral("sig"), generateSig());
    m_session->send(this);
}

QString FBRequest::generateSig() const
{
    if (isSpecialMethod())
        return signature(m_params, m_session->apiSecret());
    // Other calls are signed with the session secret when there is one, otherwise with the app
    // secret.
    return signature(m_params, m_session->sessionSecret().isEmpty() ? m_session->apiSecret() : m_session->sessionSecret());
}

QString FBRequest::signature(const Params &params, const QString &secret)
{
    QStringList names = params.keys();
    // Names are sorted ignoring case, then each "name=value" is joined with no separator and the
    // secret is appended. {method: m, api_key: k} with secret s hashes "api_key=kmethod=ms" to a
    // lowercase MD5 hex string.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString text;
    for (const QString &name : names)
        text += name + QLatin1Char('=') + params.value(name);
    text += secret;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QByteArray FBRequest::generatePostBody() const
{
    const QByteArray separator = "\r\n--" + Boundary + "\r\n";
    QByteArray body = "--" + Boundary + "\r\n";
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        body += "Content-Disposition: form-data; name=\"" + it.key().toUtf8() + "\"\r\n\r\n" + it.value().toUtf8()
                + separator;
    if (const auto *image = std::get_if<QImage>(&m_dataParam)) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        // An image is sent PNG-encoded, after every text parameter.
        image->save(&png, "PNG");
        body += "Content-Disposition: form-data; filename=\"photo\"\r\nContent-Type: image/png\r\n\r\n" + png.data()
                + separator;
    } else if (const auto *data = std::get_if<QByteArray>(&m_dataParam)) {
        body += "Content-Disposition: form-data; filename=\"data\"\r\nContent-Type: content/unknown\r\n\r\n" + *data
                + separator;
    }
    // Servers refuse a multipart body without its closing boundary line.
    body.chop(2);
    body += "--\r\n";
    return body;
}

void FBRequest::connect()
{
    if (m_delegate)
        m_delegate->requestLoading(this);
    // The local cache is bypassed, so every call reaches the server.
    sys::UrlRequest request(QUrl(m_url), sys::UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData, Timeout);
    request.setHeader("User-Agent", UserAgent);
    request.setMethod("POST");
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + Boundary);
    request.setBody(generatePostBody());
    request.setStandardBounds();
    m_timestamp = foundation::Clock::current().now();
    // Any earlier connection is abandoned before the new one replaces it.
    releaseConnection();
    m_connection = std::make_unique<sys::UrlConnection>(request, static_cast<sys::UrlConnectionDelegate *>(this));
    m_connection->start();
}

void FBRequest::cancel()
{
    // A request that has finished or never started reports no cancellation.
    if (!m_connection)
        return;
    releaseConnection();
    if (m_delegate)
        m_delegate->requestWasCancelled(this);
}

void FBRequest::connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response)
{
    // The status is not examined: the service answers its errors in the body.
    m_responseText.clear();
    if (m_delegate)
        m_delegate->requestDidReceiveResponse(this, response);
}

void FBRequest::connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data)
{
    m_responseText += data;
}

void FBRequest::connectionDidFinishLoading(sys::UrlConnection *)
{
    // The bytes are taken out before the connection is released and the delegate runs, so a cancel
    // from inside the delegate does nothing.
    const QByteArray data = std::exchange(m_responseText, QByteArray());
    releaseConnection();
    handleResponseData(data);
}

void FBRequest::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error)
{
    m_responseText.clear();
    releaseConnection();
    failWithError(error);
}

void FBRequest::handleResponseData(const QByteArray &data)
{
    const FBXMLHandler::Result reply = FBXMLHandler::parse(data);
    if (reply.parseError) {
        failWithError(reply.parseError);
        return;
    }
    if (reply.rootName == QStringLiteral("error_response")) {
        const QVariantMap root = reply.rootObject.toMap();
        // The error's domain is the REST endpoint's host, and the server's request_args go into
        // the error's extra information.
        failWithError(foundation::Error(Endpoints::sharedInstance().host(GRShareEndpoints::FacebookRest),
                                        root.value(QStringLiteral("error_code")).toInt(),
                                        root.value(QStringLiteral("error_msg")).toString(),
                                        {{QStringLiteral("request_args"), root.value(QStringLiteral("request_args"))}}));
        return;
    }
    if (m_delegate)
        m_delegate->requestDidLoad(this, reply.rootObject);
}

void FBRequest::failWithError(const foundation::Error &error)
{
    if (m_delegate)
        m_delegate->requestDidFailWithError(this, error);
}
