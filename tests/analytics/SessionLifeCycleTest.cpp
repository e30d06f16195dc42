// The session's life on the manual clock, as the service sees it: launch, pauses shorter than,
// equal to and longer than the pause limit, resume, end, and the options that shape them.
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"
#include "support/FileMode.h"
#include "support/RecordingAlertPresenter.h"

#include <QDir>

using namespace std::chrono_literals;
using namespace analyticstest;

namespace {

class SessionLifeCycleTest : public AnalyticsTest {
protected:
    // Launch as the application does it: the session starts, then the window shows.
    void launch()
    {
        // The order matters: the session must exist before the first activation, which resumes it
        // rather than starting another.
        TallyAPI::startSession(Key);
        becomeActive();
    }

    // Null once the session has ended or was never started, for example after terminate().
    std::shared_ptr<TallySession> session() const { return TallySession::currentSession(); }
};

TEST_F(SessionLifeCycleTest, AFirstLaunchSendsAnEmptyReportAndMarksTheFirstSuccess)
{
    // The manual clock does not move during launch, so `now` and both timestamps in the first
    // report all equal this value.
    const qint64 launchedAt = nowMillis();
    launch();
    ASSERT_TRUE(waitForReports(1));

    const DecodedReport report = lastReport();
    EXPECT_EQ(report.protocol, 15);
    EXPECT_EQ(report.requestAds, 0);
    EXPECT_EQ(report.cacheTimeStamp, 0);
    EXPECT_TRUE(report.cachedItems.isEmpty());
    EXPECT_EQ(report.platform, 8);
    EXPECT_EQ(report.agent, 42);
    EXPECT_EQ(report.now, launchedAt);
    EXPECT_EQ(report.apiKey, Key);
    EXPECT_EQ(report.appVersion, "2.1") << "the bundle's version";
    EXPECT_EQ(report.idType, 0);
    EXPECT_EQ(report.phoneID, "IPHONE" + TallyDeviceIdentifier::identifier());
    EXPECT_EQ(report.initialTimestamp, launchedAt);
    EXPECT_EQ(report.sessionTimestamp, launchedAt);
    EXPECT_EQ(report.properties, (Pairs{{"device.model.1", "iOS4Device"}}));
    // A first launch has no stored or crashed session to carry.
    EXPECT_TRUE(report.sessions.isEmpty());

    const TallySessionFiles files(Key);
    EXPECT_TRUE(TallySessionStore::sentSession(files));
    // Even an empty list is written as a file on the first success.
    EXPECT_TRUE(QFileInfo::exists(files.sessionsFilePath())) << "an empty stored list";
    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_TRUE(session()->internetAvailable());
    // launch() also called becomeActive(). That activation only resumes the just-started session
    // and sends nothing, so one request is made in total.
    EXPECT_EQ(server.requestCount(), 1) << "the first activation resumes the new session";
}

TEST_F(SessionLifeCycleTest, EveryFileTheSessionsLeaveIsTheOwnersAlone)
{
    launch();
    ASSERT_TRUE(waitForReports(1));
    resignActive();
    ASSERT_TRUE(waitForReports(2));
    const TallySessionFiles files(Key);
    // Four files of the session store, plus the device identifier file in the library folder. Each
    // must be readable and writable by its owner only.
    for (const QString &path : {files.sessionsFilePath(), files.currentSessionFilePath(), files.sessionSentFilePath(),
                                files.initialTimestampFilePath(),
                                QDir(foundation::StandardPaths::libraryPath()).filePath(TallyDeviceIdentifier::FileName)}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(testsupport::unixMode(path), 0600);
    }
}

TEST_F(SessionLifeCycleTest, APauseUpToTheLimitResumesTheSameSession)
{
    launch();
    ASSERT_TRUE(waitForReports(1));
    // Taken from the manual clock, so later lengths and pauses come out in whole milliseconds.
    const qint64 startedAt = millis(session()->startTime());
    clock.advance(30s);
    resignActive();
    ASSERT_TRUE(waitForReports(2));

    // The pause send carries the running session, ended at the pause.
    const DecodedReport pause = lastReport();
    ASSERT_EQ(pause.sessions.size(), 1);
    EXPECT_EQ(pause.sessions[0].startTime, startedAt);
    // 30 s of clock between start and pause gives a length of 30 000 ms.
    EXPECT_EQ(pause.sessions[0].length, 30000);
    EXPECT_EQ(pause.sessions[0].pause, 0);
    EXPECT_EQ(pause.sessionTimestamp, startedAt);

    // A 10 s pause is at the limit and still resumes, while the next test shows that 10 001 ms
    // does not.
    clock.advance(10s);
    becomeActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestCount(), 2) << "no new session, so no start send";
    EXPECT_EQ(millis(session()->startTime()), startedAt);
    EXPECT_EQ(session()->totalPauseIntervalMillis(), 10000);

