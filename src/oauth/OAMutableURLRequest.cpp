/*
 * Builds an OAuth 1.0 signed request. Construction fixes the consumer, token, realm, signature
 * provider, nonce and timestamp, and sets a reload-ignoring-cache request with a ten-second
 * timeout. prepare builds the signature base string from the oauth parameters plus those from
 * OAParameterAdditions, signs it with the consumer and token secrets, and writes the Authorization
 * header. prepare must run after the method, URL and parameters are final, since all of them enter
 * the signature.
 */
#include "oauth/OAMutableURLRequest.h"

#include "oauth/OAHMAC_SHA1SignatureProvider.h"
#include "oauth/OAParameterAdditions.h"
#include "oauth/OASignatureBaseString.h"
#include "oauth/OAURLEncoding.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

namespace {

constexpr auto kSignedRequestTimeout = std::chrono::seconds(10);

// Nothing is escaped here, so callers encode values first; for example, ("oauth_version", "1.0")
// gives oauth_version="1.0".
QString quoted(const QString &name, const QString &value)
{
    return name + QLatin1String("=\"") + value + QLatin1Char('"');
}

} // namespace

OAMutableURLRequest::OAMutableURLRequest(const QUrl &url, OAConsumer consumer, std::optional<OAToken> token,
                                         QString realm,
                                         std::shared_ptr<const OASignatureProviding> signatureProvider)
    : OAMutableURLRequest(url, std::move(consumer), std::move(token), std::move(realm),
                          std::move(signatureProvider), generateNonce(), generateTimestamp())
{
}

OAMutableURLRequest::OAMutableURLRequest(const QUrl &url, OAConsumer consumer, std::optional<OAToken> token,
                                         QString realm,
                                         std::shared_ptr<const OASignatureProviding> signatureProvider,
                                         QString nonce, QString timestamp)
    : sys::UrlRequest(url, CachePolicy::ReloadIgnoringLocalCacheData, kSignedRequestTimeout),
      m_consumer(std::move(consumer)),
      m_token(token.value_or(OAToken())),
      m_realm(realm.isNull() ? QLatin1String("") : std::move(realm)),
      m_signatureProvider(signatureProvider ? std::move(signatureProvider)
                                            : std::make_shared<OAHMAC_SHA1SignatureProvider>()),
      m_nonce(std::move(nonce)),
      m_timestamp(std::move(timestamp))
{
}

QString OAMutableURLRequest::generateTimestamp()
{
    // Whole seconds since the Unix epoch, in decimal.
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

QString OAMutableURLRequest::generateNonce()
{
    // An upper-case UUID without braces: 36 characters, hex digits and hyphens.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString OAMutableURLRequest::signatureBaseString()
{
    OARequestParameters parameters{
        {QStringLiteral("oauth_consumer_key"), m_consumer.key()},
        {QStringLiteral("oauth_signature_method"), m_signatureProvider->name()},
        {QStringLiteral("oauth_timestamp"), m_timestamp},
        {QStringLiteral("oauth_nonce"), m_nonce},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
    };
    if (hasTokenKey())
        parameters.append({QStringLiteral("oauth_token"), m_token.key()});
    if (hasPin())
        parameters.append({QStringLiteral("oauth_verifier"), m_token.pin()});
    // The parameters from OAParameterAdditions for this request join the oauth ones before the
    // base string is built.
    parameters += OAParameterAdditions::parameters(*this);
    return OASignatureBaseString::baseString(method(), url(), parameters);
}

void OAMutableURLRequest::prepare()
{
    const QString secret = OASignatureBaseString::signingSecret(m_consumer.secret(), m_token.secret());
    // The signature is recomputed on every call from the request's current method, URL and
    // parameters.
    m_signature = m_signatureProvider->signClearText(signatureBaseString(), secret);

    QStringList items{quoted(QStringLiteral("realm"), OAURLEncoding::URLEncodedString(m_realm)),
                      quoted(QStringLiteral("oauth_consumer_key"), OAURLEncoding::URLEncodedString(m_consumer.key()))};
    if (hasTokenKey())
        items << quoted(QStringLiteral("oauth_token"), OAURLEncoding::URLEncodedString(m_token.key()));
    items << quoted(QStringLiteral("oauth_signature_method"),
                    OAURLEncoding::URLEncodedString(m_signatureProvider->name()))
          << quoted(QStringLiteral("oauth_signature"), OAURLEncoding::URLEncodedString(m_signature))
          << quoted(QStringLiteral("oauth_timestamp"), m_timestamp)
          << quoted(QStringLiteral("oauth_nonce"), m_nonce)
          << quoted(QStringLiteral("oauth_version"), QStringLiteral("1.0"));
    if (hasPin())
        items << quoted(QStringLiteral("oauth_verifier"), OAURLEncoding::URLEncodedString(m_token.pin()));
    setHeader("Authorization", (QLatin1String("OAuth ") + items.join(QLatin1String(", "))).toUtf8());
}
