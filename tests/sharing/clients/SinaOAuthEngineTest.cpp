/*
 * Tests the Sina Weibo OAuthEngine against FakeSinaWeibo through the request-token,
 * authorise-page, PIN and access-token steps. It also checks how the access-token reply is kept in
 * user defaults under "weiboAuthData" and read back by a new engine, and how failures,
 * cancellation and sign-out reset state. Each test gets a fresh engine built on a RecordingStore,
 * whose failures list shows which errors reached the store as connection failures. outcomeOf turns
 * an engine completion into text such as "ok" or "http 401", so results compare as strings. SetUp
 * and TearDown clear the kept data, the current engine and the endpoints, so no test sees
 * another's tokens.
 */
#include "net/Endpoints.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeSinaWeibo.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/weibo/GRSinaWeiBo.h"
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"
#include "sharing/weibo/GRSinaWeiBoSettingsAccount.h"
#include "sharing/weibo/OAuthEngine.h"
#include "support/FakeSharingServices.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::FakeReply;
using testsupport::FakeSinaWeibo;

namespace {

// The store of the device, with a record of the connection failures it heard.
struct RecordingStore : GRSinaWeiBoAuthStore {
    // Only errors the engine passes on as connection failures land here. The test cases show a
    // dropped connection does, while an HTTP error does not.
    void oAuthConnectionFailedWithData(const foundation::Error &error) override { failures << error.code(); }
    QList<int> failures;
};

class SinaOAuthEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::SinaWeibo, weibo.server.baseUrl());
        GRSinaWeiBoAuthStore::removeStoredData();
        engine = makeEngine();
    }
    void TearDown() override
    {
        OAuthEngine::setCurrentOAuthEngine(nullptr);
        GRSinaWeiBoAuthStore::removeStoredData();
        Endpoints::sharedInstance() = Endpoints::load();
    }
    // Builds an engine with the app key and secret that the fake service was also given. Because a
    // new engine reads any kept reply, calling this again is how the tests model a relaunch.
    std::shared_ptr<OAuthEngine> makeEngine()
    {
        auto made = std::make_shared<OAuthEngine>(&store);
        made->setConsumerKey(GRSinaWeiBo::weiboAppKey());
        made->setConsumerSecret(GRSinaWeiBo::weiboAppSecret());
        return made;
    }
    // Runs one token request and answers its outcome: "ok", or the error's domain and code.
    static QString outcomeOf(const std::function<void(OAuthEngine::Completion)> &request)
    {
        // Stays empty until the completion runs. After 10 s of real time without a completion, the
        // result is "no outcome" instead of a hang.
        std::optional<QString> outcome;
        request([&](const foundation::Error &error) {
            // A set error is written as its domain then its code, for example "http 500" or
            // "OAuthEngine 1". An empty error is written as "ok".
            outcome = error ? QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()) : QStringLiteral("ok");
        });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
            return QStringLiteral("no outcome");
        return *outcome;
    }
    QString requestRequestToken()
    {
        return outcomeOf([this](OAuthEngine::Completion done) { engine->requestRequestToken(std::move(done)); });
    }
    QString requestAccessToken()
    {
        return outcomeOf([this](OAuthEngine::Completion done) { engine->requestAccessToken(std::move(done)); });
    }
    // Reads the kept reply straight from user defaults. An empty string means nothing is kept.
    static QString stored() { return foundation::UserDefaults::standardUserDefaults().stringForKey("weiboAuthData"); }

    FakeSinaWeibo weibo{GRSinaWeiBo::weiboAppKey(), GRSinaWeiBo::weiboAppSecret()};
    RecordingStore store;
    std::shared_ptr<OAuthEngine> engine;
};

} // namespace

