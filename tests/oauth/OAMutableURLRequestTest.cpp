/*
 * Checks how OAMutableURLRequest builds its signature base string, signs it and writes the
 * Authorization header. A fixed consumer, token, nonce and timestamp make every expected string
 * exact. prepare() fills the header from the signature, and signatureBaseString() and signature()
 * are compared with OAHMAC_SHA1SignatureProvider run directly on the same text and secret. Further
 * tests cover a missing token, POST bodies, the verifier, the plaintext provider, nonce and
 * timestamp generation, the parameter helpers for query and body, and reading a token reply.
 */
#include "oauth/OAHMAC_SHA1SignatureProvider.h"
#include "oauth/OAMutableURLRequest.h"
#include "oauth/OAParameterAdditions.h"
#include "oauth/OAPlaintextSignatureProvider.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const OAConsumer kConsumer("dpf43f3p2l4k3l03", "kd24iq12o263ja94");
const OAToken kToken("nnpp935s01sl7vtp", "pfsferu6ol9j7j98");

// Passes a null realm, which the header writes as realm="", the given provider (null gives
// HMAC-SHA1, as the first header shows), and the fixed nonce "chapoH" and timestamp "137131202".
OAMutableURLRequest signedRequest(const QString &url, std::optional<OAToken> token = kToken,
                                  std::shared_ptr<const OASignatureProviding> provider = nullptr)
{
    return OAMutableURLRequest(QUrl(url), kConsumer, std::move(token), QString(), std::move(provider), "chapoH",
                               "137131202");
}

// The expected signature comes from the same provider rather than being written out, so these
// tests check what gets signed and with which secret, not the hashing.
QString expectedSignature(const QString &base, const QString &secret)
{
    return OAHMAC_SHA1SignatureProvider().signClearText(base, secret);
}

} // namespace

TEST(OAMutableURLRequest, SignsTheQueryOfAGetAndTheUrlWithoutIt)
{
    OAMutableURLRequest request = signedRequest("http://photos.example.net/photos?size=original&file=vacation.jpg");
    request.prepare();
    // The URL's query pairs join the oauth ones in a single list sorted by name, the query is
    // dropped from the base URL, and oauth_version=1.0 is included.
    const QString base = "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
                         "dpf43f3p2l4k3l03%26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26"
                         "oauth_timestamp%3D137131202%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26"
                         "size%3Doriginal";
    EXPECT_EQ(request.signatureBaseString(), base);
    // The signing secret is the consumer secret and the token secret joined by "&".
    const QString signature = expectedSignature(base, "kd24iq12o263ja94&pfsferu6ol9j7j98");
    EXPECT_EQ(request.signature(), signature);
    // The header fields come in a fixed order, and the signature is percent-encoded there because
    // base64 can contain +, / and =.
    EXPECT_EQ(QString::fromUtf8(request.header("Authorization")),
              "OAuth realm=\"\", oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_token=\"nnpp935s01sl7vtp\", "
              "oauth_signature_method=\"HMAC-SHA1\", oauth_signature=\""
                  + QString::fromLatin1(QUrl::toPercentEncoding(signature))
                  + "\", oauth_timestamp=\"137131202\", oauth_nonce=\"chapoH\", oauth_version=\"1.0\"");
}

TEST(OAMutableURLRequest, LeavesTheTokenOutWhenItHasNoKey)
{
    // With no token, oauth_token is left out of both the base and the header, and the secret ends
    // in a bare "&" because the token secret is empty.
    OAMutableURLRequest request = signedRequest("https://api.example.com/token", std::nullopt);
    request.setMethod("POST");
    request.prepare();
    const QString base = request.signatureBaseString();
    EXPECT_FALSE(base.contains("oauth_token"));
    EXPECT_FALSE(request.header("Authorization").contains("oauth_token"));
    EXPECT_EQ(request.signature(), expectedSignature(base, "kd24iq12o263ja94&"));
}

TEST(OAMutableURLRequest, SignsTheBodyOfAPostDecodedAndEncodedAgain)
{
    // For a POST the parameters come from the body, so the query pair "ignored" is not signed.
    OAMutableURLRequest request = signedRequest("https://api.example.com/update?ignored=1");
    request.setMethod("POST");
    request.setBody("status=hello%20world&source=X");
    const QString base = request.signatureBaseString();
    EXPECT_TRUE(base.startsWith("POST&https%3A%2F%2Fapi.example.com%2Fupdate&"));
    // The body's hello%20world is decoded to "hello world", encoded again for the pair and once
    // more for the base, which gives hello%2520world.
    EXPECT_TRUE(base.contains("%26source%3DX%26status%3Dhello%2520world")) << base.toStdString();
    EXPECT_FALSE(base.contains("ignored"));
}

TEST(OAMutableURLRequest, AddsTheVerifierEncodedToTheBaseAndToTheHeader)
{
    OAToken token = kToken;
    // The space and quote are encoded to 12%20%2234 in the header value, and encoded once more to
    // 12%2520%252234 inside the base string.
    token.setPin("12 \"34");
    OAMutableURLRequest request = signedRequest("https://api.example.com/access", token);
    request.setMethod("POST");
    request.prepare();
    EXPECT_TRUE(request.signatureBaseString().contains("oauth_verifier%3D12%2520%252234"));
    // A quote in the PIN must not end the header's quoted value.
    EXPECT_TRUE(request.header("Authorization").endsWith("oauth_version=\"1.0\", oauth_verifier=\"12%20%2234\""));
}

