// A process killed in the middle of a session: the next start finds the session it left and
// reports it, with what it recorded, as a session that never ended.
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallyWorkQueues.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace std::chrono_literals;
using namespace analyticstest;

namespace {

// The child runs in its parent's folders and reports to its parent's service.
constexpr const char *ParentFoldersVariable = "QUILLFEED_PARENT_FOLDERS";
// The child reads the address it reports to from this variable, which runChildUntilKilled sets to
// the fake server's report path.
constexpr const char *ServiceVariable = "QUILLFEED_PARENT_SERVICE";
// Both sides depend on this order: the parent joins the values with newlines in this order, and
// the child puts them back by index.
const QStringList Folders = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
// A fixed start lets the parent check the crashed session's start time and event offset to the
// millisecond.
const QDateTime ChildStart(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);

TEST(AnalyticsCrashChild, RecordsThenIsKilled)
{
    // When the variable is unset, the split gives a single empty entry, so 1 is not 4 and an
    // ordinary run skips this test.
    const QStringList parentFolders = qEnvironmentVariable(ParentFoldersVariable).split('\n');
    if (parentFolders.size() != Folders.size())
        GTEST_SKIP() << "run by AnalyticsCrashTest";
    for (qsizetype i = 0; i < Folders.size(); ++i)
        qputenv(Folders.at(i).toUtf8(), parentFolders.at(i).toUtf8());
    testsupport::ManualClock clock(ChildStart);
    testsupport::FakeNetworkReachability network;
    TallyAPI::setServerURL(qEnvironmentVariable(ServiceVariable));
    TallyAPI::startSession(Key);
    clock.advance(2s);
    TallyAPI::logEvent(QStringLiteral("before the kill"));
    // The queued work finishes before the kill, so what the parent finds afterwards does not
    // depend on timing.
    ASSERT_TRUE(QTest::qWaitFor([] { return TallyWorkQueues::isIdle(); }, 20000));
    // SIGKILL ends the process with no chance to end the session, and the parent sees the result
    // as QProcess::CrashExit.
    std::raise(SIGKILL);
}

class AnalyticsCrashTest : public AnalyticsTest {
protected:
    ::testing::AssertionResult runChildUntilKilled()
    {
        QStringList parentFolders;
        for (const QString &name : Folders)
            parentFolders.append(qEnvironmentVariable(name.toUtf8()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ParentFoldersVariable, parentFolders.join('\n'));
        environment.insert(ServiceVariable, server.url(QString::fromLatin1(ReportPath)));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary again, filtered to the child test alone.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AnalyticsCrashChild.*"});
        // A normal exit, such as a skipped child or a failed assertion, counts as a failure here,
        // and the child's merged output explains why.
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::CrashExit)
            return ::testing::AssertionFailure() << child.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(AnalyticsCrashTest, ASessionCutShortIsReportedAtTheNextStart)
{
    ASSERT_TRUE(runChildUntilKilled());
    ASSERT_EQ(server.requestCount(), 1) << "the child's start send";
    // After clearing, the only requests left to wait for are the ones from this process's start.
    server.clearRequests();

    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(lastReport().sessions.size(), 1);
    const DecodedSession crashed = lastReport().sessions[0];
    EXPECT_EQ(crashed.startTime, millis(ChildStart));
    EXPECT_EQ(crashed.length, -1) << "it never ended";
    ASSERT_EQ(crashed.events.size(), 1);
    EXPECT_EQ(crashed.events[0].name, "before the kill");
    // The 2000 ms come from the child's clock.advance(2s) before logging the event.
    EXPECT_EQ(crashed.events[0].startOffset, 2000);
    EXPECT_EQ(lastReport().initialTimestamp, millis(ChildStart)) << "the child's report set it";
    EXPECT_TRUE(storedRecords().isEmpty()) << "delivered";
}

} // namespace
