/*
 * Drives the shared Instapaper account against a fake Instapaper server and checks how add and
 * credential-check requests end. The checks cover the progress overlay's calls, the delegate's
 * calls and the alerts shown. SetUp points the Instapaper endpoint at the fake and stores a
 * username and password containing '+', '&', '=' and '#', so any request that gets through shows
 * they were escaped. Because the account is a singleton, each case clears the recorders before it
 * starts, and TearDown clears the account and reloads the endpoints for later tests.
 */
#include "net/Endpoints.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/instapaper/GRInstapaperAccount.h"
#include "sharing/instapaper/GRInstapaperAccountDelegate.h"
#include "sharing/SharingTest.h"
#include "support/FakeSharingServices.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TrickleClock.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

// Turns delegate callbacks into strings; a failure carries the error's code, e.g. "failed 403".
struct InstapaperRecorder : GRInstapaperAccountDelegate {
    void accountDidLogin(GRInstapaperAccount *) override { calls << "login"; }
    void accountDidFailLoginWithError(GRInstapaperAccount *, const foundation::Error &error) override
    {
        calls << QStringLiteral("failed %1").arg(error.code());
    }
    QStringList calls;
};

class InstapaperClientTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Instapaper, instapaper.server.baseUrl());
        settings().setValue(QString("reader+1@example.org"), GRInstapaperAccount::UsernameKey);
        settings().setValue(QString("p&ss=w#rd"), GRInstapaperAccount::PasswordKey);
    }
    void TearDown() override
    {
        GRInstapaperAccount::sharedInstapaperAccount().clearData();
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    GRInstapaperAccount &account()
    {
        GRInstapaperAccount &shared = GRInstapaperAccount::sharedInstapaperAccount();
        shared.setDelegate(&recorder);
        return shared;
    }
    // The account keeps its httpRequest while a request runs, so nullptr means it ended; the wait
    // gives up after 10 s.
    bool waitForEnd()
    {
        return QTest::qWaitFor([this] { return GRInstapaperAccount::sharedInstapaperAccount().httpRequest() == nullptr; }, 10000);
    }
    QStringList alertMessages() const
    {
        QStringList messages;
        // A null alert is kept as an empty string, so the list still shows that an alert was
        // presented.
        for (const auto &alert : alerts.shown)
            messages << (alert ? alert->message() : QString());
        return messages;
    }

    testsupport::ManualClock clock;
    // The fake expects the same pair that SetUp stores, so requests made with the stored
    // credentials are accepted.
    testsupport::FakeInstapaper instapaper{"reader+1@example.org", "p&ss=w#rd"};
    InstapaperRecorder recorder;
    RecordingAlertPresenter alerts;
};

} // namespace

