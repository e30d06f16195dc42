#include "platform/system/UrlResponse.h"

namespace sys {

UrlResponse::UrlResponse(QUrl url, int statusCode, HeaderFields headers)
    : m_url(std::move(url)), m_statusCode(statusCode), m_headers(std::move(headers))
{
}

QByteArray UrlResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

qint64 UrlResponse::expectedContentLength() const
{
    bool ok = false;
    const qint64 length = header("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

} // namespace sys
