/*
 * Checks that a connection answers an HTTP Digest challenge with the default credential kept in
 * the shared credential storage for the challenged protection space. The fixture routes one path
 * that replies with a challenge unless the request passes the digest check. fetch runs a single
 * connection until it ends and returns what its delegate saw. Because the storage is shared by
 * every test, TearDown removes the default space's credentials so none is left to answer a later
 * challenge.
 */
#include "platform/system/UrlConnection.h"
#include "platform/system/UrlCredentialStorage.h"
#include "support/FakeDigestAuthentication.h"
#include "support/FakeHttpServer.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeDigestAuthentication;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::ReceivedRequest;

namespace {

// A finish and a failure both count as an end, so fetch can stop waiting whichever way the
// exchange went.
struct StatusRecorder : sys::UrlConnectionDelegate {
    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override
    {
        status = response.statusCode();
    }
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override { body += data; }
    void connectionDidFinishLoading(sys::UrlConnection *) override { ++ends; }
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &) override { ++ends; }
    int status = 0;
    int ends = 0;
    QByteArray body;
};

class UrlChallengeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", "/private", [this](const ReceivedRequest &request) {
            return digest.accepts(request) ? FakeReply::text("welcome") : digest.challenge();
        });
    }
    void TearDown() override { storage().removeCredentials(space()); }

    static sys::UrlCredentialStorage &storage() { return sys::UrlCredentialStorage::sharedCredentialStorage(); }
    // The default realm matches the one the server challenges with, so space() is the space a
    // stored credential must match.
    sys::UrlProtectionSpace space(const QString &realm = QStringLiteral("vault")) const
    {
        return {QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("http"), realm,
                sys::UrlProtectionSpace::AuthenticationMethod::HttpDigest};
    }
    // If the ten-second wait times out, only an expectation fails; the recorder is still returned
    // with whatever it holds.
    StatusRecorder fetch()
    {
        StatusRecorder recorder;
        sys::UrlConnection connection(sys::UrlRequest(QUrl(server.url("/private"))), &recorder);
        connection.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.ends > 0; }, 10000));
        return recorder;
    }
    // Counts the requests sent without an Authorization header, which the server could only answer
    // with a challenge.
    int challengedRequests() const
    {
        int count = 0;
        for (const ReceivedRequest &request : server.requests())
            count += request.hasHeader("Authorization") ? 0 : 1;
        return count;
    }

    FakeHttpServer server;
    FakeDigestAuthentication digest{QStringLiteral("vault"), QStringLiteral("ann"), QStringLiteral("s3cret:x")};
};

} // namespace

TEST_F(UrlChallengeTest, ADigestChallengeIsAnsweredWithTheSpaceDefaultCredential)
{
    storage().setDefaultCredential({QStringLiteral("ann"), QStringLiteral("s3cret:x")}, space());
    const StatusRecorder recorder = fetch();
    EXPECT_EQ(recorder.status, 200);
    EXPECT_EQ(recorder.body, "welcome");
}

TEST_F(UrlChallengeTest, AWrongOrMissingCredentialIsTriedOnceAndTheServers401Arrives)
{
    struct Case {
        const char *name;
        std::optional<sys::UrlCredential> credential;
        QString realm;
        int requests;
    };
    // A wrong password costs two requests: the first, and one retry with the stored credential.
    // With nothing stored for the challenged realm, the first 401 is delivered as it came.
    const Case cases[] = {
        {"wrong password", sys::UrlCredential{QStringLiteral("ann"), QStringLiteral("guess")}, "vault", 2},
        {"no credential", std::nullopt, "vault", 1},
        {"credential of another realm", sys::UrlCredential{QStringLiteral("ann"), QStringLiteral("s3cret:x")}, "other",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        if (c.credential)
            storage().setDefaultCredential(*c.credential, space(c.realm));
        const StatusRecorder recorder = fetch();
        EXPECT_EQ(recorder.status, 401);
        EXPECT_EQ(recorder.body, "<html><body>401 Unauthorized</body></html>");
        EXPECT_EQ(server.requestCount(), c.requests);
        // Cleared for each case, because TearDown clears only the default realm and the next case
        // must start with nothing stored.
        storage().removeCredentials(space(c.realm));
    }
}

TEST_F(UrlChallengeTest, ACredentialReplacedInTheStorageIsUsedForTheNextRequest)
{
    storage().setDefaultCredential({QStringLiteral("ann"), QStringLiteral("s3cret:x")}, space());
    EXPECT_EQ(fetch().status, 200);
    storage().setDefaultCredential({QStringLiteral("ann"), QStringLiteral("old")}, space());
    EXPECT_EQ(fetch().status, 401);
    storage().setDefaultCredential({QStringLiteral("ann"), QStringLiteral("s3cret:x")}, space());
    EXPECT_EQ(fetch().status, 200);
    // The server's log is never cleared here, so this counts the first request of each of the
    // three fetches.
    EXPECT_EQ(challengedRequests(), 3);
}
