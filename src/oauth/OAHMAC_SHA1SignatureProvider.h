#pragma once

#include "oauth/OASignatureProviding.h"

// HMAC-SHA1 (RFC 2104) over the UTF-8 text keyed with the UTF-8 secret, in Base64:
// always 28 characters ending in "=".
class OAHMAC_SHA1SignatureProvider : public OASignatureProviding {
public:
    QString name() const override { return QStringLiteral("HMAC-SHA1"); }
    QString signClearText(const QString &text, const QString &secret) const override;
    // The raw 20-byte digest.
    static QByteArray hmacSha1(const QByteArray &key, const QByteArray &data);
};
