/*
 * Builds an uncached request that carries no cookies, and either runs it to its end or starts it
 * with no one waiting. get and post pass false for the unwatched flag, so their optional always
 * holds a response and is dereferenced directly.
 */
#include "analytics/transport/TallyHTTPEater.h"

#include "analytics/transport/TallyExchange.h"

#include <QStringList>

std::optional<TallyHTTPResponse> TallyHTTPEater::sendMethod(const QByteArray &method, const QUrl &url,
                                                            const QByteArray &body, const HeaderFields &headerFields,
                                                            int timeoutSeconds, bool useWebView)
{
    sys::UrlRequest request(url, sys::UrlRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            std::chrono::seconds(timeoutSeconds));
    request.setHeaders(headerFields);
    request.setMethod(method);
    request.setBody(body);
    request.setShouldHandleCookies(false);
    if (useWebView) {
        TallyExchange::startUnwatched(request);
        return std::nullopt;
    }
    return std::make_shared<TallyExchange>(request)->run();
}

TallyHTTPResponse TallyHTTPEater::get(const QUrl &url, const HeaderFields &headerFields)
{
    return *sendMethod("GET", url, {}, headerFields, DefaultTimeoutSeconds, false);
}

TallyHTTPResponse TallyHTTPEater::post(const QUrl &url, const QByteArray &body, const HeaderFields &headerFields)
{
    return *sendMethod("POST", url, body, headerFields, DefaultTimeoutSeconds, false);
}

QString TallyHTTPEater::queryDictionaryToString(const QVariantMap &query)
{
    QStringList pairs;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
    return pairs.join(QLatin1Char('&'));
}

QString TallyHTTPEater::urlWithProtocol(const QString &protocol, const QString &host, int port, const QString &path,
                                        const QVariant &query)
{
    QString url = (protocol.isNull() ? QStringLiteral("http") : protocol) + QStringLiteral("://");
    if (!host.isNull())
        url += host;
    // A port of 0 means none was given; 80 is left out even when the protocol is https.
    if (port != 0 && port != 80)
        url += QStringLiteral(":%1").arg(port);
    // A slash is always added, so a path that already starts with one gives a double slash.
    if (!path.isNull())
        url += QLatin1Char('/') + path;
    // A QVariantMap is a QMap, so the pairs come sorted by key: {"b":2,"a":1} gives "?a=1&b=2".
    if (query.typeId() == QMetaType::QVariantMap)
        url += QLatin1Char('?') + queryDictionaryToString(query.toMap());
    else if (query.isValid())
        url += QLatin1Char('?') + query.toString();
    return url;
}
