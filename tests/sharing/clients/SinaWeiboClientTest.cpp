/*
 * Drives GRSinaWeiBo clients against a FakeSinaWeibo server that the fixture installs as the
 * SinaWeibo endpoint. Each test starts one call through call() and checks two things: what the
 * client reported to its callback, and what the fake received. SetUp builds a shared OAuthEngine
 * with the app key and secret, then restores an access token that the fake itself issued, so the
 * fake can check each request's signature. The fake counts signatures it could not verify, and the
 * tests expect that count to stay at zero. TearDown reloads the endpoint table so the fake's
 * address does not reach later tests.
 */
#include "net/Endpoints.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "support/FakeSinaWeibo.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/weibo/GRSinaWeiBo.h"
#include "sharing/weibo/OAuthEngine.h"
#include "sharing/weibo/OAuthEngineDelegate.h"
#include "support/FakeSharingServices.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeSinaWeibo;

namespace {

// What a target heard of one call.
struct Heard {
    int statusCode = -1;
    QString errorMessage;
    QString errorDetail;
    bool succeeded = false;
    QVariant result;
};

class SinaWeiboClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::SinaWeibo, weibo.server.baseUrl());
        engine = std::make_shared<OAuthEngine>();
        engine->setConsumerKey(GRSinaWeiBo::weiboAppKey());
        engine->setConsumerSecret(GRSinaWeiBo::weiboAppSecret());
        // This runs after the consumer key and secret are set, so the engine is fully configured
        // before restoreToken asks isAuthorized.
        const auto [key, secret] = weibo.issueAccessToken();
        restoreToken(key, secret);
    }
    // Assigning a fresh load() replaces the whole shared table, which undoes the setBaseURL from
    // SetUp.
    void TearDown() override { Endpoints::sharedInstance() = Endpoints::load(); }
    // As a later launch finds it: the kept reply, whose verifier goes into every call.
    void restoreToken(const QString &key, const QString &secret)
    {
        // The delegate lives only on this stack frame. isAuthorized is the step that has the
        // engine consult it, and the delegate is detached right after, before kept goes out of
        // scope.
        struct Kept : OAuthEngineDelegate {
            QString reply;
            QString cachedOAuthDataForUsername(const QString &) override { return reply; }
        } kept;
        // Key and secret are percent-encoded because the reply is a string of &-separated
        // name=value pairs. The verifier 482913 is what the post test later looks for in the
        // Authorization header.
        kept.reply = "oauth_token=" + QUrl::toPercentEncoding(key) + "&oauth_token_secret="
            + QUrl::toPercentEncoding(secret) + "&oauth_verifier=482913&user_id=" + FakeSinaWeibo::UserId;
        engine->setDelegate(&kept);
        ASSERT_TRUE(engine->isAuthorized());
        engine->setDelegate(nullptr);
    }
    // Starts one call on a new client and waits for what its target hears.
    std::optional<Heard> call(const std::function<void(GRSinaWeiBo *)> &start)
    {
        std::optional<Heard> heard;
        // The callback copies the client's state at report time, because call() then waits for the
        // client to be destroyed, after which it can no longer be asked.
        GRSinaWeiBo *client = GRSinaWeiBo::create(&target, engine, [&](GRSinaWeiBo *c, const QVariant &result) {
            heard = Heard{c->statusCode(), c->errorMessage(), c->errorDetail(), c->didSucceed(), result};
        });
        // QPointer becomes null when the client is destroyed, which lets the second wait notice
        // the client going without touching a dangling pointer.
        const QPointer<GRSinaWeiBo> watched(client);
        start(client);
        // After 10 seconds without a report this yields nullopt. Callers ASSERT on it, so a silent
        // client fails the test instead of hanging it.
        if (!QTest::qWaitFor([&] { return heard.has_value(); }, 10000))
            return std::nullopt;
        // This check is non-fatal: the report is still returned even if the client lingers.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 10000)) << "the client goes once it reported";
        return heard;
    }

    // As a member it is built before SetUp runs, so its server's baseUrl already exists when SetUp
    // points the endpoint at it. It gets the same key and secret the engine signs with.
    FakeSinaWeibo weibo{GRSinaWeiBo::weiboAppKey(), GRSinaWeiBo::weiboAppSecret()};
    std::shared_ptr<OAuthEngine> engine;
    // A plain QObject that serves as the target of every client started through call(). It lives
    // as long as the fixture.
    QObject target;
};

} // namespace

