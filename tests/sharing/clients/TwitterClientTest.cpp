/*
 * Exercises the shared GRTwitterAccount against a FakeTwitter server installed as the Twitter
 * endpoint. A TwitterRecorder delegate turns each callback into a short string, and a
 * RecordingAlertPresenter catches the alerts the account shows. SetUp adds one user to the fake
 * and stores that name and password in settings. Tests that need a signed call first store a token
 * the fake issued, through OWXauth. Because the account is a process-wide singleton, TearDown
 * dismisses leftover alerts, cancels the request, detaches the delegate and removes tokens under
 * both names the tests use, then restores the endpoints.
 */
#include "net/Endpoints.h"
#include "platform/foundation/UserDefaults.h"
#include "sharing/SharingTest.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"
#include "sharing/twitter/OWXauth.h"
#include "support/FakeSharingServices.h"
#include "support/FakeTwitter.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

struct TwitterRecorder : GRTwitterAccountDelegate {
    void twitterAccountDidLogin(GRTwitterAccount *account) override
    {
        calls << "login " + account->username();
        account->saveAccount(); // as the sign-in forms do
    }
    void twitterAccountDidFailLoginWithError(GRTwitterAccount *, const foundation::Error &error) override
    {
        // Only whether an error object came is recorded. The failed sign-in test expects none.
        calls << (error.isNull() ? QStringLiteral("login failed") : QStringLiteral("login failed with an error"));
    }
    void twitterUpdateDidSent(GRTwitterAccount *) override { calls << "sent"; }
    void twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *, const foundation::Error &error) override
    {
        // Failures are recorded by error domain and code, such as "failed http 401". Tests compare
        // these strings directly or parse the code back out.
        calls << QStringLiteral("failed %1 %2").arg(error.domain()).arg(error.code());
    }
    void twitterUpdateDidSentFailWithProxy() override { calls << "proxy"; }
    QStringList calls;
};

class TwitterClientTest : public SharingTest {
protected:
    static constexpr const char *User = "reader";
    // The password holds &, a space and =, so any unescaped form encoding would break it.
    static constexpr const char *Password = "pa&ss w=rd";

    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Twitter, twitter.server.baseUrl());
        twitter.addUser(User, Password, "Reader");
        // These are the stored name and password the shared account reads. The changed-name test
        // relies on the stored name equalling User.
        settings().setValue(QString(User), GRTwitterAccount::UsernameKey);
        settings().setValue(QString(Password), GRTwitterAccount::PasswordKey);
    }
    void TearDown() override
    {
        // Alerts still up would outlive the recording presenter and go to the screen's one.
        while (alerts.top())
            alerts.clickButton(0);
        GRTwitterAccount &shared = GRTwitterAccount::sharedTwitterAccount();
        // The singleton outlives the fixture, so its request and delegate are cleared here.
        // Otherwise a late callback would reach a destroyed recorder.
        shared.cancelRequest();
        shared.setDelegate(nullptr);
        // "Reader" is the screen name the fake answers with on sign-in, and tokens get stored
        // under that name too.
        for (const char *user : {User, "Reader"})
            OWXauth::removeAccessToken(user);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    GRTwitterAccount &account()
    {
        GRTwitterAccount &shared = GRTwitterAccount::sharedTwitterAccount();
        // The recorder is reattached on every access, since TearDown detaches it from the
        // singleton.
        shared.setDelegate(&recorder);
        return shared;
    }
    void storeToken(const QString &user = User)
    {
        const auto [key, secret] = twitter.issueToken();
        OWXauth::saveToken(OAToken(key, secret), user);
    }
    bool waitForRequests(int count) const
    {
        // The check uses >= because counts only grow, so a wait must not miss a count that has
        // already passed.
        return QTest::qWaitFor([&] { return twitter.server.requestCount() >= count; }, 10000);
    }
    bool waitForCalls(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return recorder.calls.size() >= count; }, 10000);
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const auto &alert : alerts.shown)
            texts << (alert ? alert->title() + ": " + alert->message() : QStringLiteral("gone"));
        return texts;
    }

    testsupport::FakeTwitter twitter{OWXauth::quillfeedConsumer().key(), OWXauth::quillfeedConsumer().secret()};
    TwitterRecorder recorder;
    RecordingAlertPresenter alerts;
};

} // namespace