    clock.advance(5s);
    terminate();
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(session(), nullptr);
    const DecodedReport end = lastReport();
    ASSERT_EQ(end.sessions.size(), 1);
    // 30 s before the pause, 10 s paused and 5 s after gives 45 000 ms. The pause is counted
    // within the length and also reported on its own as 10 000.
    EXPECT_EQ(end.sessions[0].length, 45000);
    EXPECT_EQ(end.sessions[0].pause, 10000);
    ASSERT_EQ(storedSessions().size(), 1) << "stored after the end send";
    EXPECT_EQ(storedSessions()[0].length, 45000);
    // After the end, the session lives only in the stored list and the current archive is removed.
    EXPECT_FALSE(QFileInfo::exists(TallySessionFiles(Key).currentSessionFilePath()));
}

TEST_F(SessionLifeCycleTest, APauseLongerThanTheLimitStoresTheSessionAndStartsANewOne)
{
    launch();
    ASSERT_TRUE(waitForReports(1));
    const qint64 firstStart = millis(session()->startTime());
    clock.advance(20s);
    resignActive();
    ASSERT_TRUE(waitForReports(2));
    // 1 ms past the 10 s limit, so becomeActive() stores the old session and starts a new one.
    // That start sends the third report.
    clock.advance(10001ms);
    becomeActive();
    ASSERT_TRUE(waitForReports(3));

    EXPECT_EQ(millis(session()->startTime()), nowMillis());
    const DecodedReport start = lastReport();
    EXPECT_EQ(start.sessionTimestamp, nowMillis());
    EXPECT_EQ(start.initialTimestamp, firstStart) << "kept from the first report";
    ASSERT_EQ(start.sessions.size(), 1);
    EXPECT_EQ(start.sessions[0].startTime, firstStart);
    // The stored length stops at the pause, 20 000 ms, and does not include the 10 001 ms away.
    EXPECT_EQ(start.sessions[0].length, 20000) << "it ended at the pause";
    EXPECT_EQ(start.sessions[0].pause, 0) << "the long pause is not part of it";
    EXPECT_TRUE(storedRecords().isEmpty()) << "the start send delivered it";
}

TEST_F(SessionLifeCycleTest, PausesAddUpAcrossResumes)
{
    launch();
    ASSERT_TRUE(waitForReports(1));
    // Each pause is below the limit, so the same session resumes and the pauses add up to 3 000 +
    // 4 000 = 7 000 ms. The 1 s advances are active time and are not added.
    for (const auto pause : {3s, 4s}) {
        clock.advance(1s);
        resignActive();
        clock.advance(pause);
        becomeActive();
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(session()->totalPauseIntervalMillis(), 7000);
    // No resignActive() comes before this call, so there is no pause to add.
    becomeActive();
    EXPECT_EQ(session()->totalPauseIntervalMillis(), 7000) << "a resume without a pause changes nothing";
}

TEST_F(SessionLifeCycleTest, BelowZeroEveryActivationStartsANewSession)
{
    // A negative limit makes even a zero-length pause too long. Every activation, including the
    // first, ends the session and starts a new one.
    TallyAPI::setPauseSecondsBeforeStartingNewSession(-1);
    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    const auto first = session();
    becomeActive();
    ASSERT_TRUE(waitForReports(2));
    EXPECT_NE(session(), first);
    // The session started by startSession is stored at the first activation and travels in the new
    // session's start send.
    ASSERT_EQ(lastReport().sessions.size(), 1) << "the first session, stored by the first activation";
}

TEST_F(SessionLifeCycleTest, APauseLimitBeyondThirtyTwoBitsOfMillisecondsStillHolds)
{
    // 3 000 000 s is 3 000 000 000 ms, above the largest signed 32-bit value of 2 147 483 647. The
    // limit must not wrap to a small or negative number of milliseconds.
    TallyAPI::setPauseSecondsBeforeStartingNewSession(3'000'000);
    launch();
    ASSERT_TRUE(waitForReports(1));
    const auto first = session();
    resignActive();
    clock.advance(std::chrono::hours(24));
    becomeActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(session(), first) << "a day is well within 3 000 000 seconds";
}

TEST_F(SessionLifeCycleTest, ReportFlagsDecideThePauseAndEndSends)
{
    // The pause flag is read when the pause happens, so setting it before launch suppresses the
    // pause send.
    TallyAPI::setSessionReportsOnPauseEnabled(false);
    launch();
    ASSERT_TRUE(waitForReports(1));
    resignActive();
    becomeActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestCount(), 1) << "no pause send";

    // The close flag can still be turned off after the start.
    TallyAPI::setSessionReportsOnCloseEnabled(false);
    terminate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestCount(), 1) << "no end send";
    EXPECT_EQ(storedSessions().size(), 1) << "the ended session is stored all the same";
}

