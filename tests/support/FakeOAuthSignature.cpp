/*
 * Checks an OAuth 1.0a HMAC-SHA1 signature as the service side would. The Authorization header is
 * parsed into items and its fixed fields are checked against the consumer. The base string is then
 * rebuilt from those items and from the request's query, form and extra pairs, and signed with the
 * consumer and token secrets. A malformed header, a wrong field or a signature mismatch yields
 * nothing.
 */
#include "support/FakeOAuthSignature.h"

#include <QMessageAuthenticationCode>
#include <QUrl>
#include <algorithm>

namespace testsupport {

namespace {

QByteArray oauthEncoded(const QString &text)
{
    // toPercentEncoding leaves only letters, digits and "-._~" unencoded, the set the signature
    // needs.
    return text.toUtf8().toPercentEncoding();
}

// The pairs of a query or form body, decoded, names repeated as they come.
QList<QPair<QString, QString>> pairsOf(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> pairs;
    // Empty pieces, as in "a=1&&b=2", are skipped; a piece without '=' becomes a name with an
    // empty value, and a '+' stays a '+'.
    for (const QByteArray &piece : encoded.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf('=');
        pairs.append({QUrl::fromPercentEncoding(equals < 0 ? piece : piece.left(equals)),
                      QUrl::fromPercentEncoding(equals < 0 ? QByteArray() : piece.mid(equals + 1))});
    }
    return pairs;
}

// The quoted name="value" items of an "OAuth …" header, values decoded.
std::optional<QMap<QString, QString>> authorizationItems(const QByteArray &header)
{
    if (!header.startsWith("OAuth "))
        return std::nullopt;
    QMap<QString, QString> items;
    // Each comma-separated item must read name="value"; one malformed item rejects the whole
    // header, and a repeated name keeps its last value.
    for (QByteArray item : header.mid(6).split(',')) {
        item = item.trimmed();
        const qsizetype equals = item.indexOf('=');
        if (equals < 0 || !item.endsWith('"') || item.at(equals + 1) != '"')
            return std::nullopt;
        items.insert(QString::fromLatin1(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 2).chopped(1)));
    }
    return items;
}

} // namespace

std::optional<QMap<QString, QString>> verifiedOAuthItems(const ReceivedRequest &request, const QString &baseUrl,
                                                         const FakeOAuthConsumer &consumer,
                                                         const QList<QPair<QString, QString>> &otherPairs)
{
    const std::optional<QMap<QString, QString>> items = authorizationItems(request.header("Authorization"));
    const QString tokenKey = items ? items->value("oauth_token") : QString();
    // The token may be absent, but when it is named it must be one the consumer issued, because
    // its secret is part of the signing key.
    const bool wellFormed = items && items->contains("realm") && items->value("oauth_consumer_key") == consumer.key
        && items->value("oauth_signature_method") == QLatin1String("HMAC-SHA1")
        && items->value("oauth_version") == QLatin1String("1.0") && !items->value("oauth_nonce").isEmpty()
        && !items->value("oauth_timestamp").isEmpty() && (tokenKey.isEmpty() || consumer.tokens.contains(tokenKey));
    if (!wellFormed)
        return std::nullopt;
    QList<QPair<QByteArray, QByteArray>> parameters;
    for (auto it = items->cbegin(); it != items->cend(); ++it) {
        if (it.key() != QLatin1String("realm") && it.key() != QLatin1String("oauth_signature"))
            parameters.append({oauthEncoded(it.key()), oauthEncoded(it.value())});
    }
    QList<QPair<QString, QString>> requestPairs = pairsOf(request.query) + otherPairs;
    // Form pairs enter the base string only for a form-encoded body; any other body is left out.
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        requestPairs += pairsOf(request.body);
    for (const auto &[name, value] : requestPairs)
        parameters.append({oauthEncoded(name), oauthEncoded(value)});
    // Pairs sort by encoded name, then by encoded value, in byte order, so "a=10" comes before
    // "a=2".
    std::sort(parameters.begin(), parameters.end());
    QByteArrayList normalized;
    for (const auto &[name, value] : parameters)
        normalized << name + '=' + value;
    // The joined pairs are encoded again as a whole, so their '=' and '&' become %3D and %26.
    const QByteArray baseString = request.method + '&' + oauthEncoded(baseUrl + QString::fromUtf8(request.path)) + '&'
        + normalized.join('&').toPercentEncoding();
    // Without a token the key is the encoded consumer secret followed by a bare '&'.
    const QByteArray signingKey = oauthEncoded(consumer.secret) + '&' + oauthEncoded(consumer.tokens.value(tokenKey));
    const QByteArray expected =
        QMessageAuthenticationCode::hash(baseString, signingKey, QCryptographicHash::Sha1).toBase64();
    if (expected != items->value("oauth_signature").toLatin1())
        return std::nullopt;
    // The items returned still include realm and oauth_signature.
    return items;
}

} // namespace testsupport