TEST_F(TwitterClientTest, AStatusUpdateIsSignedAndItsReplyDecidesTheOutcome)
{
    const QString title = "Twitter Sending Update Failure: ";
    struct Case {
        const char *name;
        FakeReply reply;
        QString outcome;
        QString alert; // empty: none
        // Records whether the stored token survives the outcome. Only the 401 row and the bare
        // errors list drop it.
        bool tokenKept;
    };
    const Case cases[] = {
        {"a status", FakeReply::text(R"({"id":7,"text":"x"})"), "sent", "", true},
        {"'error'", FakeReply::text(R"({"error":"Status is a duplicate."})"), "failed http 403",
         "Your twitter request is forbidden.", true},
        {"'errors' alone", FakeReply::text(R"({"errors":[{"code":89}]})"), "failed http 401",
         "Invalid username or password with twitter account.", false},
        {"not JSON", FakeReply::text("<html>Proxy login</html>", "text/html"), "proxy",
         "Unknown twitter request error, please try again later.", true},
        {"a JSON list", FakeReply::text("[1,2]"), "proxy", "Unknown twitter request error, please try again later.", true},
        {"401", FakeReply::status(401, "{}"), "failed http 401", "Invalid username or password with twitter account.", false},
        {"400", FakeReply::status(400, "{}"), "failed http 400",
         "Your account exceeded 100 requests/hour, Please try again later.", true},
        {"502", FakeReply::status(502, "<html/>"), "failed http 502",
         "Unknown twitter request error, please try again later.", true},
    };
    const QString message = "Fish & Chips #1: 100% \"fresh\" +more 🐟 https://example.org/a?b=1&c=2";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The token is stored again each round because earlier rows may have removed it.
        storeToken();
        twitter.setUpdateReply(c.reply);
        recorder.calls.clear();
        alerts.shown.clear();

        account().sendTwitterMessage(message);
        // httpRequest is set while the update runs and must be null again once the outcome
        // arrives.
        ASSERT_NE(account().httpRequest(), nullptr);
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_EQ(recorder.calls, QStringList(c.outcome));
        EXPECT_EQ(alertTexts(), c.alert.isEmpty() ? QStringList() : QStringList(title + c.alert));
        EXPECT_EQ(OWXauth::isAccessTokenOk(User), c.tokenKept);
        EXPECT_EQ(account().httpRequest(), nullptr);
    }
    EXPECT_EQ(twitter.signatureFailures(), 0);
    // Every row reached the fake, including those whose reply failed, so the fake holds one status
    // per row.
    EXPECT_EQ(twitter.statuses().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(twitter.statuses().first(), message);
    const auto body = testsupport::decodedPairs(twitter.server.lastRequest().body);
    // The source field and the X-Twitter-Client header both name the client.
    EXPECT_EQ(body.value("source"), "Quillfeed");
    EXPECT_EQ(twitter.server.lastRequest().header("X-Twitter-Client"), "Quillfeed");
}

TEST_F(TwitterClientTest, WithoutATokenAnUpdateFailsAtOnceAndSendsNothing)
{
    // A key with an empty secret must count as no token.
    OWXauth::saveToken(OAToken("half", QString()), User);
    account().sendTwitterMessage("hello");
    EXPECT_EQ(recorder.calls, QStringList("failed http 401")) << "reported before the call returned";
    EXPECT_EQ(account().httpRequest(), nullptr);
    EXPECT_FALSE(foundation::UserDefaults::standardUserDefaults()
                     .objectForKey("OAUTH_accessToken_reader_twitter.com_KEY")
                     .isValid())
        << "the half token is cleared";
    // A short wait gives any stray request time to reach the fake before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(twitter.server.requestCount(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the screens open the sign-in form instead";
}

TEST_F(TwitterClientTest, ATransportFailureShowsItsOwnText)
{
    storeToken();
    twitter.setUpdateReply(FakeReply::text("{}").dropped());
    account().sendTwitterMessage("hello");
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(recorder.calls.first().startsWith("failed ")) << recorder.calls.first().toStdString();
    // section(' ', 2) skips "failed" and the domain and takes the code.
    const int code = recorder.calls.first().section(' ', 2).toInt();
    // Transport failures use negative codes, which still map to a description text.
    EXPECT_LT(code, 0);
    EXPECT_EQ(alertTexts(), QStringList("Twitter Sending Update Failure: " + GRTwitterAccount::descriptionForErrorStatusCode(code)));
    // A dropped connection leaves the stored token in place.
    EXPECT_TRUE(OWXauth::isAccessTokenOk(User));
}