TEST_F(SinaOAuthEngineTest, ThePinOfTheAuthorisationPageBuysAnAccessTokenThatIsKept)
{
    EXPECT_FALSE(engine->isAuthorized());
    // OAuthSetup turns true only once a request token is held.
    EXPECT_FALSE(engine->OAuthSetup());
    ASSERT_EQ(requestRequestToken(), "ok");
    ASSERT_TRUE(engine->OAuthSetup());

    const sys::UrlRequest page = engine->authorizeURLRequest();
    EXPECT_EQ(page.method(), "GET");
    EXPECT_EQ(page.url().toString(QUrl::RemoveQuery), weibo.server.url("/oauth/authorize"));
    EXPECT_EQ(page.header("Authorization"), QByteArray()); // the page is not signed
    // The request token travels in the page's query as oauth_token and must match the one the
    // engine holds.
    const QString requestToken = testsupport::decodedPairs(page.url().query(QUrl::FullyEncoded).toUtf8()).value("oauth_token");
    EXPECT_EQ(requestToken, engine->requestToken()->key());

    // authorize plays the user approving the page and returns the PIN to hand to the engine.
    engine->setPin(weibo.authorize(requestToken));
    ASSERT_EQ(requestAccessToken(), "ok");
    EXPECT_TRUE(engine->isAuthorized());
    EXPECT_EQ(engine->username(), FakeSinaWeibo::UserId);
    EXPECT_EQ(engine->accessToken()->pin(), FakeSinaWeibo::Pin);
    // The whole reply is kept, with the PIN the service did not repeat.
    EXPECT_TRUE(stored().startsWith("oauth_token=")) << stored().toStdString();
    EXPECT_TRUE(stored().endsWith("&oauth_verifier=" + FakeSinaWeibo::Pin)) << stored().toStdString();
    EXPECT_TRUE(OAuthEngine::accessTokenExisted());
    // Every signed request so far passed the fake service's signature check.
    EXPECT_EQ(weibo.signatureFailures(), 0);

    // The next launch finds it again.
    auto next = makeEngine();
    EXPECT_TRUE(next->isAuthorized());
    EXPECT_EQ(next->accessToken()->key(), engine->accessToken()->key());
    EXPECT_EQ(next->username(), FakeSinaWeibo::UserId);
}

TEST_F(SinaOAuthEngineTest, ARefusedAccessTokenReplyIsAFailureAndTheNextSignInStartsAfresh)
{
    ASSERT_EQ(requestRequestToken(), "ok");
    weibo.authorize(engine->requestToken()->key());
    // A PIN the service did not issue makes the fake refuse the access token with HTTP 401.
    engine->setPin("000000");
    EXPECT_EQ(requestAccessToken(), "http 401");
    EXPECT_FALSE(engine->isAuthorized());
    // Nothing is kept after the refusal, and the engine stays unauthorised.
    EXPECT_EQ(stored(), QString());
    // The spent request token is not offered to the service again.
    EXPECT_FALSE(engine->OAuthSetup());
    ASSERT_EQ(requestRequestToken(), "ok");
    engine->setPin(weibo.authorize(engine->requestToken()->key()));
    EXPECT_EQ(requestAccessToken(), "ok");
    EXPECT_EQ(weibo.signatureFailures(), 0);
}

