/*
 * Builds the signature base string and the signing key. Each part is encoded before it is joined,
 * so the "&" separators stay unambiguous.
 */
#include "oauth/OASignatureBaseString.h"

#include "oauth/OAURLEncoding.h"

#include <QStringList>
#include <algorithm>

QString OASignatureBaseString::normalizedParameters(const OARequestParameters &parameters)
{
    QList<QPair<QString, QString>> encoded;
    encoded.reserve(parameters.size());
    for (const OARequestParameter &parameter : parameters)
        encoded.append({parameter.URLEncodedName(), parameter.URLEncodedValue()});
    // Encoded text is plain ASCII, so comparing UTF-16 code units is comparing bytes.
    std::sort(encoded.begin(), encoded.end());
    QStringList pairs;
    pairs.reserve(encoded.size());
    for (const auto &[name, value] : encoded)
        pairs.append(name + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

QString OASignatureBaseString::baseString(const QByteArray &method, const QUrl &url,
                                          const OARequestParameters &parameters)
{
    return QString::fromLatin1(method) + QLatin1Char('&')
        + OAURLEncoding::URLEncodedString(OAURLEncoding::URLStringWithoutQuery(url)) + QLatin1Char('&')
        + OAURLEncoding::URLEncodedString(normalizedParameters(parameters));
}

QString OASignatureBaseString::signingSecret(const QString &consumerSecret, const QString &tokenSecret)
{
    // Consumer secret "c s" with an empty token secret gives "c%20s&".
    return OAURLEncoding::URLEncodedString(consumerSecret) + QLatin1Char('&')
        + OAURLEncoding::URLEncodedString(tokenSecret);
}
