/*
 * Tests OWXauth's token exchange against a FakeTwitter server. getAuth and silentGetAuth post a
 * name and password. On a whole token reply they store the token in user defaults, and getAuth
 * announces the outcome through two notifications, which SignInRecorder turns into strings. The
 * fixture points the Twitter endpoint at the fake and adds one user. TearDown removes tokens under
 * every name the tests store, including the screen name the fake may return.
 */
#include "net/Endpoints.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/twitter/OWXauth.h"
#include "support/FakeTwitter.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeReply;

namespace {

// Records both sign-in notifications as "ok <user> <token key>" and "error <user>".
class SignInRecorder {
public:
    SignInRecorder()
    {
        foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
        // Both observers are registered under this object, so the destructor removes them with one
        // call. Copying is deleted because the lambdas capture this.
        center.addObserver(this, OWXauth::AccessTokenOkNotification, nullptr, [this](const foundation::Notification &n) {
            // The token arrives in the notification's userInfo, and only its key is recorded.
            calls << QStringLiteral("ok %1 %2").arg(n.userInfo.value("username").toString(),
                                                    n.userInfo.value("token").value<OAToken>().key());
        });
        center.addObserver(this, OWXauth::AccessTokenErrorNotification, nullptr, [this](const foundation::Notification &n) {
            calls << QStringLiteral("error %1").arg(n.userInfo.value("username").toString());
        });
    }
    ~SignInRecorder() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }
    SignInRecorder(const SignInRecorder &) = delete;
    SignInRecorder &operator=(const SignInRecorder &) = delete;

    bool waitFor(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return calls.size() >= count; }, 10000);
    }
    QStringList calls;
};

class TwitterTokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Twitter, twitter.server.baseUrl());
        twitter.addUser("someuser", "pa&ss w=rd#1");
    }
    void TearDown() override
    {
        for (const char *user : {"someuser", "SomeUser", "other"})
            OWXauth::removeAccessToken(user);
        Endpoints::sharedInstance() = Endpoints::load();
    }
    static QString storedKey(const QString &user)
    {
        const std::optional<OAToken> token = OWXauth::accessTokenForUser(user);
        // "none" marks a user with no stored token, so comparisons read plainly.
        return token ? token->key() : QStringLiteral("none");
    }

    testsupport::FakeTwitter twitter{OWXauth::quillfeedConsumer().key(), OWXauth::quillfeedConsumer().secret()};
    // Declared after twitter, so it is built after the fake and destroyed before it.
    SignInRecorder recorder;
};

} // namespace

