/*
 * Percent-encodes and decodes through UTF-8 bytes. For example, "é" becomes "%C3%A9" and decodes
 * back, and "a b" becomes "a%20b".
 */
#include "oauth/OAURLEncoding.h"

QString OAURLEncoding::URLEncodedString(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString OAURLEncoding::URLDecodedString(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QString OAURLEncoding::URLStringWithoutQuery(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment));
}
