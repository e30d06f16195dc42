/*
 * Signs text with HMAC-SHA1 through QMessageAuthenticationCode and returns the digest in Base64.
 */
#include "oauth/OAHMAC_SHA1SignatureProvider.h"

#include <QMessageAuthenticationCode>

QString OAHMAC_SHA1SignatureProvider::signClearText(const QString &text, const QString &secret) const
{
    // Base64 output is ASCII, so Latin-1 decoding is exact.
    return QString::fromLatin1(hmacSha1(secret.toUtf8(), text.toUtf8()).toBase64());
}

QByteArray OAHMAC_SHA1SignatureProvider::hmacSha1(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha1);
}
