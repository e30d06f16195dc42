/*
 * Checks the signing parts one at a time: the HMAC-SHA1 function against fixed digests, the two
 * signature providers, percent-encoding, and the base string and signing secret built by
 * OASignatureBaseString. The base string cases pass the parameters and the URL separately. They
 * show that only the given parameters are signed: the URL supplies scheme, host and path, and its
 * query is dropped.
 */
#include "oauth/OAHMAC_SHA1SignatureProvider.h"
#include "oauth/OAPlaintextSignatureProvider.h"
#include "oauth/OASignatureBaseString.h"
#include "oauth/OAURLEncoding.h"

#include <gtest/gtest.h>

// RFC 2202 section 3, including the keys longer than a block (cases 6 and 7).
TEST(HmacSha1, MatchesTheRfc2202Vectors)
{
    struct Case {
        QByteArray key;
        QByteArray data;
        QByteArray digest;
    };
    // The 80-byte keys are longer than the 64-byte SHA-1 block, so they are hashed before use;
    // those entries check that path.
    const Case cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OAHMAC_SHA1SignatureProvider::hmacSha1(c.key, c.data).toHex(), c.digest) << c.data.left(20).data();
}

TEST(HmacSha1, SignsTextAsTwentyEightBase64Characters)
{
    const OAHMAC_SHA1SignatureProvider provider;
    EXPECT_EQ(provider.name(), "HMAC-SHA1");
    const QString signature = provider.signClearText("what do ya want for nothing?", "Jefe");
    // This is the base64 form of the same digest as the "Jefe" vector above.
    EXPECT_EQ(signature, "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    // A 20-byte digest always takes 28 base64 characters with one "=" pad, whatever the text
    // length, even with an empty secret.
    EXPECT_EQ(provider.signClearText(QString(2000, QChar(u'é')), QString()).size(), 28);
}

TEST(PlaintextSignature, IsTheSecretItself)
{
    const OAPlaintextSignatureProvider provider;
    EXPECT_EQ(provider.name(), "PLAINTEXT");
    EXPECT_EQ(provider.signClearText("ignored", "kd24iq12o263ja94&pfsferu6ol9j7j98"),
              "kd24iq12o263ja94&pfsferu6ol9j7j98");
}

TEST(OAuthEncoding, EscapesAllButTheUnreservedCharacters)
{
    // Only letters, digits and -._~ pass through; everything else is escaped with upper-case hex,
    // a space included as %20 rather than "+".
    EXPECT_EQ(OAURLEncoding::URLEncodedString("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(OAURLEncoding::URLEncodedString("!*'();:@&=+$,/?%#[] "),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    // Non-ASCII text is escaped byte by byte from its UTF-8 form.
    EXPECT_EQ(OAURLEncoding::URLEncodedString("é☃"), "%C3%A9%E2%98%83");
    // Decoding leaves "+" as it is rather than turning it into a space.
    EXPECT_EQ(OAURLEncoding::URLDecodedString("a%20b+c%C3%A9"), "a b+cé");
}

// RFC 5849 section 1.2: the signed GET of the photo example (it sends no oauth_version).
TEST(SignatureBaseString, ReproducesTheRfc5849PhotoExample)
{
    const OARequestParameters parameters{
        {"file", "vacation.jpg"},
        {"size", "original"},
        {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
        {"oauth_token", "nnpp935s01sl7vtp"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131202"},
        {"oauth_nonce", "chapoH"},
    };
    // The URL carries the same query as the list, yet each pair appears once in the base, because
    // the query is dropped and only the given list is used.
    const QString base = OASignatureBaseString::baseString(
        "GET", QUrl("http://photos.example.net/photos?file=vacation.jpg&size=original"), parameters);
    EXPECT_EQ(base, "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
                    "dpf43f3p2l4k3l03%26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26"
                    "oauth_timestamp%3D137131202%26oauth_token%3Dnnpp935s01sl7vtp%26size%3Doriginal");
    // Each secret is encoded and the two are joined by "&".
    const QString secret = OASignatureBaseString::signingSecret("kd24iq12o263ja94", "pfsferu6ol9j7j98");
    EXPECT_EQ(OAHMAC_SHA1SignatureProvider().signClearText(base, secret), "MdnDzJ1jTUFmFwW/IAHpM5tji7G=");
}

// RFC 5849 section 3.4.1.1: repeated names, empty values and values that are escapes themselves.
TEST(SignatureBaseString, ReproducesTheRfc5849NormalisationExample)
{
    // The values are given already decoded: the b5 value "=%3D" is encoded once for the pair and
    // once for the base, which gives %253D%25253D.
    const OARequestParameters parameters{
        {"b5", "=%3D"},
        {"a3", "a"},
        {"c@", ""},
        {"a2", "r b"},
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "7d8f3e4a"},
        {"c2", ""},
        {"a3", "2 q"},
    };
    // Pairs sort by encoded name, then by value: a3=2%20q comes before a3=a because "2" sorts
    // before "a", and c%40 comes before c2 because "%" sorts before "2".
    EXPECT_EQ(OASignatureBaseString::baseString("POST", QUrl("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"),
                                                parameters),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540"
              "%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3D"
              "HMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

TEST(SignatureBaseString, SortsByNameBeforeValue)
{
    // Comparing whole "name=value" strings would give "a1=1&a=2" ("1" sorts before "=").
    EXPECT_EQ(OASignatureBaseString::normalizedParameters({{"a", "2"}, {"a1", "1"}}), "a=2&a1=1");
    // Names are encoded before sorting, so "a b" becomes a%20b, and equal names are ordered by
    // their values.
    EXPECT_EQ(OASignatureBaseString::normalizedParameters({{"b", "z"}, {"b", "a"}, {"a b", "x"}}),
              "a%20b=x&b=a&b=z");
}

TEST(SignatureBaseString, EncodesBothSecretsAndKeepsTheAmpersandOfAnEmptyToken)
{
    // Each secret is encoded on its own, so an "&" inside the consumer secret cannot pass for the
    // separator, and the separator stays when the token secret is empty.
    EXPECT_EQ(OASignatureBaseString::signingSecret("c&s", ""), "c%26s&");
    EXPECT_EQ(OASignatureBaseString::signingSecret("c", "t s"), "c&t%20s");
}