TEST_F(SinaOAuthEngineTest, AFailedRequestTokenCallIsRetriedTheNextTime)
{
    // Each case makes the request-token call fail in a different way. Only the dropped connection
    // also reaches the store as a connection failure.
    const struct {
        const char *name;
        FakeReply reply;
        QString outcome;
        QList<int> connectionFailures;
    } cases[] = {
        {"refused", FakeReply::status(500, "busy"), "http 500", {}},
        {"no token", FakeReply::text("oauth_token_secret=only"), "OAuthEngine 1", {}},
        {"dropped", FakeReply::text("oauth_token=a&oauth_token_secret=b").dropped(), "url -1005", {-1005}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.failures.clear();
        weibo.setReply("/oauth/request_token", c.reply);
        EXPECT_EQ(requestRequestToken(), c.outcome);
        // Each failure leaves OAuthSetup false, so the next call asks for a request token again
        // rather than reusing a stale one.
        EXPECT_FALSE(engine->OAuthSetup());
        EXPECT_EQ(store.failures, c.connectionFailures);
    }
    weibo.setReply("/oauth/request_token", FakeReply::text("oauth_token=fresh&oauth_token_secret=s"));
    EXPECT_EQ(requestRequestToken(), "ok");
    EXPECT_TRUE(engine->OAuthSetup());
}

TEST_F(SinaOAuthEngineTest, TheAccessTokenReplyIsKeptAsItCameUnlessItLacksAToken)
{
    // Each case starts with nothing kept and a new engine given PIN 654321. A reply holding both
    // token halves is kept byte for byte, with "&oauth_verifier=654321" appended only when the
    // reply carries no verifier. The username comes from screen_name when the reply has one.
    const struct {
        const char *name;
        QByteArray reply;
        QString outcome;
        QString stored;
        QString username;
    } cases[] = {
        {"with its verifier", "oauth_token=k&oauth_token_secret=s&oauth_verifier=123456&screen_name=reader", "ok",
         "oauth_token=k&oauth_token_secret=s&oauth_verifier=123456&screen_name=reader", "reader"},
        {"without a user", "oauth_token=k&oauth_token_secret=s", "ok",
         "oauth_token=k&oauth_token_secret=s&oauth_verifier=654321", ""},
        {"without a secret", "oauth_token=k&user_id=7", "OAuthEngine 1", "", ""},
        {"not UTF-8", "oauth_token=k\xff&oauth_token_secret=s", "OAuthEngine 2", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GRSinaWeiBoAuthStore::removeStoredData();
        engine = makeEngine();
        ASSERT_EQ(requestRequestToken(), "ok");
        engine->setPin("654321");
        weibo.setReply("/oauth/access_token", FakeReply::text(c.reply));
        EXPECT_EQ(requestAccessToken(), c.outcome);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(engine->username(), c.username);
        // The engine is authorised exactly when the access-token step succeeded.
        EXPECT_EQ(engine->isAuthorized(), c.outcome == "ok");
    }
}

TEST_F(SinaOAuthEngineTest, TheKeptReplyAuthorisesOnlyWithBothHalvesOfAToken)
{
    // Each case keeps a reply directly through the store, then builds a new engine to read it.
    // Both oauth_token and oauth_token_secret are needed to authorise. The username is taken from
    // whichever of user_id or screen_name comes first, except that a pair such as "user_id=a=b",
    // with a second "=", is passed over. accessTokenExisted is true whenever anything at all is
    // kept.
    const struct {
        QString kept;
        bool authorized;
        QString username;
    } cases[] = {
        {"", false, ""},
        {"oauth_token=k", false, ""},
        {"oauth_token=k&oauth_token_secret=s&user_id=7&screen_name=reader", true, "7"},
        {"screen_name=reader&oauth_token=k&oauth_token_secret=s&user_id=7", true, "reader"},
        {"user_id=a=b&oauth_token=k&oauth_token_secret=s&screen_name=reader", true, "reader"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        store.storeCachedOAuthDataForUsername(c.kept, {});
        engine = makeEngine();
        EXPECT_EQ(engine->isAuthorized(), c.authorized);
        EXPECT_EQ(engine->username(), c.username);
        EXPECT_EQ(OAuthEngine::accessTokenExisted(), !c.kept.isEmpty());
        if (!c.authorized) {
            // An unauthorised engine holds an empty key and an empty secret.
            EXPECT_EQ(engine->accessToken()->key() + engine->accessToken()->secret(), QString());
        }
    }
}

TEST_F(SinaOAuthEngineTest, SigningOutForgetsTokensPinConsumerAndTheKeptReply)
{
    // A kept reply authorises the engine at once, before any request is made.
    store.storeCachedOAuthDataForUsername("oauth_token=k&oauth_token_secret=s", {});
    ASSERT_TRUE(engine->isAuthorized());
    ASSERT_EQ(requestRequestToken(), "ok");
    engine->setPin("123456");
    // resetCurrentAccessToken is static and acts on the engine registered here.
    OAuthEngine::setCurrentOAuthEngine(engine);

    OAuthEngine::resetCurrentAccessToken();
    EXPECT_FALSE(engine->OAuthSetup());
    // Both tokens are cleared to no value at all, not to empty strings.
    EXPECT_FALSE(engine->requestToken().has_value());
    EXPECT_FALSE(engine->accessToken().has_value());
    EXPECT_EQ(engine->pin(), QString());
    EXPECT_FALSE(OAuthEngine::accessTokenExisted());

    // Without a current engine the kept reply goes all the same.
    OAuthEngine::setCurrentOAuthEngine(nullptr);
    store.storeCachedOAuthDataForUsername("oauth_token=k&oauth_token_secret=s", {});
    OAuthEngine::resetCurrentAccessToken();
    EXPECT_FALSE(OAuthEngine::accessTokenExisted());
    // The reset also leaves no current engine registered.
    EXPECT_EQ(OAuthEngine::currentOAuthEngine(), nullptr);
}

TEST_F(SinaOAuthEngineTest, ANewTokenRequestEndsTheRunningOneWithACancellation)
{
    // The first reply never completes, so the first request is still running when the second one
    // starts.
    weibo.setReply("/oauth/request_token", FakeReply::text("oauth_token=a&oauth_token_secret=b").stallingAfter(0));
    QStringList outcomes;
    engine->requestRequestToken([&](const foundation::Error &error) { outcomes << QString::number(error.code()); });
    // Waiting until the server has seen the first request makes sure the second one truly overlaps
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return weibo.server.requestCount() == 1; }, 10000));
    weibo.setReply("/oauth/request_token", FakeReply::text("oauth_token=c&oauth_token_secret=d"));
    engine->requestRequestToken([&](const foundation::Error &error) { outcomes << QString::number(error.code()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 10000));
    // The first completion gets the cancellation code -999 and the second gets 0 for success. The
    // engine ends up holding the second reply's token.
    EXPECT_EQ(outcomes, QStringList({"-999", "0"}));
    EXPECT_EQ(engine->requestToken()->key(), "c");
}

TEST_F(SinaOAuthEngineTest, AConsumerWithoutKeyOrSecretIsAProgrammingError)
{
    // Swaps in an assertion handler that throws, so a failed assertion can be caught as an
    // exception. The last line of the test puts back the default handler.
    foundation::setAssertionHandler([](const char *, const char *, int) { throw std::logic_error("assert"); });
    OAuthEngine bare(&store);
    bare.setConsumerKey("key");
    // Only the key has been set, so building the consumer asserts.
    EXPECT_THROW(bare.consumer(), std::logic_error);
    foundation::setAssertionHandler({});
}

TEST_F(SinaOAuthEngineTest, TheSettingsRowClearsAKeptAccountWithAWordAndOtherwiseDoesNothing)
{
    RecordingAlertPresenter alerts;
    // The row's title follows whether a reply is kept. Choosing the row with nothing kept shows no
    // alert. With a reply kept, choosing it clears the reply and shows one alert with the
    // localised cleared-account title and message.
    GRSinaWeiBoSettingsAccount row;
    EXPECT_EQ(row.title(), "No Account");
    row.choose(nullptr, {});
    EXPECT_EQ(alerts.shown.size(), 0) << "nothing to clear, nothing said";

    store.storeCachedOAuthDataForUsername("oauth_token=k&oauth_token_secret=s", {});
    EXPECT_EQ(row.title(), "Clear Account");
    row.choose(nullptr, {});
    EXPECT_FALSE(OAuthEngine::accessTokenExisted());
    EXPECT_EQ(row.title(), "No Account");
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.top()->title(), foundation::localizedString("title_when_cleared_account"));
    EXPECT_EQ(alerts.top()->message(), foundation::localizedString("message_when_cleared_account"));
    // Dismisses the alert so none is left showing after the test.
    alerts.top()->dismissWithClickedButtonIndex(0, false);
}