TEST(OAMutableURLRequest, PlaintextSignsWithTheSecretPair)
{
    // PLAINTEXT signs with the secret pair itself, and the header encodes its "&" as %26.
    OAMutableURLRequest request =
        signedRequest("https://api.example.com/x", kToken, std::make_shared<OAPlaintextSignatureProvider>());
    request.prepare();
    EXPECT_EQ(request.signature(), "kd24iq12o263ja94&pfsferu6ol9j7j98");
    EXPECT_TRUE(request.header("Authorization").contains("oauth_signature_method=\"PLAINTEXT\""));
    EXPECT_TRUE(request.header("Authorization").contains("oauth_signature=\"kd24iq12o263ja94%26pfsferu6ol9j7j98\""));
}

TEST(OAMutableURLRequest, MakesAFreshNonceAndTimestampThatPreparingAgainKeeps)
{
    OAMutableURLRequest request(QUrl("https://api.example.com/x"), kConsumer);
    // The nonce has the upper-case UUID form and the timestamp has at least ten digits; the
    // default timeout is 10 seconds.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(request.nonce()).hasMatch());
    EXPECT_TRUE(QRegularExpression("^[0-9]{10,}$").match(request.timestamp()).hasMatch());
    EXPECT_EQ(request.timeout(), std::chrono::seconds(10));
    request.prepare();
    const QByteArray first = request.header("Authorization");
    // Preparing again reuses the same nonce and timestamp, so the header is unchanged, while a new
    // request draws a new nonce.
    request.prepare();
    EXPECT_EQ(request.header("Authorization"), first);
    EXPECT_NE(OAMutableURLRequest(QUrl("https://api.example.com/x"), kConsumer).nonce(), request.nonce());
}

TEST(OAParameterAdditions, ReadsAndWritesTheQueryOrTheBody)
{
    sys::UrlRequest get(QUrl("https://h/p?a=1&b=x%20y&flag"));
    // A query item without "=" reads as an empty value, and %20 decodes to a space.
    EXPECT_EQ(OAParameterAdditions::parameters(get),
              (OARequestParameters{{"a", "1"}, {"b", "x y"}, {"flag", ""}}));
    // Setting parameters on a GET rewrites the query, escaping an "&" inside a value and encoding
    // é as UTF-8 bytes.
    OAParameterAdditions::setParameters(get, {{"q", "a&b"}, {"n", "é"}});
    EXPECT_EQ(get.url().toEncoded(), "https://h/p?q=a%26b&n=%C3%A9");

    sys::UrlRequest post(QUrl("https://h/p"));
    post.setMethod("POST");
    // On a POST the parameters go into a form body instead, and Content-Length 17 is the byte
    // count of "status=hi%20there".
    OAParameterAdditions::setParameters(post, {{"status", "hi there"}});
    EXPECT_EQ(post.body(), "status=hi%20there");
    EXPECT_EQ(post.header("Content-Length"), "17");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(OAParameterAdditions::parameters(post), (OARequestParameters{{"status", "hi there"}}));
    post.setBody(QStringLiteral("status=café").toUtf8());
    EXPECT_EQ(OAParameterAdditions::parameters(post), (OARequestParameters{{"status", "café"}}))
        << "the body signs as the server reads it";

    sys::UrlRequest multipart(QUrl("https://h/upload?title=x"));
    multipart.setMethod("POST");
    // A multipart body is not parsed: the parameters come from the query, and after they have been
    // read the URL no longer carries the query.
    multipart.setHeader("Content-Type", "multipart/form-data; boundary=S0SOS");
    multipart.setBody("--S0SOS\r\n");
    EXPECT_EQ(OAParameterAdditions::parameters(multipart), (OARequestParameters{{"title", "x"}}));
    EXPECT_EQ(multipart.url().toString(), "https://h/upload");
}

TEST(OAToken, ReadsATokenReply)
{
    // Token and secret values are percent-decoded, the verifier is kept exactly as sent, and
    // unknown names such as x are ignored.
    const OAToken token =
        OAToken::createWithHTTPResponseBody("oauth_token=ab%2Fc&oauth_token_secret=s%3D1&oauth_verifier=v%20w&x=y");
    EXPECT_EQ(token.key(), "ab/c");
    EXPECT_EQ(token.secret(), "s=1");
    EXPECT_EQ(token.pin(), "v%20w");

    // A name with no "=" gives a null secret, and a reply without a verifier gives a null pin.
    const OAToken partial = OAToken::createWithHTTPResponseBody("oauth_token=k&oauth_token_secret");
    EXPECT_EQ(partial.key(), "k");
    EXPECT_TRUE(partial.secret().isNull());
    EXPECT_TRUE(partial.pin().isNull());

    // A default-made token has an empty key that is not null, unlike the unset fields of a parsed
    // reply.
    EXPECT_EQ(OAToken().key(), "");
    EXPECT_FALSE(OAToken().key().isNull());
}
