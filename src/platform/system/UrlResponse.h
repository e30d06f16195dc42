#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace sys {

// The status line and header fields of an HTTP response.
class UrlResponse {
public:
    using HeaderFields = QList<QPair<QByteArray, QByteArray>>;

    UrlResponse() = default;
    UrlResponse(QUrl url, int statusCode, HeaderFields headers);

    const QUrl &url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const HeaderFields &allHeaderFields() const { return m_headers; }
    // The value of a field, its name compared without case; a null array when absent.
    QByteArray header(const QByteArray &name) const;
    // The announced length of the body, or -1 when the response does not say.
    qint64 expectedContentLength() const;
    // The status's reason phrase in lower case ("internal server error"), or its class for an
    // unknown code ("server error").
    static QString localizedStringForStatusCode(int statusCode);

private:
    QUrl m_url;
    int m_statusCode = 0;
    HeaderFields m_headers;
};

} // namespace sys
