/*
 * Tests the shared Read It Later account against a fake server. It covers saves ending the overlay
 * by status, the alert for each failure, credential checks that store nothing unless the delegate
 * saves the account, cancellation, and the watchdog. SetUp points the endpoint at the fake and
 * stores a pair whose password holds '&', '=', '#', ' ' and '%'. It also captures every log line,
 * so tests can check that the password never appears raw or form-encoded. client is taken once in
 * SetUp so that waits and checks can use it directly. TearDown cancels any request, drops the
 * delegate, and resets the log sink and endpoints.
 */
#include "net/Endpoints.h"
#include "platform/foundation/Log.h"
#include "sharing/RecordedErrorAlerts.h"
#include "sharing/SharingTest.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/readitlater/GRReadItLaterAccount.h"
#include "sharing/readitlater/GRReadItLaterAccountDelegate.h"
#include "support/FakeReadItLater.h"
#include "support/FakeSharingServices.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

// When savesOnLogin is set, the recorder acts like the sign-in form by calling saveAccount() after
// a good login, which is what stores the pair in these tests.
struct ReadItLaterRecorder : GRReadItLaterAccountDelegate {
    void readItLaterAccountDidLogin(GRReadItLaterAccount *account) override
    {
        calls << "login";
        if (savesOnLogin)
            account->saveAccount(); // as the sign-in form does
    }
    void readItLaterAccountDidFailLoginWithError(GRReadItLaterAccount *, const foundation::Error &error) override
    {
        calls << QStringLiteral("login failed %1").arg(error.code());
    }
    void readItLaterAccountDidFailSendUrl(GRReadItLaterAccount *, const foundation::Error &error) override
    {
        calls << QStringLiteral("send failed %1").arg(error.code());
    }
    QStringList calls;
    bool savesOnLogin = false;
};

class ReadItLaterClientTest : public SharingTest {
protected:
    static constexpr const char *User = "reader+1@example.org";
    static constexpr const char *Password = "p&ss=w#rd 100%";

    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::ReadItLater, readItLater.server.baseUrl());
        settings().setValue(QString(User), GRReadItLaterAccount::UsernameKey);
        settings().setValue(QString(Password), GRReadItLaterAccount::PasswordKey);
        // The sink captures this, so TearDown resets it before the fixture goes away.
        foundation::setLogSink([this](const QString &line) { logged << line; });
        client = &account();
    }
    void TearDown() override
    {
        foundation::setLogSink({});
        GRReadItLaterAccount &shared = GRReadItLaterAccount::sharedReadItLaterAccount();
        // The request is cancelled before the delegate is cleared, so a pending request cannot
        // report into the recorder.
        shared.cancelRequest();
        shared.setDelegate(nullptr);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    GRReadItLaterAccount &account()
    {
        GRReadItLaterAccount &shared = GRReadItLaterAccount::sharedReadItLaterAccount();
        shared.setDelegate(&recorder);
        return shared;
    }
    // Waits without the shared accessor, which would read the stored pair again.
    bool waitForEnd() const
    {
        return QTest::qWaitFor([this] { return client->httpRequest() == nullptr; }, 10000);
    }
    void expectNoPasswordLogged() const
    {
        for (const QString &line : logged) {
            // Looks for both the raw password prefix and its form-encoded form "p%26ss".
            EXPECT_FALSE(line.contains("p&ss") || line.contains("p%26ss")) << line.toStdString();
        }
    }

    GRReadItLaterAccount *client = nullptr;
    testsupport::ManualClock clock;
    // The fake knows the account's API key as well as the pair, so a request missing any of them
    // is refused.
    testsupport::FakeReadItLater readItLater{User, Password, GRReadItLaterAccount::ApiKey};
    ReadItLaterRecorder recorder;
    RecordedErrorAlerts alerts;
    QStringList logged;
};

} // namespace

