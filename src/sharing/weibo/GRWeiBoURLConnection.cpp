/*
 * Builds OAuth-signed GET and POST requests to the Sina Weibo API and runs them through one
 * asynchronous fetcher at a time. Starting a request cancels the one before it. The fetcher's
 * callbacks reach the connection through a guarded pointer, so a destroyed connection is never
 * called. On finish or failure the fetcher is cleared and the network activity indicator is turned
 * off before the subclass hook runs. m_indicatorOn keeps exactly one end() for each begin().
 */
#include "sharing/weibo/GRWeiBoURLConnection.h"

#include "oauth/OAAsynchronousDataFetcher.h"
#include "oauth/OAMutableURLRequest.h"
#include "platform/foundation/Log.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "sharing/weibo/OAuthEngine.h"

#include <QStringDecoder>

GRWeiBoURLConnection::GRWeiBoURLConnection(std::shared_ptr<OAuthEngine> engine) : m_engine(std::move(engine)) {}

GRWeiBoURLConnection::~GRWeiBoURLConnection()
{
    cancel();
}

QString GRWeiBoURLConnection::encodeAsURIComponent(const QString &text)
{
    // The second argument forces "." and "~" to be escaped too, so only letters, digits, "-" and
    // "_" stay; for example "a.b~" becomes "a%2Eb%7E".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArray(), ".~"));
}

OAMutableURLRequest GRWeiBoURLConnection::makeRequest(const QString &url)
{
    // Escapes what an address cannot hold; escapes already written stay as they are.
    OAMutableURLRequest request(QUrl(url, QUrl::TolerantMode), m_engine->consumer(), m_engine->accessToken());
    // No cookie is sent or stored alongside the OAuth signature.
    request.setShouldHandleCookies(false);
    return request;
}

void GRWeiBoURLConnection::get(const QString &url)
{
    // The address is kept without the added source parameter.
    m_requestURL = url;
    // An address that already has a query gets "&source=", otherwise "?source=";
    // "…/show.json?id=5" becomes "…/show.json?id=5&source=KEY".
    const QString separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    start(makeRequest(url + separator + QStringLiteral("source=") + encodeAsURIComponent(m_engine->consumerKey())));
}

void GRWeiBoURLConnection::post(const QString &url, const QString &body)
{
    m_requestURL = url;
    OAMutableURLRequest request = makeRequest(url);
    request.setMethod("POST");
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    // For a form POST the source goes into the body rather than the address.
    const QByteArray bytes =
        (body + QStringLiteral("&source=") + encodeAsURIComponent(m_engine->consumerKey())).toUtf8();
    request.setBody(bytes);
    // The length counts the UTF-8 bytes, not the characters of the body.
    request.setHeader("Content-Length", QByteArray::number(bytes.size()));
    start(std::move(request));
}

void GRWeiBoURLConnection::post(const QString &url, const QByteArray &multipartData)
{
    m_requestURL = url;
    OAMutableURLRequest request = makeRequest(url);
    request.setMethod("POST");
    // Signing takes the parameters from the query and then removes it from the address.
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + MultipartBoundary);
    request.setHeader("Content-Length", QByteArray::number(multipartData.size()));
    // The multipart body goes out as given; no source parameter is added to it.
    request.setBody(multipartData);
    start(std::move(request));
}

void GRWeiBoURLConnection::start(OAMutableURLRequest request)
{
    // Cancelling first keeps one fetcher and one indicator count per connection.
    cancel();
    // Reset so statusCode reads 0 until this exchange's response arrives.
    m_statusCode = 0;
    // The guarded pointer turns into null if the connection is destroyed first, so the callbacks
    // do nothing.
    const QPointer<GRWeiBoURLConnection> self(this);
    m_fetcher = OAAsynchronousDataFetcher::asynchronousFetcher(
        std::move(request),
        [self](const OAServiceTicket &ticket, const QByteArray &data) {
            if (self)
                self->didFinish(ticket, data);
        },
        [self](const OAServiceTicket &, const foundation::Error &error) {
            if (self)
                self->didFail(error);
        });
    sys::NetworkActivityIndicator::sharedInstance()->begin();
    m_indicatorOn = true;
    m_fetcher->start();
}

void GRWeiBoURLConnection::cancel()
{
    stopIndicator();
    if (m_fetcher)
        m_fetcher->cancel();
    m_fetcher = nullptr;
}

void GRWeiBoURLConnection::stopIndicator()
{
    // The exchange makes end() run only for a begin() still open, even when cancel and a callback
    // both get here.
    if (std::exchange(m_indicatorOn, false))
        sys::NetworkActivityIndicator::sharedInstance()->end();
}

void GRWeiBoURLConnection::didFinish(const OAServiceTicket &ticket, const QByteArray &data)
{
    // Cleared first so a later cancel does not touch a finished fetcher.
    m_fetcher = nullptr;
    stopIndicator();
    // Kept for the hook to read through statusCode; any status, 401 included, ends here rather
    // than in didFail.
    m_statusCode = ticket.response().statusCode();
    foundation::log(QStringLiteral("Response: %1").arg(m_statusCode));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString body = decoder(data);
    // Bytes that are not UTF-8 give a null string, while empty valid data gives an empty non-null
    // string, so the hook can tell the two apart.
    if (decoder.hasError())
        body = QString();
    else if (body.isNull())
        body = QLatin1String("");
    // The hook may let go of this connection: nothing follows it.
    URLConnectionDidFinishLoading(body);
}

void GRWeiBoURLConnection::didFail(const foundation::Error &error)
{
    m_fetcher = nullptr;
    stopIndicator();
    foundation::log(QStringLiteral("Connection failed: Error: %1").arg(error.description()));
    URLConnectionDidFailWithError(error);
}
