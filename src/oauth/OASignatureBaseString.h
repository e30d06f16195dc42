#pragma once

#include "oauth/OARequestParameter.h"

#include <QByteArray>
#include <QUrl>

// The text an OAuth 1.0a signature covers (RFC 5849, 3.4.1), and the key it is signed with.
class OASignatureBaseString {
public:
    // Every parameter encoded, sorted by encoded name and then by encoded value, joined by "&".
    // (Comparing whole "name=value" strings would put "a1=1" before "a=2" and break signatures.)
    static QString normalizedParameters(const OARequestParameters &parameters);
    // "METHOD&encoded URL without query&encoded normalized parameters".
    static QString baseString(const QByteArray &method, const QUrl &url, const OARequestParameters &parameters);
    // "encoded consumer secret&encoded token secret"; an empty token secret leaves the trailing "&".
    static QString signingSecret(const QString &consumerSecret, const QString &tokenSecret);
};