TEST_F(ReadItLaterClientTest, ASaveEndsTheOverlayByItsStatus)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString finish;
        QString delegateCall; // empty: none
        QString alert;        // empty: none
    };
    // Any 200 body counts as saved. 401 reaches only the delegate, with no alert. 403, 503 and 400
    // each show an alert whose text depends on the status.
    const Case cases[] = {
        {"saved", FakeReply::text("200 OK"), "finish yes", "", ""},
        {"saved whatever the body", FakeReply::text("<html>not what you think</html>"), "finish yes", "", ""},
        {"refused credentials go to the delegate alone", FakeReply::status(401), "finish no", "send failed 401", ""},
        {"rate limited", FakeReply::status(403), "finish no", "send failed 403",
         "ReadItLater Adding URL Failure: Rate limit exceeded, please wait a little bit before resubmitting."},
        {"maintenance", FakeReply::status(503), "finish no", "send failed 503",
         "ReadItLater Adding URL Failure: Read It Later's sync server is down for scheduled maintenance."},
        {"bad request", FakeReply::status(400), "finish no", "send failed 400",
         "ReadItLater Adding URL Failure: Invalid request, please make sure you follow the documentation for proper "
         "syntax."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readItLater.setAddReply(c.reply);
        progress.calls.clear();
        recorder.calls.clear();
        alerts.shown.clear();
        account().addURL("https://example.org/a?b=1&c=2#top", "Fish & Chips #1: 100% +more");
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Sent", c.finish}));
        EXPECT_EQ(recorder.calls, c.delegateCall.isEmpty() ? QStringList() : QStringList(c.delegateCall));
        EXPECT_EQ(alerts.shown, c.alert.isEmpty() ? QStringList() : QStringList(c.alert));
    }
    // One recorded add per case, failing statuses included, shows that the escaped credentials got
    // through every time.
    ASSERT_EQ(readItLater.adds().size(), qsizetype(std::size(cases))) << "the fake took every escaped credential";
    const QMap<QString, QString> add = readItLater.adds().first();
    EXPECT_EQ(add.value("url"), "https://example.org/a?b=1&c=2#top");
    EXPECT_EQ(add.value("title"), "Fish & Chips #1: 100% +more");
    expectNoPasswordLogged();
}

TEST_F(ReadItLaterClientTest, AFailedSaveConnectionShowsTheErrorTitle)
{
    readItLater.setAddReply(FakeReply::text("200 OK").dropped());
    account().addURL("https://example.org/", "Title");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(progress.calls.last(), "finish no");
    ASSERT_EQ(recorder.calls.size(), 1);
    // The recorder line looks like "send failed -1001", and the third space-separated word gives
    // -1001; a negative code marks a connection-level failure.
    const int code = recorder.calls.first().section(' ', 2).toInt();
    EXPECT_LT(code, 0);
    // The expected text comes from the account's own description for that code, so the test does
    // not depend on its wording.
    EXPECT_EQ(alerts.shown, QStringList("ReadItLater Error: " + GRReadItLaterAccount::descriptionForErrorStatusCode(code)));
}

