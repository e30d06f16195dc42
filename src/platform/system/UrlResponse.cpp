/*
 * Holds a response's URL, status and raw header fields, and derives from them the announced body
 * length and a reason phrase for a status.
 */
#include "platform/system/UrlResponse.h"

#include <QHash>

namespace sys {

UrlResponse::UrlResponse(QUrl url, int statusCode, HeaderFields headers)
    : m_url(std::move(url)), m_statusCode(statusCode), m_headers(std::move(headers))
{
}

QByteArray UrlResponse::header(const QByteArray &name) const
{
    // Returns the first field whose name matches, so a repeated field yields only its first value.
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

qint64 UrlResponse::expectedContentLength() const
{
    bool ok = false;
    // Missing, non-numeric or negative values give -1; for example " 1024 " yields 1024 after
    // trimming, while a missing field is a null array that fails to parse.
    const qint64 length = header("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

QString UrlResponse::localizedStringForStatusCode(int statusCode)
{
    // Built once, on the first call.
    static const QHash<int, QString> phrases{
        {100, QStringLiteral("continue")},
        {101, QStringLiteral("switching protocols")},
        {200, QStringLiteral("no error")},
        {201, QStringLiteral("created")},
        {202, QStringLiteral("accepted")},
        {204, QStringLiteral("no content")},
        {301, QStringLiteral("moved permanently")},
        {302, QStringLiteral("found")},
        {303, QStringLiteral("see other")},
        {304, QStringLiteral("not modified")},
        {307, QStringLiteral("temporarily redirected")},
        {400, QStringLiteral("bad request")},
        {401, QStringLiteral("unauthorized")},
        {402, QStringLiteral("payment required")},
        {403, QStringLiteral("forbidden")},
        {404, QStringLiteral("not found")},
        {405, QStringLiteral("method not allowed")},
        {406, QStringLiteral("unacceptable")},
        {408, QStringLiteral("request timed out")},
        {409, QStringLiteral("conflict")},
        {410, QStringLiteral("no longer exists")},
        {411, QStringLiteral("length required")},
        {413, QStringLiteral("request too large")},
        {414, QStringLiteral("requested URL too long")},
        {415, QStringLiteral("unsupported media type")},
        {429, QStringLiteral("too many requests")},
        {500, QStringLiteral("internal server error")},
        {501, QStringLiteral("unimplemented")},
        {502, QStringLiteral("bad gateway")},
        {503, QStringLiteral("service unavailable")},
        {504, QStringLiteral("gateway timed out")},
        {505, QStringLiteral("unsupported version")},
    };
    // Known codes take their own phrase; others fall back to their hundreds class.
    if (const auto phrase = phrases.constFind(statusCode); phrase != phrases.cend())
        return *phrase;
    // Integer division picks the class: 418 gives 4, client error; 99, 600 and negative codes all
    // fall to unknown error.
    switch (statusCode / 100) {
    case 1:
        return QStringLiteral("informational");
    case 2:
        return QStringLiteral("success");
    case 3:
        return QStringLiteral("redirected");
    case 4:
        return QStringLiteral("client error");
    case 5:
        return QStringLiteral("server error");
    default:
        return QStringLiteral("unknown error");
    }
}

} // namespace sys
