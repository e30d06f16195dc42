/*
 * Sends OAuth-signed GET and POST requests through OWHttpRequest to a fake HTTP server and
 * inspects exactly what arrived. verifiedSignature rebuilds the signature from the received
 * header, query or body, using the same consumer and token as the sender, so a pass means the
 * signature matches the bytes on the wire. The fixture installs the consumer provider and a log
 * sink before each test and removes both afterwards. Replies reach RecordingDelegate only while
 * its event loop is running.
 */
#include "net/OWHttpRequest.h"
#include "oauth/OAHMAC_SHA1SignatureProvider.h"
#include "oauth/OASignatureBaseString.h"
#include "oauth/OAURLEncoding.h"
#include "platform/foundation/Log.h"
#include "support/FakeHttpServer.h"
#include "net/RecordingDelegate.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::ReceivedRequest;

namespace {

// The consumer secret contains '&', the character that joins the two secrets into the signing key,
// so verification depends on how the secret is escaped.
const OAConsumer kConsumer("consumer-key", "consumer&secret");
const OAToken kToken("token-key", "token-secret");

// Checks the signature the way the service would: from the bytes it received.
QString verifiedSignature(const ReceivedRequest &received, const QString &url)
{
    QMap<QString, QString> header;
    const QString authorization = QString::fromUtf8(received.header("Authorization"));
    const QRegularExpression item("(\\w+)=\"([^\"]*)\"");
    // Each key="value" item is percent-decoded; for example oauth_token="token-key" yields the key
    // oauth_token with the value token-key.
    for (auto it = item.globalMatch(authorization); it.hasNext();) {
        const auto match = it.next();
        header.insert(match.captured(1), OAURLEncoding::URLDecodedString(match.captured(2)));
    }
    OARequestParameters parameters;
    for (auto it = header.cbegin(); it != header.cend(); ++it) {
        // The realm and the signature itself are not part of the signed parameters.
        if (it.key() != "realm" && it.key() != "oauth_signature")
            parameters.append({it.key(), it.value()});
    }
    const QByteArray &carried = received.method == "GET" ? received.query : received.body;
    for (const QString &piece : QString::fromUtf8(carried).split('&', Qt::SkipEmptyParts)) {
        const QStringList pair = piece.split('=');
        // A piece without '=' gets an empty value through value(1) rather than indexing past the
        // list.
        parameters.append({OAURLEncoding::URLDecodedString(pair[0]), OAURLEncoding::URLDecodedString(pair.value(1))});
    }
    const QString base = OASignatureBaseString::baseString(received.method, QUrl(url), parameters);
    const QString expected = OAHMAC_SHA1SignatureProvider().signClearText(
        base, OASignatureBaseString::signingSecret(kConsumer.secret(), kToken.secret()));
    // An empty string means the signature did not match, which is what the tests check for.
    return expected == header.value("oauth_signature") ? expected : QString();
}

class SignedRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OWHttpRequest::setTwitterConsumerProvider([] { return kConsumer; });
        // Log lines are captured so a test can check that no secret or authorization data was
        // logged.
        foundation::setLogSink([this](const QString &line) { logLines << line; });
    }
    void TearDown() override
    {
        OWHttpRequest::setTwitterConsumerProvider({});
        foundation::setLogSink({});
    }

    FakeHttpServer server;
    RecordingDelegate delegate;
    QStringList logLines;
};

} // namespace

TEST_F(SignedRequestTest, PostCarriesTheSourcePairAndAVerifiableSignature)
{
    server.route("POST", "/1/statuses/update.json", FakeReply::text("{}", "application/json"));
    const QString url = server.url("/1/statuses/update.json");
    OWHttpRequest request(&delegate);
    request.requestAuthPOST(url, QStringLiteral("status=hello%20world"), kToken);
    ASSERT_TRUE(delegate.waitForReports());
    const ReceivedRequest received = server.lastRequest();
    // The source pair is appended to the caller's already-encoded body.
    EXPECT_EQ(received.body, "status=hello%20world&source=Quillfeed");
    EXPECT_TRUE(received.header("Authorization").startsWith("OAuth realm=\"\", oauth_consumer_key=\"consumer-key\", "
                                                            "oauth_token=\"token-key\", oauth_signature_method=\"HMAC-SHA1\""));
    EXPECT_FALSE(verifiedSignature(received, url).isEmpty());
    EXPECT_EQ(received.header("X-Twitter-Client"), "Quillfeed");
    EXPECT_EQ(received.header("X-Twitter-Client-Version"), "1.3");
    EXPECT_FALSE(received.header("X-Twitter-Client-URL").isEmpty());
    EXPECT_FALSE(received.hasHeader("Cookie"));
    // No logged line may reveal a secret, the authorization header or the signature.
    for (const QString &line : logLines) {
        EXPECT_FALSE(line.contains("secret") || line.contains("OAuth ") || line.contains("oauth_signature"))
            << line.toStdString();
    }
}

TEST_F(SignedRequestTest, PostWithoutABodySendsOnlyTheSourcePair)
{
    server.route("POST", "/1/friendships/create/quillfeed.json", FakeReply::text("{}"));
    OWHttpRequest request(&delegate);
    request.requestAuthPOST(server.url("/1/friendships/create/quillfeed.json"), QString(), kToken);
    ASSERT_TRUE(delegate.waitForReports());
    // Without a body, the sent body is exactly this string, leading '?' included.
    EXPECT_EQ(server.lastRequest().body, "?source=Quillfeed");
}

TEST_F(SignedRequestTest, GetSignsItsQueryAndUsesTheUrlAsWritten)
{
    server.route("GET", "/1/friendships/exists.json", FakeReply::text("true"));
    const QString url = server.url("/1/friendships/exists.json?user_a=ann&user_b=quillfeed");
    OWHttpRequest request(&delegate);
    request.setUsingTimeout(true);
    request.requestAuthGET(url, kToken);
    // Using the timeout sets a limit on the URL request itself, and no watchdog is expected right
    // after the call.
    EXPECT_FALSE(request.isWatchdogArmed());
    ASSERT_TRUE(delegate.waitForReports());
    const ReceivedRequest received = server.lastRequest();
    EXPECT_EQ(received.query, "user_a=ann&user_b=quillfeed");
    // The URL is verified without its query, because the query parameters are read from the
    // received query instead.
    EXPECT_FALSE(verifiedSignature(received, server.url("/1/friendships/exists.json")).isEmpty());
    EXPECT_EQ(request.URLRequest().timeout(), std::chrono::seconds(10));
}

TEST_F(SignedRequestTest, AnUnusableUrlFailsFromTheEventLoop)
{
    OWHttpRequest request(&delegate);
    // The space in the host makes the URL unusable.
    request.requestAuthGET(QStringLiteral("http://exa mple.com/x"), kToken);
    // The failure is not reported during the call; it arrives only once the event loop runs.
    EXPECT_TRUE(delegate.reports.isEmpty());
    ASSERT_TRUE(delegate.waitForReports());
    EXPECT_EQ(delegate.reports[0].error.code(), foundation::Error::BadURL);
}
