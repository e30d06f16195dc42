/*
 * Extracts a short link from a shortener's reply body. The link is kept only if it parses strictly
 * as an http or https address with a host. Bitly replies are read as JSON, and every other service
 * id, known or not, is read as plain text.
 */
#include "sharing/shortening/GRShortLinkReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

std::optional<QString> GRShortLinkReply::shortURL(int service, const QString &longURL, const QByteArray &body)
{
    if (service == Bitly)
        return bitlyShortURL(longURL, body);
    return webAddress(QString::fromUtf8(body).trimmed());
}

std::optional<QString> GRShortLinkReply::bitlyShortURL(const QString &longURL, const QByteArray &body)
{
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // A body that is not a JSON object, or that lacks errorCode (read as -1), is refused.
    if (reply.isEmpty() || reply.value(QLatin1String("errorCode")).toInt(-1) != 0)
        return std::nullopt;
    const QJsonObject entry = reply.value(QLatin1String("results")).toObject().value(longURL).toObject();
    return webAddress(entry.value(QLatin1String("shortUrl")).toString().trimmed());
}

std::optional<QString> GRShortLinkReply::webAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return text;
}