TEST_F(InstapaperClientTest, AnAddEndsTheOverlayByItsStatusAndReportsRefusals)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString finish;
        QStringList delegateCalls;
        QString alert; // empty: none
    };
    // Only 201 counts as added. 200 fails with its own code but shows the status-0 text. 403
    // reaches only the delegate, with no alert. A dropped connection shows the status-0 alert but
    // makes no delegate call.
    const Case cases[] = {
        {"created", FakeReply::status(201), "finish yes", {}, ""},
        {"200 is no success", FakeReply::status(200), "finish no", {"failed 200"},
         GRInstapaperAccount::descriptionForErrorStatusCode(0)},
        {"refused credentials go to the delegate alone", FakeReply::status(403), "finish no", {"failed 403"}, ""},
        {"bad request", FakeReply::status(400), "finish no", {"failed 400"},
         GRInstapaperAccount::descriptionForErrorStatusCode(400)},
        {"service error", FakeReply::status(500), "finish no", {"failed 500"},
         GRInstapaperAccount::descriptionForErrorStatusCode(500)},
        {"dropped", FakeReply::status(201).dropped(), "finish no", {}, GRInstapaperAccount::descriptionForErrorStatusCode(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        instapaper.setAddReply(c.reply);
        progress.calls.clear();
        recorder.calls.clear();
        alerts.shown.clear();
        account().addURL("https://example.org/a?b=1&c=2", "Fish & Chips #1", "A selection; 100%");
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", c.finish}));
        EXPECT_EQ(recorder.calls, c.delegateCalls);
        EXPECT_EQ(alertMessages(), c.alert.isEmpty() ? QStringList() : QStringList(c.alert));
        // The title is checked only when an alert was shown and is not null.
        if (!alerts.shown.isEmpty() && alerts.shown.first()) {
            EXPECT_EQ(alerts.shown.first()->title(), "Instapaper Error");
        }
    }
}

TEST_F(InstapaperClientTest, AReplyThatNeverEndsTakesTheOverlayDownAtItsDeadline)
{
    // A long body sent slowly keeps the request open, so only the deadline can end it.
    instapaper.setAddReply(FakeReply::text(QByteArray(100000, ' '), "text/plain").trickled(1, std::chrono::milliseconds(2)));
    account().addURL("https://example.org/", "Title", QString());
    const auto ended = [] { return GRInstapaperAccount::sharedInstapaperAccount().httpRequest() == nullptr; };
    // The manual clock may move up to twice the deadline, and the request is expected to end
    // exactly at StandardDeadline.
    EXPECT_EQ(testsupport::advanceWithTrickle(clock, instapaper.server, ended, 2 * sys::UrlRequest::StandardDeadline),
              sys::UrlRequest::StandardDeadline);
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
}

TEST_F(InstapaperClientTest, EveryAddedValueArrivesIntactAndAMissingTitleEndsTheList)
{
    // The values contain '&', '#', ';', '%' and '+', and each must decode back unchanged.
    account().addURL("https://example.org/a?b=1&c=2", "Fish & Chips #1", "A selection; 100% + more");
    ASSERT_TRUE(waitForEnd());
    auto body = testsupport::decodedPairs(instapaper.server.lastRequest().body);
    EXPECT_EQ(body.value("url"), "https://example.org/a?b=1&c=2");
    EXPECT_EQ(body.value("title"), "Fish & Chips #1");
    EXPECT_EQ(body.value("selection"), "A selection; 100% + more");
    EXPECT_EQ(body.value("auto-title"), "0");
    EXPECT_EQ(progress.calls.last(), "finish yes") << "the fake accepted the escaped credentials";

    // Without a title the account asks the service to find one ("auto-title" 1) and leaves out the
    // selection even though one was passed.
    account().addURL("https://example.org/", QString(), "ignored");
    ASSERT_TRUE(waitForEnd());
    body = testsupport::decodedPairs(instapaper.server.lastRequest().body);
    EXPECT_EQ(body.value("auto-title"), "1");
    EXPECT_FALSE(body.contains("title"));
    EXPECT_FALSE(body.contains("selection"));
}

TEST_F(InstapaperClientTest, TheCredentialCheckAnswersByStatus)
{
    struct Case {
        const char *name;
        QString password;
        FakeReply reply;
        QString outcome;
        QStringList overlay;
    };
    // Only 200 logs in, and 201 fails. The wrong password gets 403 from the fake even though the
    // scripted reply is 200. Only the accepted check touches the overlay.
    const Case cases[] = {
        {"accepted", "p&ss=w#rd", FakeReply::status(200), "login", {"finish yes"}},
        {"201 is no success", "p&ss=w#rd", FakeReply::status(201), "failed 201", {}},
        {"wrong password", "wrong", FakeReply::status(200), "failed 403", {}},
        {"service error", "p&ss=w#rd", FakeReply::status(500), "failed 500", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        instapaper.setAuthenticateReply(c.reply);
        recorder.calls.clear();
        progress.calls.clear();
        GRInstapaperAccount &client = account();
        client.setPassword(c.password);
        client.verifyAccount();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(recorder.calls, QStringList(c.outcome));
        EXPECT_EQ(progress.calls, c.overlay) << "only an accepted check ends the share overlay";
        EXPECT_TRUE(alerts.shown.isEmpty()) << "the form shows the check's failures";
    }
    // setPassword() during the cases did not persist, so the stored value from SetUp remains.
    EXPECT_EQ(settings().valueForKey(GRInstapaperAccount::PasswordKey).toString(), "p&ss=w#rd")
        << "a check stores nothing";
}

TEST_F(InstapaperClientTest, AStalledCheckFailsOnTheWatchdog)
{
    // The fake takes the request but never answers, so only the watchdog can end it.
    instapaper.setAuthenticateReply(FakeReply::status(200, "200").stallingAfter(0));
    account().verifyAccount();
    ASSERT_TRUE(QTest::qWaitFor([this] { return instapaper.server.requestCount() == 1; }, 10000));
    // The short real-time wait shows that nothing is reported before the manual clock moves.
    QTest::qWait(50);
    EXPECT_TRUE(recorder.calls.isEmpty());
    // Moving the manual clock 25 s fires the watchdog, which reports -1001.
    clock.advance(std::chrono::seconds(25));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(recorder.calls, QStringList("failed -1001"));
    EXPECT_EQ(progress.calls, QStringList("finish no")) << "a check that never got an answer ends the overlay";
    EXPECT_EQ(GRInstapaperAccount::descriptionForErrorStatusCode(-1001), "Timed out! Please try again later.");
}