TEST_F(TwitterTokenTest, ATokenReplyIsStoredUnderTheScreenNameOrTheRequestsNameAndOnlyWhenWhole)
{
    struct Case {
        const char *name;
        QString password;
        // With no reply set, the fake issues a genuine token for a correct password.
        std::optional<FakeReply> reply; // none: a fresh token from the fake
        QString outcome;                // "ok <user>" or "error someuser"
    };
    const Case cases[] = {
        {"screen name in the reply", "pa&ss w=rd#1",
         FakeReply::text("oauth_token=new%2Bkey&oauth_token_secret=s&screen_name=SomeUser"), "ok SomeUser"},
        {"no screen name", "pa&ss w=rd#1", FakeReply::text("oauth_token=new%2Bkey&oauth_token_secret=s"), "ok someuser"},
        {"a screen name with a second '='", "pa&ss w=rd#1",
         FakeReply::text("screen_name=Some=User&oauth_token=new%2Bkey&oauth_token_secret=s"), "ok someuser"},
        {"an empty screen name", "pa&ss w=rd#1",
         FakeReply::text("screen_name=&oauth_token=new%2Bkey&oauth_token_secret=s"), "ok someuser"},
        {"wrong password", "wrong", std::nullopt, "error someuser"},
        {"200 without tokens", "pa&ss w=rd#1", FakeReply::text("user_id=42&screen_name=SomeUser"), "error someuser"},
        {"200 with half a token", "pa&ss w=rd#1", FakeReply::text("oauth_token=new%2Bkey"), "error someuser"},
        {"server error", "pa&ss w=rd#1", FakeReply::status(500, "oauth_token=new%2Bkey&oauth_token_secret=s"),
         "error someuser"},
        {"dropped connection", "pa&ss w=rd#1", FakeReply::text("x").dropped(), "error someuser"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with an old token under someuser and none under SomeUser. That way a
        // failure can be shown to keep the old token and create no new one.
        OWXauth::saveToken(OAToken("old", "old secret"), "someuser");
        OWXauth::removeAccessToken("SomeUser");
        if (c.reply)
            twitter.setAccessTokenReply(*c.reply);
        recorder.calls.clear();

        OWXauth::getAuth("someuser", c.password);
        ASSERT_TRUE(recorder.waitFor(1));
        // The short wait lets a second, unwanted notification arrive and show up in the
        // comparison.
        QTest::qWait(20);
        // On success the record ends with the stored key, which was decoded from new%2Bkey to
        // new+key.
        EXPECT_EQ(recorder.calls, QStringList(c.outcome + (c.outcome.startsWith("ok") ? " new+key" : "")));
        // The second word of the outcome is the name the token should be stored under.
        const QString user = c.outcome.section(' ', 1);
        if (c.outcome.startsWith("ok")) {
            EXPECT_EQ(storedKey(user), "new+key");
            EXPECT_EQ(OWXauth::accessTokenForUser(user)->secret(), "s");
        } else {
            EXPECT_EQ(storedKey("someuser"), "old") << "a failed sign-in keeps the token it had";
            EXPECT_EQ(storedKey("SomeUser"), "none");
        }
    }
    EXPECT_EQ(twitter.signatureFailures(), 0);
}

TEST_F(TwitterTokenTest, TheSignedRequestCarriesTheCredentialsInItsSignatureAndNothingElse)
{
    QStringList logged;
    // The sink captures every log line written during the sign-in.
    foundation::setLogSink([&logged](const QString &line) { logged << line; });
    OWXauth::getAuth("someuser", "pa&ss w=rd#1");
    const bool answered = recorder.waitFor(1);
    // The sink is reset before the ASSERT, so it never outlives the local list it writes into.
    foundation::setLogSink({});
    ASSERT_TRUE(answered);
    for (const QString &line : logged) {
        // Neither the raw nor the escaped password may appear in any log line.
        EXPECT_FALSE(line.contains("pa&ss") || line.contains("pa%26ss")) << line.toStdString();
    }
    EXPECT_TRUE(recorder.calls.first().startsWith("ok someuser ")) << recorder.calls.first().toStdString();
    EXPECT_EQ(twitter.signatureFailures(), 0) << "the fake checked realm, x_auth pairs and the port";

    const testsupport::ReceivedRequest request = twitter.server.lastRequest();
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // The body pins both the pair order and the escaping of every special character in the
    // password.
    EXPECT_EQ(request.body, "x_auth_mode=client_auth&x_auth_username=someuser&x_auth_password=pa%26ss%20w%3Drd%231");
    EXPECT_TRUE(request.header("Authorization").startsWith("OAuth realm=\"\", "));
    // A first sign-in has no token to send, so the header carries none.
    EXPECT_FALSE(request.header("Authorization").contains("oauth_token=")) << "no token yet";
}

TEST_F(TwitterTokenTest, NothingStartsWithoutAUserNameAndAPassword)
{
    // Each call lacks one or both values, and none of them may send a request or notify.
    OWXauth::getAuth("", "pa&ss w=rd#1");
    OWXauth::getAuth("someuser", "");
    OWXauth::getAuth(QString(), QString());
    QTest::qWait(100);
    EXPECT_EQ(twitter.server.requestCount(), 0);
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(TwitterTokenTest, EverySignInAnnouncesItselfUnlessSilent)
{
    twitter.addUser("other", "pw2");
    OWXauth::getAuth("someuser", "pa&ss w=rd#1");
    OWXauth::getAuth("other", "wrong");
    ASSERT_TRUE(recorder.waitFor(2));
    // The two sign-ins can finish in either order. Sorting makes the order fixed, and "error"
    // sorts before "ok".
    recorder.calls.sort();
    EXPECT_EQ(recorder.calls.first(), "error other");
    EXPECT_TRUE(recorder.calls.last().startsWith("ok someuser"));

    recorder.calls.clear();
    // The token is removed first so that the silent success can be seen through isAccessTokenOk
    // alone.
    OWXauth::removeAccessToken("other");
    OWXauth::silentGetAuth("other", "pw2");
    ASSERT_TRUE(QTest::qWaitFor([] { return OWXauth::isAccessTokenOk("other"); }, 10000));
    OWXauth::silentGetAuth("other", "wrong");
    // Four requests means the two earlier sign-ins plus the two silent ones.
    ASSERT_TRUE(QTest::qWaitFor([this] { return twitter.server.requestCount() == 4; }, 10000));
    QTest::qWait(50);
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(TwitterTokenTest, StoredTokensNeedBothHalvesAndOutliveAnotherHost)
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    OWXauth::saveToken(OAToken("k", "s"), "someuser");
    // The key and secret are stored under separate defaults keys named after the user.
    EXPECT_EQ(defaults.stringForKey("OAUTH_accessToken_someuser_twitter.com_KEY"), "k");
    EXPECT_EQ(defaults.stringForKey("OAUTH_accessToken_someuser_twitter.com_SECRET"), "s");
    EXPECT_FALSE(OWXauth::isAccessTokenOk("SomeUser")) << "user names keep their case";

    // Moving the endpoint to another host leaves the stored key name unchanged, so the token is
    // still found.
    Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Twitter, "https://twitter.example.net/api");
    EXPECT_TRUE(OWXauth::isAccessTokenOk("someuser"));

    defaults.removeObject("OAUTH_accessToken_someuser_twitter.com_SECRET");
    EXPECT_FALSE(OWXauth::isAccessTokenOk("someuser")) << "a key alone is no token";

    OWXauth::removeAccessToken("someuser");
    EXPECT_FALSE(defaults.objectForKey("OAUTH_accessToken_someuser_twitter.com_KEY").isValid());
    // Removing a user who has no token must leave defaults exactly as they were.
    const QVariantMap before = defaults.dictionaryRepresentation();
    OWXauth::removeAccessToken("nobody");
    EXPECT_EQ(defaults.dictionaryRepresentation(), before);
}