TEST_F(SinaWeiboClientTest, AStatusIsASignedFormWithEveryByteButLettersDigitsDashAndUnderscoreEscaped)
{
    // Mixes non-ASCII text, reserved characters, a URL carrying its own query, and hash tags, so
    // the escaping of each kind shows up in the body.
    const QString status = QStringLiteral("你好 Fish & Chips #1: 100% a.b~c https://example.org/a?b=1&c=2 #Quillfeed#");
    const std::optional<Heard> heard = call([&](GRSinaWeiBo *client) { client->post(status); });
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->succeeded);
    EXPECT_EQ(heard->errorMessage, QString());
    EXPECT_EQ(heard->result.toMap().value("text"), "sent");
    EXPECT_EQ(weibo.statuses(), QStringList(status));
    EXPECT_EQ(weibo.signatureFailures(), 0);

    const testsupport::ReceivedRequest request = weibo.server.lastRequest();
    // Dot and tilde come out as %2E and %7E too, so this prefix pins how narrow the set of
    // unescaped characters is.
    EXPECT_TRUE(request.body.startsWith("status=%E4%BD%A0%E5%A5%BD%20Fish%20%26%20Chips%20%231%3A%20100%25%20a%2Eb%7Ec"))
        << request.body.toStdString();
    // The app key is appended last, as the source field.
    EXPECT_TRUE(request.body.endsWith("&source=" + GRSinaWeiBo::weiboAppKey().toUtf8()));
    // Content-Length must match the escaped body's byte count, not the character count of the
    // status.
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));
    EXPECT_TRUE(request.header("Authorization").contains("oauth_verifier=\"482913\""));
    EXPECT_FALSE(request.hasHeader("Cookie"));
}

TEST_F(SinaWeiboClientTest, TheReplyDecidesTheOutcomeAndA200CarryingAnErrorIsAFailure)
{
    const QString serverError = "Weibo Server Error";
    const QString statusError = "Server responded with an error";
    // Each row pairs a canned reply with the status, outcome, message, detail and result presence
    // the callback must report. For the 500 and 304 rows, the detail is a short description of the
    // status rather than the body.
    const struct {
        const char *name;
        FakeReply reply;
        int status;
        bool succeeded;
        QString message;
        QString detail;
        bool hasResult;
    } cases[] = {
        {"a status", FakeReply::text(R"({"id":1,"text":"sent"})"), 200, true, {}, {}, true},
        {"200 with an error", FakeReply::text(R"({"error_code":"400","error":"40028:Error: repeated weibo text!"})"),
         200, false, serverError, "40028:Error: repeated weibo text!", true},
        {"revoked on 200", FakeReply::text(R"({"error":"40072:Error: accessor was revoked!"})"), 200, false,
         serverError, "40072:Error: accessor was revoked!", true},
        {"200 not JSON", FakeReply::text("<html>Proxy login</html>", "text/html"), 200, false, serverError,
         "The reply could not be read.", false},
        {"200 not UTF-8", FakeReply::text("{\"id\":1,\"text\":\"\xff\"}"), 200, false, serverError,
         "The reply could not be read.", false},
        {"400 with an error", FakeReply::status(400, R"({"error":"40025:Error: text too long"})"), 400, false,
         serverError, "40025:Error: text too long", true},
        {"403 with an error", FakeReply::status(403, R"({"error":"40302:Error: auth faild!"})"), 403, false,
         serverError, "40302:Error: auth faild!", true},
        {"403 without one", FakeReply::status(403, "forbidden"), 403, false, statusError, "forbidden", false},
        {"401", FakeReply::status(401, R"({"error":"40072:Error: accessor was revoked!"})"), 401, false,
         "Authentication Failed", "Wrong username/Email and password combination.", false},
        {"500", FakeReply::status(500, "<html/>"), 500, false, statusError, "internal server error", false},
        {"304", FakeReply::status(304), 304, false, statusError, "not modified", false},
        {"dropped", FakeReply::text("{}").dropped(), 0, false, "Connection Failed", "The network connection was lost.",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // setReply replaces the fake's answer on the update path before each row. The engine and
        // target are shared across all rows.
        weibo.setReply("/statuses/update.json", c.reply);
        const std::optional<Heard> heard = call([](GRSinaWeiBo *client) { client->post("hello"); });
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->statusCode, c.status);
        EXPECT_EQ(heard->succeeded, c.succeeded);
        EXPECT_EQ(heard->errorMessage, c.message);
        EXPECT_EQ(heard->errorDetail, c.detail);
        // A result is present when the body was a JSON object. The exceptions are the 401 row,
        // whose fixed message replaces the body, and the dropped connection.
        EXPECT_EQ(heard->result.isValid(), c.hasResult);
    }
    // Every row was still signed correctly, so no failing outcome can be blamed on a bad
    // signature.
    EXPECT_EQ(weibo.signatureFailures(), 0);
}

