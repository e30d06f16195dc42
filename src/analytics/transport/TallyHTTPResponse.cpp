/*
 * Turns a connection's result, or a stored property list, into a status, body, headers and error.
 */
#include "analytics/transport/TallyHTTPResponse.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

#include <QUrl>

TallyHTTPResponse::TallyHTTPResponse(const std::optional<sys::UrlResponse> &response, const QByteArray &body,
                                     foundation::Error error)
    : m_error(std::move(error))
{
    if (!response)
        return;
    // A null body becomes an empty one, so body().isNull() tells a reply that arrived apart from
    // no reply at all.
    m_body = body.isNull() ? QByteArray("") : body;
    m_statusCode = response->statusCode();
    for (const auto &[name, value] : response->allHeaderFields())
        m_headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
}

TallyHTTPResponse::TallyHTTPResponse(QByteArray body, int statusCode, QVariantMap headers, foundation::Error error)
    : m_body(std::move(body)), m_statusCode(statusCode), m_error(std::move(error)), m_headers(std::move(headers))
{
}

bool TallyHTTPResponse::isSuccess() const
{
    // Status 0, the value when no reply arrived, always fails, as does any error, even with a
    // status of 200.
    return m_statusCode >= 200 && m_statusCode <= 399 && m_error.isNull();
}

QString TallyHTTPResponse::description() const
{
    return QStringLiteral("status:%1 error:%2 body:%3")
        .arg(m_statusCode)
        .arg(m_error.description(), QString::fromUtf8(m_body));
}

TallyHTTPResponse TallyHTTPResponse::readFromURL(const QString &url)
{
    const QUrl location(url);
    const QString path = location.isLocalFile() ? location.toLocalFile() : url;
    const QVariantMap stored = foundation::PropertyList::readFile(path).toMap();
    // A missing body key gives a null body and a missing headers key gives no headers; no error is
    // set here.
    return TallyHTTPResponse(stored.value(QStringLiteral("body")).toByteArray(),
                             int(foundation::integerValue(stored.value(QStringLiteral("statusCode")))),
                             stored.value(QStringLiteral("headers")).toMap(), {});
}
