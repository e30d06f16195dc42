/*
 * Runs FBRequest against a local FakeFacebook server and checks what it sends and how each reply
 * ends. SetUp points the Facebook REST endpoint at the fake's base URL, and TearDown reloads the
 * default endpoints, so every call in a test reaches only the fake. Outcomes arrive through
 * RecordingRequestDelegate, and tests poll that delegate with QTest::qWaitFor. Time moves only
 * when a test advances the ManualClock, so timeouts and rate-limit windows fire exactly when a
 * test steps past them. The tests cover the login exchange, the signing of pairs, the multipart
 * body, the mapping from reply to outcome, deadlines and size limits, and the service refusing a
 * forged signature.
 */
#include "net/Endpoints.h"
#include "platform/foundation/Value.h"
#include "sharing/SharingTest.h"
#include "sharing/clients/FacebookTestSupport.h"
#include "sharing/clients/FakeFacebook.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBSessionReply.h"
#include "platform/system/UrlConnection.h"
#include "support/ManualClock.h"
#include "support/TrickleClock.h"

#include <QTest>

using namespace std::chrono_literals;
using testsupport::FakeFacebook;
using testsupport::FakeReply;

namespace {

class FacebookRequestTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        // Every request in this fixture looks up its address through Endpoints, so the redirect
        // has to be in place before any call is made.
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookRest, facebook.server.baseUrl());
    }
    void TearDown() override
    {
        // Restores the shared Endpoints before the base teardown, so the fake's address does not
        // carry over into later tests.
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    // Sends the sign-in exchange of a login token and waits for its outcome; each exchange
    // starts a burst of its own.
    void getSession(const QString &token)
    {
        // Requests start at most three per burst window (see FacebookSessionTest). Without this
        // step, a fifth exchange in a loop would queue behind the limit, and the manual clock
        // would never release it.
        clock.advance(FBSession::BurstWindow);
        // Clears earlier outcomes so that the wait below can only be satisfied by this exchange's
        // outcome.
        delegate.outcomes.clear();
        request.call(FBRequest::GetSessionMethod, {{"auth_token", token}});
        // The limit is ten seconds of real time. A failed ASSERT in this void helper returns only
        // from the helper, so callers check outcomes again afterwards.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate.outcomes.isEmpty(); }, 10000));
    }

    // Holds the clock for the whole test; it moves only when the test calls advance.
    testsupport::ManualClock clock;
    FakeFacebook facebook{kFacebookApiKey, kFacebookSecret};
    FBSession session{kFacebookApiKey, kFacebookSecret};
    RecordingRequestDelegate delegate;
    // Declared last so it is destroyed first, while the session and delegate it points to still
    // exist.
    FBRequest request{&session, &delegate};
};

TEST_F(FacebookRequestTest, ALoginTokenBecomesAStoredSession)
{
    getSession(facebook.issueToken());
    ASSERT_EQ(delegate.outcomes, QStringList{"loaded"});
    EXPECT_EQ(facebook.signatureFailures(), 0);
    // QMap keys come out sorted, so this compares exactly the set of fields the login call sent,
    // with no session fields among them.
    EXPECT_EQ(facebook.lastFields().keys(), (QStringList{"api_key", "auth_token", "format", "method", "sig", "v"}));

    const auto reply = FBSessionReply::fromReply(delegate.result);
    ASSERT_TRUE(reply.has_value());
    // begin persists the session. A separate FBSession then reads it back through resume, which
    // shows the values were stored and not just held in memory.
    session.begin(reply->uid, reply->sessionKey, reply->sessionSecret, reply->expires);
    FBSession resumed(kFacebookApiKey, kFacebookSecret);
    ASSERT_TRUE(resumed.resume());
    EXPECT_EQ(resumed.uid(), FakeFacebook::Uid);
    EXPECT_EQ(resumed.sessionKey(), FakeFacebook::SessionKey);
    EXPECT_EQ(resumed.sessionSecret(), FakeFacebook::SessionSecret);
    // The fake's expiry is in seconds since the epoch and must come back as the same instant in
    // UTC.
    EXPECT_EQ(resumed.expirationDate(), QDateTime::fromSecsSinceEpoch(FakeFacebook::Expires, Qt::UTC));
}

TEST_F(FacebookRequestTest, TheSignatureRunsTheSortedPairsTogetherWithTheSecret)
{
    const FBRequest::Params params{{"method", "facebook.auth.getSession"}, {"api_key", "key"}, {"v", "1.0"},
                                   {"format", "XML"}, {"auth_token", "tok"}, {"Zeta", "2"}, {"alpha", "1"}};
    // The expected value is a fixed digest. The mixed-case names Zeta and alpha make the result
    // depend on how names are ordered before hashing.
    EXPECT_EQ(FBRequest::signature(params, "secret"), "3319457d101f3e16c39ecce7c0c602d7");
}

TEST_F(FacebookRequestTest, ASessionCallIsSignedWithTheSessionSecret)
{
    session.begin(42, "the-key", "the-session-secret", {});
    // The stalled reply keeps the request in flight, so its parameters can still be read before
    // cancel ends it.
    facebook.setReply(FakeReply::text("<ok/>").stallingAfter(0));
    request.call("stream.publish", {{"message", "hi"}});
    FBRequest::Params sent = request.params();
    EXPECT_EQ(sent.value("session_key"), "the-key");
    EXPECT_EQ(sent.value("ss"), "1");
    // call_id is the clock's current time in whole seconds, which the ManualClock makes
    // reproducible.
    EXPECT_EQ(sent.value("call_id"), QString::number(clock.now().toSecsSinceEpoch()));
    // take removes sig so that the rest is exactly the set that was signed. It must match a
    // signature keyed by the session secret, not the application secret.
    const QString sig = sent.take("sig");
    EXPECT_EQ(sig, FBRequest::signature(sent, "the-session-secret"));
    request.cancel();
}

