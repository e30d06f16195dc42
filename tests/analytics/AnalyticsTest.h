#pragma once

#include "analytics/ReportDecoder.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace analyticstest {

inline const QString Key = QStringLiteral("Q4TR7KXN2MB9VLZC6HWP");
inline const QByteArray ReportPath = "/aap.do";

// A fresh SDK on a manual clock, posting to a fake analytics service that answers 200 until told
// otherwise, in an empty library folder. Each case ends with the SDK's work done and its state
// dropped.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest();
    void TearDown() override;

    // Lets the SDK's queued work, and what it hands back to the main thread, run to the end.
    static ::testing::AssertionResult settle();
    // Settles, then waits until the service received `count` reports in all.
    ::testing::AssertionResult waitForReports(int count);

    void answerWith(const testsupport::FakeReply &reply);
    // Every report the service received, decoded; a report that does not decode fails the test.
    QList<DecodedReport> reports() const;
    DecodedReport lastReport() const;
    // The stored list as it is on disk, decoded.
    static QList<DecodedSession> storedSessions();
    static QList<QByteArray> storedRecords();

    static void resignActive();
    static void becomeActive();
    static void terminate();
    static void switchUsageInfo(bool on);

    static qint64 millis(const QDateTime &date) { return date.toMSecsSinceEpoch(); }
    qint64 nowMillis() const { return millis(clock.now()); }

    testsupport::ManualClock clock;
    testsupport::FakeNetworkReachability network;
    testsupport::FakeHttpServer server;
};

} // namespace analyticstest
