/*
 * Builds a Delicious bookmark save signed with OAuth HMAC-SHA1. The bookmark's values and the
 * OAuth values are percent-encoded and joined in name order into the signature base string. That
 * string is signed with the consumer secret and the token secret. The result carries the address
 * with the bookmark in its query and an Authorization header with the OAuth values.
 */
#include "sharing/delicious/GRDeliciousSignedRequest.h"

#include "oauth/OAHMAC_SHA1SignatureProvider.h"
#include "oauth/OAURLEncoding.h"
#include "sharing/delicious/GRYahooApplication.h"

#include <QUrl>

namespace {

QString encoded(const QString &value)
{
    return OAURLEncoding::URLEncodedString(value);
}

// Token values arrive encoded from Yahoo; each is signed in one normal form.
QString normalised(const QString &value)
{
    // Decoding before encoding means a "%" already in the token is not encoded a second time into
    // "%25".
    return encoded(OAURLEncoding::URLDecodedString(value));
}

} // namespace

GRDeliciousSignedRequest GRDeliciousSignedRequest::make(const QString &address, const Bookmark &bookmark,
                                                        const Signing &signing)
{
    const QString shared = bookmark.shared ? QStringLiteral("yes") : QStringLiteral("no");
    const QString description = encoded(bookmark.description);
    const QString tags = encoded(bookmark.tags);
    const QString url = encoded(bookmark.url);
    // The same encoded values go into the base string, the header and the query, so what is signed
    // matches what is sent.
    const QString token = normalised(signing.token);
    // Sorted by name, as the signature base string wants them.
    const QString parameters =
        QStringLiteral("description=%1&oauth_consumer_key=%2&oauth_nonce=%3&oauth_signature_method=HMAC-SHA1"
                       "&oauth_timestamp=%4&oauth_token=%5&oauth_version=1.0&shared=%6&tags=%7&url=%8")
            .arg(description, encoded(GRYahooApplication::ConsumerKey), encoded(signing.nonce),
                 encoded(signing.timestamp), token, shared, tags, url);
    GRDeliciousSignedRequest request;
    // The address and the whole parameter string are encoded again, so the string's "=" and "&"
    // are escaped too; for example "shared=yes" appears as "shared%3Dyes".
    request.signatureBaseString =
        QStringLiteral("GET&%1&%2")
            .arg(encoded(OAURLEncoding::URLStringWithoutQuery(QUrl(address))), encoded(parameters));
    // The key joins the consumer secret and the token secret with "&", each encoded; the token
    // secret is normalised the same way as the token.
    const QString key =
        encoded(GRYahooApplication::ConsumerSecret) + QLatin1Char('&') + normalised(signing.tokenSecret);
    const QString signature = OAHMAC_SHA1SignatureProvider().signClearText(request.signatureBaseString, key);
    // The signature is encoded like the other values before it goes between quotes. The header
    // repeats the signed OAuth values and adds the realm, which is not encoded.
    request.authorization =
        QStringLiteral(
            "OAuth realm=\"%1\",oauth_consumer_key=\"%2\",oauth_nonce=\"%3\",oauth_signature_method=\"HMAC-SHA1\","
            "oauth_timestamp=\"%4\",oauth_token=\"%5\",oauth_version=\"1.0\",oauth_signature=\"%6\"")
            .arg(GRYahooApplication::Realm, encoded(GRYahooApplication::ConsumerKey), encoded(signing.nonce),
                 encoded(signing.timestamp), token, encoded(signature))
            .toUtf8();
    // The query holds only the bookmark's values, already encoded; the OAuth values travel in the
    // header.
    request.address =
        QStringLiteral("%1?description=%2&shared=%3&tags=%4&url=%5").arg(address, description, shared, tags, url);
    return request;
}