TEST_F(FacebookRequestTest, TheMultipartBodyEndsWithItsClosingBoundaryLine)
{
    facebook.setReply(FakeReply::text("<ok/>").stallingAfter(0));
    // The third argument is raw data, which goes into the body as a last part with a generic
    // content type.
    request.call(FBRequest::GetSessionMethod, {{"auth_token", "t"}}, QByteArray("\x01\x02raw"));
    const QByteArray body = request.generatePostBody();
    // api_key must be the first part, and every part is framed by the shared Boundary.
    EXPECT_TRUE(body.startsWith("--" + FBRequest::Boundary + "\r\nContent-Disposition: form-data; name=\"api_key\"\r\n\r\n"));
    EXPECT_TRUE(body.endsWith("Content-Type: content/unknown\r\n\r\n\x01\x02raw\r\n--" + FBRequest::Boundary + "--\r\n"));
    request.cancel();
    // Cancelling a request that is still pending reports exactly one "cancelled" outcome.
    EXPECT_EQ(delegate.outcomes, QStringList{"cancelled"});
}

TEST_F(FacebookRequestTest, EveryReplyEndsInOneOutcome)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *outcome;
        int code;
    };
    // Both malformed XML and a 500 without XML fail with code 1. A 500 whose body is well-formed
    // XML with a non-error root still loads, so the status code alone does not decide failure.
    const QList<Case> cases{
        {"error reply", testsupport::facebookError(102, "Session key invalid or no longer valid"), "failed", 102},
        {"malformed XML", FakeReply::text("<auth_getSession_response><uid>1</auth_getSession_response>"), "failed", 1},
        {"500 without XML", FakeReply::status(500, "Internal Server Error"), "failed", 1},
        {"500 with another root", testsupport::facebookXml("<result>ok</result>", 500), "loaded", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        facebook.setReply(c.reply);
        getSession("t");
        EXPECT_EQ(delegate.outcomes, QStringList{c.outcome});
        // Only a failure sets the error, so the code is checked just for the failed cases.
        if (delegate.outcomes.value(0) == "failed") {
            EXPECT_EQ(delegate.error.code(), c.code);
        }
    }
    // The error reply's domain is the REST host, its description the service's message.
    facebook.setReply(testsupport::facebookError(102, "Session key invalid"));
    getSession("t");
    // The domain is the REST endpoint's host, which here is the fake server's loopback address.
    EXPECT_EQ(delegate.error.domain(), "127.0.0.1");
    EXPECT_EQ(delegate.error.description(), "Session key invalid");
    // facebookError puts exactly one arg into request_args, and it is passed through as a list.
    EXPECT_EQ(delegate.error.userInfo().value("request_args").toList().size(), 1);
}

TEST_F(FacebookRequestTest, AStalledReplyTimesOutAfterThreeMinutes)
{
    facebook.setReply(FakeReply::text("<result>ok</result>").stallingAfter(0));
    request.call(FBRequest::GetSessionMethod, {{"auth_token", "t"}});
    // Waits for the response headers, so the stall being timed is in the body, after the response
    // has arrived.
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate.responses == 1; }, 10000));
    // Stepping 179 s and then 1 s checks that the timeout fires at exactly 180 s. processEvents
    // lets any timer that is already due run, so an early failure would show here.
    clock.advance(179s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.outcomes.isEmpty());
    clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate.outcomes.isEmpty(); }, 10000));
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
    EXPECT_EQ(delegate.error.code(), foundation::Error::TimedOut);
    EXPECT_FALSE(request.loading());
}

TEST_F(FacebookRequestTest, AReplyThatNeverEndsFailsAtTheStandardSizeOrDeadline)
{
    const QByteArray binary = "application/octet-stream";
    // Each 64 KiB chunk repeats every millisecond without end, so the standard size limit is
    // reached before any deadline.
    facebook.setReply(FakeReply::text(QByteArray(64 * 1024, 'x'), binary).endless(1ms));
    getSession("t");
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
    EXPECT_EQ(delegate.error.code(), sys::UrlConnection::DataLengthExceedsMaximum);

    facebook.setReply(FakeReply::text(QByteArray(100000, 'x'), binary).trickled(1, 2ms));
    // Same start as getSession, but without waiting, because this clock has to be stepped together
    // with the trickling server.
    clock.advance(FBSession::BurstWindow);
    delegate.outcomes.clear();
    request.call(FBRequest::GetSessionMethod, {{"auth_token", "t"}});
    const auto ended = [&] { return !delegate.outcomes.isEmpty(); };
    // Steps the clock in time with the server's trickle until the request ends, capped at twice
    // the deadline. The returned elapsed time has to equal the deadline itself.
    EXPECT_EQ(testsupport::advanceWithTrickle(clock, facebook.server, ended, 2 * sys::UrlRequest::StandardDeadline),
              sys::UrlRequest::StandardDeadline);
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
    EXPECT_EQ(delegate.error.code(), foundation::Error::TimedOut);
}

TEST_F(FacebookRequestTest, AFailedSignatureIsRefusedByTheService)
{
    // This session signs with a secret the fake does not share. The fake recomputes the signature
    // with its own secret and answers error 104.
    FBSession wrongSecret(kFacebookApiKey, "not-the-secret");
    FBRequest forged(&wrongSecret, &delegate);
    forged.call(FBRequest::GetSessionMethod, {{"auth_token", facebook.issueToken()}});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate.outcomes.isEmpty(); }, 10000));
    EXPECT_EQ(delegate.error.code(), 104);
    // Only this refused call is counted as a signature failure.
    EXPECT_EQ(facebook.signatureFailures(), 1);
}

} // namespace
