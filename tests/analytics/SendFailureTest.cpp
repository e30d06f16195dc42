// Sends that fail keep every stored session for the next start; only a whole reply with a good
// status counts as delivered.
#include "analytics/AnalyticsTest.h"
#include "analytics/ArchivedObject.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "analytics/session/TallyWorkQueues.h"
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using namespace analyticstest;
using testsupport::FakeReply;

namespace {

// Fixed UTC start for the stored sessions, so a report's first session can be matched by start
// time.
const QDateTime Earlier(QDate(2025, 11, 5), QTime(7, 30), Qt::UTC);
// Built from Key, so it names the same stored list and sent marker that
// TallyAPI::startSession(Key) reads and writes.
const TallySessionFiles Files(Key);

// One way a start send can fail. `reply` is what the fake server answers. `stalls` means the test
// must move the manual clock past the send's time-out itself. `unreachable` sends the report to a
// loopback address instead of the fake server.
struct Failure {
    const char *name;
    FakeReply reply;
    bool stalls = false;
    bool unreachable = false;
};

class SendFailureTest : public AnalyticsTest, public ::testing::WithParamInterface<Failure> {
protected:
    // Two sessions, ten minutes apart, with lengths 1000 and 2000. A failed start send must leave
    // both stored.
    static void storeTwoSessions()
    {
        TallySessionStore::setSavedSessions(Files, {recordOfArchivedSession(sessionFields(Earlier, 1000)),
                                                    recordOfArchivedSession(sessionFields(Earlier.addSecs(600), 2000))});
    }
};

TEST_P(SendFailureTest, AFailedStartSendKeepsTheStoredSessionsForTheNextStart)
{
    const Failure failure = GetParam();
    storeTwoSessions();
    // Replaces the `ok` reply the fixture would otherwise give. In the unreachable case this reply
    // is never fetched.
    answerWith(failure.reply);
    if (failure.unreachable)
        TallyAPI::setServerURL(QStringLiteral("http://127.0.0.1:1/aap.do"));
    TallyAPI::startSession(Key);
    // The stalled reply is held for 60 s. Advancing 19 999 ms leaves the send pending and the
    // queues busy. The next 1 ms reaches the 20 s time-out, so settle() can finish without waiting
    // on the reply.
    if (failure.stalls) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
        clock.advance(19999ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(TallyWorkQueues::isIdle()) << "still waiting a moment before the time-out";
        clock.advance(1ms);
    }
    ASSERT_TRUE(settle());

    // The running session stays current and unstored, so only the two stored sessions are on disk.
    EXPECT_EQ(storedRecords().size(), 2);
    EXPECT_FALSE(TallySessionStore::sentSession(Files));
    // Every failure case, including a truncated or dropped reply, marks the internet as
    // unavailable.
    EXPECT_FALSE(TallySession::currentSession()->internetAvailable());

    // The next start carries them, with the session the first process left running.
    TallyAPI::reset();
    // reset() drops the in-process state, and the unreachable case changed the URL, so the
    // fixture's server and reply are set again before the second start.
    answerWith(FakeReply::text("ok"));
    TallyAPI::setServerURL(server.url(QString::fromLatin1(ReportPath)));
    server.clearRequests();
    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    // Three sessions: the two stored ones plus the session the first start left as its current
    // archive. Index 0 is the oldest stored one.
    ASSERT_EQ(lastReport().sessions.size(), 3);
    EXPECT_EQ(lastReport().sessions[0].startTime, millis(Earlier));
    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_TRUE(TallySession::currentSession()->internetAvailable());
}

// The last argument names each instance after Failure::name, such as
// SendFailureTest.AFailedStartSendKeepsTheStoredSessionsForTheNextStart/Stall.
INSTANTIATE_TEST_SUITE_P(
    Failures, SendFailureTest,
    ::testing::Values(Failure{"ServerError", FakeReply::status(500, "down")},
                      Failure{"ClientError", FakeReply::status(400)},
                      Failure{"Stall", FakeReply::text("ok").delayedBy(60s), true},
                      Failure{"CutShort", FakeReply::text(QByteArray(4096, 'x')).truncatedAt(100)},
                      Failure{"Dropped", FakeReply::text("ok").dropped()},
                      Failure{"Unreachable", FakeReply::text("ok"), false, true}),
    [](const ::testing::TestParamInfo<Failure> &failure) { return std::string(failure.param.name); });

class EndSendTest : public AnalyticsTest {};

TEST_F(EndSendTest, AStalledEndSendHoldsTheQuitOnlyUntilItsTimeOut)
{
    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    // Only the end send gets the 60 s delayed reply, because the start send has already been
    // answered.
    answerWith(FakeReply::text("ok").delayedBy(60s));

    // The end is waited for on the main thread: the clock moves from its event loop.
    QTimer timeOut;
    // Polls every 5 ms. Once the second request, the end send, has reached the server, the timer
    // moves the clock 5 s so that the end send times out. This is enough for terminate() to
    // return.
    QObject::connect(&timeOut, &QTimer::timeout, [&] {
        if (server.requestCount() == 2) {
            timeOut.stop();
            clock.advance(5s);
        }
    });
    timeOut.start(5);
    terminate();
    // If terminate() had returned before the end send arrived, the timer would still be running.
    EXPECT_FALSE(timeOut.isActive()) << "the end send timed out";

    EXPECT_EQ(TallySession::currentSession(), nullptr);
    ASSERT_EQ(storedSessions().size(), 1) << "stored before the process goes";
}

TEST_F(EndSendTest, ASavedReplyStandsInForTheService)
{
    const QTemporaryDir folder;
    const QString reply = folder.filePath("reply.plist");
    // A saved reply with status 200 and body `ok`, written as an XML property list. It must be in
    // place before startSession reads the URL.
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{"body", QByteArray("ok")}, {"statusCode", 200}, {"headers", QVariantMap()}}, reply,
        foundation::PropertyList::Format::Xml));
    TallySessionStore::setSavedSessions(Files, {recordOfArchivedSession(sessionFields(Earlier, 1000))});
    TallyAPI::setSavedResponseURL(QUrl::fromLocalFile(reply).toString());
    TallyAPI::startSession(Key);
    ASSERT_TRUE(settle());
    // No request reaches the fake server, yet the stored session is removed and the sent marker is
    // set, as after a real delivery.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_TRUE(TallySessionStore::sentSession(Files));
}

} // namespace