TEST_F(ReadItLaterClientTest, ACheckAnswersByStatusAndStoresNothing)
{
    struct Case {
        const char *name;
        QString password;
        FakeReply reply;
        QString outcome;
        QString alert;
    };
    // The wrong password is refused with 401 although the scripted reply is 200. A status with no
    // specific title falls to the generic title and the invalid-request text. The accepted check
    // leaves the overlay untouched.
    const Case cases[] = {
        {"accepted", Password, FakeReply::text("200 OK"), "login", ""},
        {"wrong password", "wrong", FakeReply::text("200 OK"), "login failed 401",
         "ReadItLater Authentication Failure: Invalid username or password with ReadItLater account."},
        {"rate limited", Password, FakeReply::status(403), "login failed 403",
         "ReadItLater Rate Limited: Rate limit exceeded, please wait a little bit before resubmitting."},
        {"maintenance", Password, FakeReply::status(503), "login failed 503",
         "ReadItLater Server Is Down: Read It Later's sync server is down for scheduled maintenance."},
        {"other status", Password, FakeReply::status(500), "login failed 500",
         "Unknown readitlater request error: Invalid request, please make sure you follow the documentation for "
         "proper syntax."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readItLater.setAuthReply(c.reply);
        recorder.calls.clear();
        alerts.shown.clear();
        progress.calls.clear();
        client->setUsername(User);
        client->setPassword(c.password);
        client->verifyAccount();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(recorder.calls, QStringList(c.outcome));
        EXPECT_EQ(alerts.shown, c.alert.isEmpty() ? QStringList() : QStringList(c.alert));
        EXPECT_EQ(progress.calls, c.alert.isEmpty() ? QStringList() : QStringList("finish no"))
            << "a refused check ends the share overlay";
    }
    // With savesOnLogin off, no check stored anything, so the password from SetUp remains.
    EXPECT_EQ(settings().valueForKey(GRReadItLaterAccount::PasswordKey).toString(), Password);
    // The last request is the final case's check; its decoded username must still contain '+'.
    const auto query = testsupport::decodedPairs(readItLater.server.lastRequest().query);
    EXPECT_EQ(query.value("username"), User) << "the '+' arrived as itself";
    expectNoPasswordLogged();
}

TEST_F(ReadItLaterClientTest, OnlyAVerifiedPairIsStoredAndTheNextSaveUsesIt)
{
    // The stored pair differs from the fake's, so any overwrite is visible.
    settings().setValue(QString("someone"), GRReadItLaterAccount::UsernameKey);
    settings().setValue(QString("old"), GRReadItLaterAccount::PasswordKey);
    recorder.savesOnLogin = true;
    client->setUsername(User);
    client->setPassword("wrong");
    client->verifyAccount();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(recorder.calls, QStringList("login failed 401"));
    EXPECT_EQ(settings().valueForKey(GRReadItLaterAccount::PasswordKey).toString(), "old") << "a check stores nothing";

    client->setPassword(Password);
    client->verifyAccount();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(recorder.calls.last(), "login");
    EXPECT_EQ(settings().valueForKey(GRReadItLaterAccount::PasswordKey).toString(), Password);

    // This add uses the pair just stored by the delegate, and "finish yes" shows the fake accepted
    // it.
    account().addByDictionary({{"url", "https://example.org/pending"}, {"title", "Pending"}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(progress.calls.last(), "finish yes");
    ASSERT_EQ(readItLater.adds().size(), 1);
    EXPECT_EQ(readItLater.adds().first().value("url"), "https://example.org/pending");
}

TEST_F(ReadItLaterClientTest, ACancelledCheckReportsNothingEvenAfterTheWatchdogsTime)
{
    readItLater.setAuthReply(FakeReply::text("200 OK").stallingAfter(0));
    account().verifyAccount();
    ASSERT_TRUE(QTest::qWaitFor([this] { return readItLater.server.requestCount() == 1; }, 10000));
    // Cancelling clears httpRequest at once, without waiting for the server.
    account().cancelRequest();
    EXPECT_EQ(account().httpRequest(), nullptr);
    // Advancing the clock 30 s goes past the 25 s that fires the watchdog in the stalled-check
    // test; the real-time wait lets any late callback arrive.
    clock.advance(std::chrono::seconds(30));
    QTest::qWait(50);
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(ReadItLaterClientTest, AStalledCheckFailsOnTheWatchdog)
{
    readItLater.setAuthReply(FakeReply::text("200 OK").stallingAfter(0));
    account().verifyAccount();
    ASSERT_TRUE(QTest::qWaitFor([this] { return readItLater.server.requestCount() == 1; }, 10000));
    clock.advance(std::chrono::seconds(25));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(recorder.calls, QStringList("login failed -1001"));
    EXPECT_EQ(alerts.shown, QStringList("Timed Out: Timed out! Please try again later."));
    // A check that got no answer reports through the delegate and an alert but makes no overlay
    // calls.
    EXPECT_TRUE(progress.calls.isEmpty()) << "a check without an answer leaves the share overlay";
}