TEST_F(TwitterClientTest, AnotherRepliesEndDoesNotLeaveTheRunningUpdateUncancellable)
{
    storeToken();
    // The update stays open, so the follow check below finishes while the update is still running.
    twitter.setUpdateReply(FakeReply::text(R"({"id":1})").stallingAfter(0));
    account().sendTwitterMessage("hello");
    OWHttpRequest *update = account().httpRequest();
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(waitForRequests(1));

    // checkFollow runs a separate request, and its end must not clear the account's pointer to the
    // stalled update.
    account().checkFollow(); // answered "false" at once: the prompt shows
    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(account().httpRequest(), update);

    account().cancelRequest();
    EXPECT_EQ(account().httpRequest(), nullptr);
    QTest::qWait(50);
    // Cancelling stops the update without any delegate call.
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(TwitterClientTest, ASignInTakesTheScreenNameAndOffersToFollowOnce)
{
    // The stored name is cleared so the name comes only from setUsername.
    settings().setValue(QString(), GRTwitterAccount::UsernameKey);
    GRTwitterAccount &client = account();
    client.setUsername(User);
    client.setPassword(Password);
    client.verifyAccount();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
    // The recorder sees the fake's screen name, not the name that was typed.
    EXPECT_EQ(recorder.calls, QStringList("login Reader"));
    EXPECT_TRUE(client.followedUs());
    EXPECT_TRUE(OWXauth::isAccessTokenOk("Reader"));

    const testsupport::ReceivedRequest check = twitter.server.lastRequest();
    EXPECT_EQ(check.path, "/friendships/exists.json");
    // user_a is the new screen name and user_b is the fixed account to follow.
    EXPECT_EQ(testsupport::decodedPairs(check.query), (QMap<QString, QString>{{"user_a", "Reader"}, {"user_b", "quillfeed"}}));
    EXPECT_TRUE(check.header("Authorization").startsWith("OAuth ")) << "the new token signs it";

    ui::AlertView *prompt = alerts.top();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title(), "Follow Quillfeed on Twitter");
    EXPECT_EQ(prompt->message(),
              "By following Quillfeed, you can get better service and support. Would you like to follow @quillfeed ?");
    EXPECT_EQ(prompt->buttonTitles(), QStringList({"Cancel", "OK"}));
    // Button 1 is OK, which sends the follow.
    alerts.clickButton(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return twitter.followCount() == 1; }, 10000));
    EXPECT_EQ(twitter.signatureFailures(), 0);

    // Remembered in memory: signing in again asks nothing.
    recorder.calls.clear();
    const int requests = twitter.server.requestCount();
    client.verifyAccount();
    ASSERT_TRUE(waitForCalls(1));
    QTest::qWait(50);
    // Exactly one more request: the sign-in itself, with no second friendship check.
    EXPECT_EQ(twitter.server.requestCount(), requests + 1);
}

TEST_F(TwitterClientTest, AFailedSignInCarriesNoErrorAndAsksNothingMore)
{
    GRTwitterAccount &client = account();
    // The username comes from settings; only the password is set wrong here.
    client.setPassword("wrong");
    client.verifyAccount();
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(recorder.calls, QStringList("login failed"));
    QTest::qWait(50);
    // After a failed sign-in, no follow check follows the token request.
    EXPECT_EQ(twitter.server.requestCount(), 1);
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::PasswordKey).toString(), Password) << "nothing stored";
}

TEST_F(TwitterClientTest, OnlyAFollowAnswerOfExactlyFalseShowsThePrompt)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool prompt;
    };
    // Only a 200 whose body is exactly false counts as not following. Case, a trailing line break
    // or a 404 all suppress the prompt.
    const Case cases[] = {
        {"false", FakeReply::text("false"), true},
        {"true", FakeReply::text("true"), false},
        {"False", FakeReply::text("False"), false},
        {"false and a line break", FakeReply::text("false\n"), false},
        {"not found", FakeReply::status(404, "false"), false},
    };
    storeToken();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        twitter.setExistsReply(c.reply);
        alerts.shown.clear();
        const int requests = twitter.server.requestCount();
        account().checkFollow();
        ASSERT_TRUE(waitForRequests(requests + 1));
        if (c.prompt)
            ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
        else
            QTest::qWait(100);
        EXPECT_EQ(alerts.shown.size(), c.prompt ? 1 : 0);
        alerts.clickButton(0); // Cancel follows no one
    }
    QTest::qWait(50);
    // Every row was cancelled, so nothing was followed and the delegate heard nothing.
    EXPECT_EQ(twitter.followCount(), 0);
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(TwitterClientTest, WithoutATokenTheFollowCallsUseBasicCredentialsAndEscapeTheName)
{
    // A name containing +, & and = tests that the query escapes it.
    const QString name = "read+er&x=1";
    twitter.addUser(name, Password);
    settings().setValue(name, GRTwitterAccount::UsernameKey);
    account().checkFollow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
    const testsupport::ReceivedRequest check = twitter.server.lastRequest();
    EXPECT_EQ(check.query, "user_a=read%2Ber%26x%3D1&user_b=quillfeed");
    // With no stored token, both the check and the follow fall back to Basic credentials.
    EXPECT_TRUE(check.header("Authorization").startsWith("Basic "));

    alerts.clickButton(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return twitter.followCount() == 1; }, 10000));
    EXPECT_TRUE(twitter.server.lastRequest().header("Authorization").startsWith("Basic "));
}

TEST_F(TwitterClientTest, AChangedStoredNameSignsInAgain)
{
    GRTwitterAccount &client = account();
    client.checkAccountChangement();
    QTest::qWait(50);
    EXPECT_EQ(twitter.server.requestCount(), 0) << "the shared client has just read the stored name";

    // Changing the in-memory name away from the stored one makes the next check sign in again with
    // the stored credentials.
    client.setUsername("someone else");
    client.checkAccountChangement();
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(recorder.calls, QStringList("login Reader"));
    // All requests are scanned because the sign-in may be followed by other calls, so the token
    // exchange need not be last.
    for (const testsupport::ReceivedRequest &request : twitter.server.requests()) {
        if (request.path == "/oauth/access_token") {
            const auto signIn = testsupport::decodedPairs(request.body);
            EXPECT_EQ(signIn.value("x_auth_username"), User);
            EXPECT_EQ(signIn.value("x_auth_password"), Password);
        }
    }
}
