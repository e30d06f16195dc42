/*
 * Provides the base fixture for analytics tests. Construction resets the API, deletes the library
 * and caches directories, answers report POSTs with "ok" and points the API at the fake server.
 * Waiting helpers poll until the SDK's work queues are idle and then drain the Qt event loop.
 * Report helpers decode every request the server received, and storage helpers decode the saved
 * session records. Lifecycle helpers post application notifications through the default center,
 * and TearDown settles and resets again.
 */
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "analytics/session/TallyWorkQueues.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace analyticstest {

AnalyticsTest::AnalyticsTest()
{
    // Runs in the constructor, before any derived SetUp, so AdsTest::SetUp can already rely on the
    // server URL and an empty store.
    TallyAPI::reset();
    QDir(foundation::StandardPaths::libraryPath()).removeRecursively();
    QDir(foundation::StandardPaths::cachesPath()).removeRecursively();
    answerWith(testsupport::FakeReply::text("ok"));
    TallyAPI::setServerURL(server.url(QString::fromLatin1(ReportPath)));
}

void AnalyticsTest::TearDown()
{
    EXPECT_TRUE(settle());
    TallyAPI::reset();
    foundation::UserDefaults::standardUserDefaults().removeObject(TallyAPI::SendUsageInfoKey);
}

::testing::AssertionResult AnalyticsTest::settle()
{
    // Waits up to 20 seconds for idle queues, then runs three event-loop rounds so events posted
    // by the last work are handled too.
    if (!QTest::qWaitFor([] { return TallyWorkQueues::isIdle(); }, 20000))
        return ::testing::AssertionFailure() << "the SDK's work did not end";
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AnalyticsTest::waitForReports(int count)
{
    // Waits until at least count reports have arrived with the queues idle, then settles and
    // demands the exact count. If 2 arrive when 1 was asked for, this fails with "2 reports
    // arrived, not 1".
    if (!QTest::qWaitFor([&] { return server.requestCount() >= count && TallyWorkQueues::isIdle(); }, 20000))
        return ::testing::AssertionFailure() << server.requestCount() << " reports arrived, not " << count;
    settle();
    if (server.requestCount() != count)
        return ::testing::AssertionFailure() << server.requestCount() << " reports arrived, not " << count;
    return ::testing::AssertionSuccess();
}

void AnalyticsTest::answerWith(const testsupport::FakeReply &reply)
{
    server.route("POST", ReportPath, reply);
}

QList<DecodedReport> AnalyticsTest::reports() const
{
    QList<DecodedReport> decoded;
    for (const auto &request : server.requests()) {
        // Every request is expected at the report path as octet-stream. A body that fails to
        // decode records a failure and is left out, so the list can be shorter than the request
        // count.
        EXPECT_EQ(request.path, ReportPath);
        EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
        QString failure;
        const auto report = decodeReport(request.body, &failure);
        EXPECT_TRUE(report) << failure.toStdString();
        if (report)
            decoded.append(*report);
    }
    return decoded;
}

DecodedReport AnalyticsTest::lastReport() const
{
    const QList<DecodedReport> all = reports();
    // When no report arrived, this returns a default-constructed DecodedReport.
    return all.isEmpty() ? DecodedReport() : all.last();
}

QList<QByteArray> AnalyticsTest::storedRecords()
{
    return TallySessionStore::savedSessions(TallySessionFiles(Key));
}

QList<DecodedSession> AnalyticsTest::storedSessions()
{
    QList<DecodedSession> sessions;
    for (const QByteArray &record : storedRecords()) {
        QString failure;
        const auto session = decodeSessionRecord(record, &failure);
        // A record that fails to decode records a failure and is left out of the list.
        EXPECT_TRUE(session) << failure.toStdString();
        if (session)
            sessions.append(*session);
    }
    return sessions;
}

void AnalyticsTest::resignActive()
{
    foundation::NotificationCenter::defaultCenter().post(sys::Application::kWillResignActiveNotification);
}

void AnalyticsTest::becomeActive()
{
    foundation::NotificationCenter::defaultCenter().post(sys::Application::kDidBecomeActiveNotification);
}

void AnalyticsTest::terminate()
{
    foundation::NotificationCenter::defaultCenter().post(sys::Application::kWillTerminateNotification);
}

void AnalyticsTest::switchUsageInfo(bool on)
{
    // This writes the key that TearDown removes, so the setting does not carry into the next test.
    foundation::UserDefaults::standardUserDefaults().setBool(on, TallyAPI::SendUsageInfoKey);
}

} // namespace analyticstest