TEST_F(SessionLifeCycleTest, SwitchedOffNothingIsRecordedOrSent)
{
    // With usage info off, startSession, events, activations and terminate() all do nothing.
    switchUsageInfo(false);
    EXPECT_FALSE(TallyAPI::sendUsageInfo());
    launch();
    TallyAPI::logEvent(QStringLiteral("opened"));
    resignActive();
    becomeActive();
    terminate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(session(), nullptr);
    // Not even the device identifier file or an empty stored list is written.
    EXPECT_TRUE(QDir(foundation::StandardPaths::libraryPath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SessionLifeCycleTest, SwitchedOffWhileRunningTheSessionIsLeftAlone)
{
    launch();
    ASSERT_TRUE(waitForReports(1));
    // Switching off mid-session stops the pause and end sends and the storing of the session. The
    // first report has already gone out.
    switchUsageInfo(false);
    resignActive();
    terminate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(storedRecords().isEmpty());

    // Switched back on so the flag reads true again.
    switchUsageInfo(true);
    EXPECT_TRUE(TallyAPI::sendUsageInfo());
}

TEST_F(SessionLifeCycleTest, AVersionSetAfterTheStartIsRefusedWithAnAlert)
{
    RecordingAlertPresenter alerts;
    TallyAPI::setAppVersion(QStringLiteral("3.0"));
    launch();
    ASSERT_TRUE(waitForReports(1));
    // Refused because the session has started. Only an alert with an empty title, this message and
    // a single Cancel button is shown.
    TallyAPI::setAppVersion(QStringLiteral("3.1"));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0]->title(), "");
    EXPECT_EQ(alerts.shown[0]->message(), "TallyAPI: Please call setAppVersion before startSession.");
    EXPECT_EQ(alerts.shown[0]->buttonTitles(), QStringList{"Cancel"});
    // Dismisses the alert so the recording presenter holds nothing open.
    alerts.clickButton(0);

    resignActive();
    ASSERT_TRUE(waitForReports(2));
    // Both the report and the session inside it keep the version set before startSession.
    EXPECT_EQ(lastReport().appVersion, "3.0");
    ASSERT_EQ(lastReport().sessions.size(), 1);
    EXPECT_EQ(lastReport().sessions[0].appVersion, "3.0");
    EXPECT_EQ(TallyAPI::appVersion(), "3.0");
}

TEST_F(SessionLifeCycleTest, OptionsApplyToTheFirstSessionAndAtOnceToTheRunningOne)
{
    TallyAPI::setUserID(QStringLiteral("reader-7"));
    TallyAPI::setGender(QStringLiteral("f"));
    // Set before startSession, so the first session is created with the user id, with gender `f`
    // stored as 0, and with logging off.
    TallyAPI::setEventLoggingEnabled(false);
    launch();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(session()->userID(), "reader-7");
    EXPECT_EQ(session()->gender(), 0);
    TallyAPI::logEvent(QStringLiteral("counted only"));
    EXPECT_TRUE(session()->events().eventLog().isEmpty());

    // Age and logging switches made while running apply to the current session at once. The birth
    // date is January 1, at local midnight, of the year the age gives.
    TallyAPI::setAge(30);
    TallyAPI::setEventLoggingEnabled(true);
    TallyAPI::logEvent(QStringLiteral("logged"));
    resignActive();
    ASSERT_TRUE(waitForReports(2));
    ASSERT_EQ(lastReport().sessions.size(), 1);
    const DecodedSession running = lastReport().sessions[0];
    EXPECT_EQ(running.userID, "reader-7");
    EXPECT_EQ(running.gender, 0);
    EXPECT_TRUE(running.agePresent);
    EXPECT_EQ(running.birthDate, millis(QDateTime(QDate(1996, 1, 1), QTime(0, 0), Qt::LocalTime)));
    ASSERT_EQ(running.events.size(), 1);
    EXPECT_EQ(running.events[0].name, "logged");
    EXPECT_FALSE(running.eventLogComplete);

    // A new session after a long pause gets the facts again.
    clock.advance(11s);
    becomeActive();
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(session()->userID(), "reader-7");
    EXPECT_TRUE(session()->birthDate().isValid());
}

TEST_F(SessionLifeCycleTest, TheHeartbeatTicksEverySecondOnceStarted)
{
    int beats = 0;
    // Counts every TallyHeartBeatNotification posted after the observer is added.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("TallyHeartBeatNotification"), nullptr, [&beats](const auto &) { ++beats; });
    launch();
    clock.advance(3s);
    // Removed before `beats` goes out of scope, so a later beat cannot touch a dead local
    // variable.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // One beat for each second the clock moved: 3 s gives 3 beats.
    EXPECT_EQ(beats, 3);
}

} // namespace