TEST_F(SinaWeiboClientTest, APictureGoesAsAMultipartUploadSignedByTheQueryItNoLongerCarries)
{
    static const char bytes[] = "\xFF\xD8\xFF\xE0 jpeg bytes \r\n--0194 \x00\x01 end";
    // sizeof counts the literal's terminating zero, hence the minus one. The pointer-and-length
    // constructor keeps bytes a C-string constructor would stop at.
    const QByteArray picture(bytes, sizeof bytes - 1); // the zero byte inside is part of the picture
    const QString status = QStringLiteral("图片 & more: a+b=c; 50% ~done");
    const std::optional<Heard> heard = call([&](GRSinaWeiBo *client) { client->upload(picture, status); });
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->succeeded) << heard->errorMessage.toStdString() << heard->errorDetail.toStdString();
    EXPECT_EQ(weibo.signatureFailures(), 0);
    EXPECT_EQ(weibo.statuses(), QStringList(status));
    EXPECT_EQ(weibo.pictures(), QList<QByteArray>({picture}));
    const testsupport::ReceivedRequest request = weibo.server.lastRequest();
    EXPECT_EQ(request.path, "/statuses/upload.json");
    // The URL carries no query, yet the fake verified the signature. So the signing parameters
    // travel only inside the multipart body.
    EXPECT_EQ(request.query, QByteArray());
    // The boundary is a fixed string, which lets the expected header be written out in full.
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=0194784892923");
    // multipartBody is a public static, so the test builds the same body and compares only its
    // size with the header.
    EXPECT_EQ(request.header("Content-Length").toInt(),
              GRSinaWeiBo::multipartBody(picture, status, GRSinaWeiBo::weiboAppKey()).size());
}

TEST_F(SinaWeiboClientTest, TheFriendshipQuestionAndTheFollowCarryTheUserAndTheApplicationKey)
{
    const std::optional<Heard> friendship = call([](GRSinaWeiBo *client) { client->getFriendship(5); });
    ASSERT_TRUE(friendship);
    EXPECT_TRUE(friendship->succeeded);
    // The following flag is read from the nested source object of the fake's reply.
    EXPECT_EQ(friendship->result.toMap().value("source").toMap().value("following"), false);
    const testsupport::ReceivedRequest question = weibo.server.lastRequest();
    EXPECT_EQ(question.method + " " + question.path, "GET /friendships/show.json");
    EXPECT_EQ(question.query, "target_id=5&source=" + GRSinaWeiBo::weiboAppKey().toUtf8());

    const std::optional<Heard> follow =
        call([](GRSinaWeiBo *client) { client->follow(GRSinaWeiBo::quillfeedUserId()); });
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->succeeded);
    // The fake records the followed id as its decimal string.
    EXPECT_EQ(weibo.followed(), QStringList(QString::number(GRSinaWeiBo::quillfeedUserId())));
    EXPECT_EQ(weibo.signatureFailures(), 0);
}

TEST_F(SinaWeiboClientTest, AnAuthenticationChallengeIsNeverAnsweredWithMadeUpCredentials)
{
    // A username and password are stored so that a client answering the Basic challenge from
    // defaults would have something to send.
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("someone"), "username");
    defaults.setObject(QStringLiteral("guess"), "password");
    weibo.setReply("/statuses/update.json",
                   FakeReply::status(401, "sign in").withHeader("WWW-Authenticate", "Basic realm=\"weibo\""));
    const std::optional<Heard> heard = call([](GRSinaWeiBo *client) { client->post("hello"); });
    // These are removed before any ASSERT, so a failing check does not leave them behind for later
    // tests.
    defaults.removeObject("username");
    defaults.removeObject("password");
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->statusCode, 401);
    EXPECT_EQ(heard->errorMessage, "Authentication Failed");
    // Exactly one request means no retry followed the 401 challenge.
    ASSERT_EQ(weibo.server.requestCount(), 1);
    EXPECT_FALSE(weibo.server.lastRequest().header("Authorization").startsWith("Basic"));
}

TEST_F(SinaWeiboClientTest, AClientLetGoOfInItsCallbackGoesLaterAndOneWhoseTargetWentReportsNothing)
{
    // The holder lets go in the callback; the client still reads its own state afterwards.
    QPointer<GRSinaWeiBo> held = GRSinaWeiBo::create(&target, engine, [&](GRSinaWeiBo *client, const QVariant &) {
        // deleteLater rather than delete, because the client still reads its own state after the
        // callback returns.
        client->deleteLater();
        held.clear();
    });
    QPointer<GRSinaWeiBo> watched = held;
    held->post("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 10000));
    // Once the client is gone, the activity indicator must be hidden again.
    EXPECT_FALSE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());

    auto shortLived = std::make_unique<QObject>();
    bool heard = false;
    // stallingAfter(0) holds the second call open, so the target can be destroyed while the call
    // is in flight.
    weibo.setReply("/statuses/update.json", FakeReply::text("{}").stallingAfter(0));
    held = GRSinaWeiBo::create(shortLived.get(), engine, [&](GRSinaWeiBo *, const QVariant &) { heard = true; });
    held->post("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return weibo.server.requestCount() == 2; }, 10000));
    EXPECT_TRUE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());
    // Destroying the target must take the client with it, before any reply arrives and without
    // running the callback.
    shortLived.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.isNull(); }, 10000));
    EXPECT_FALSE(heard);
    EXPECT_FALSE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());
}
