// The stored list and the current-session archive on disk: the limit of stored sessions, sends
// that race with saves, the older file names, and archives the SDK cannot read.
#include "analytics/AnalyticsTest.h"
#include "analytics/ArchivedObject.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;
using namespace analyticstest;
using testsupport::FakeReply;

namespace {

// Fixed UTC time, well before the manual clock, for the stored sessions' start times.
const QDateTime LongAgo(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

class StoredSessionsTest : public AnalyticsTest {
protected:
    // Stores `count` sessions a minute apart, the first starting at LongAgo.
    static void storeSessions(int count)
    {
        QList<QByteArray> records;
        for (int i = 0; i < count; ++i)
            records.append(recordOfArchivedSession(sessionFields(LongAgo.addSecs(60 * i), 1000)));
        TallySessionStore::setSavedSessions(files, records);
    }

    static QList<qint64> startTimes(const QList<DecodedSession> &sessions)
    {
        QList<qint64> starts;
        for (const DecodedSession &session : sessions)
            starts.append(session.startTime);
        return starts;
    }

    // Writes the archive the way the store does, by atomic replace. On failure the calling test
    // stops at this assertion.
    static void writeCurrentArchive(const QString &path, const ArchivedObject::Fields &fields)
    {
        ASSERT_TRUE(foundation::AtomicFile::write(path, archived(ArchivedObject::make(TallySession::ClassName, fields))));
    }

    // A long pause: the running session is stored and a new one starts.
    void replaceSession()
    {
        resignActive();
        // 11 s is past the 10 s pause limit, so the resume stores the running session and starts a
        // new one.
        clock.advance(11s);
        becomeActive();
    }

    // Shared by every test, and the same paths that TallyAPI uses for Key.
    static inline const TallySessionFiles files{Key};
};

TEST_F(StoredSessionsTest, TheFiftyFirstStoredSessionPushesTheOldestOut)
{
    // Every send fails, so nothing is taken out of the stored list.
    answerWith(FakeReply::status(500));
    storeSessions(50);
    TallyAPI::startSession(Key);
    const qint64 newest = millis(TallySession::currentSession()->startTime());
    // 50 stored plus the running session gives 51, so the oldest, at LongAgo, drops out.
    replaceSession();
    ASSERT_TRUE(settle());

    QList<qint64> starts = startTimes(storedSessions());
    ASSERT_EQ(starts.size(), 50);
    EXPECT_EQ(starts.first(), millis(LongAgo.addSecs(60))) << "the oldest is gone";
    EXPECT_EQ(starts.last(), newest);

    // The new limit applies at the next store. The list is cut to the newest 3 sessions, and the
    // last two are the two sessions stored by this test.
    TallyAPI::setMaxSessionsSaved(3);
    const qint64 newer = millis(TallySession::currentSession()->startTime());
    replaceSession();
    ASSERT_TRUE(settle());
    starts = startTimes(storedSessions());
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts.mid(1), (QList<qint64>{newest, newer}));

    // A limit of 0 keeps nothing, not even the session just stored.
    TallyAPI::setMaxSessionsSaved(0);
    replaceSession();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(storedRecords().isEmpty());
}

TEST_F(StoredSessionsTest, ASuccessfulSendTakesOutOnlyTheSessionsItSent)
{
    // The first report waits at the service until the test lets it through; later ones fail.
    std::mutex mutex;
    std::condition_variable released;
    bool letThrough = false;
    int received = 0;
    // Runs on the server's thread. The first request waits on the condition variable until
    // release() sets letThrough, and every later request gets a 500.
    server.route("POST", ReportPath, [&](const testsupport::ReceivedRequest &) {
        std::unique_lock lock(mutex);
        if (++received > 1)
            return FakeReply::status(500);
        released.wait(lock, [&] { return letThrough; });
        return FakeReply::text("ok");
    });
    const auto release = [&] {
        std::lock_guard lock(mutex);
        letThrough = true;
        released.notify_all();
    };

    storeSessions(2);
    // With pause sends off, the resign in replaceSession() sends nothing. The second request is
    // the new session's start send.
    TallyAPI::setSessionReportsOnPauseEnabled(false);
    TallyAPI::startSession(Key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    // While the start send is out, the session is stored and the next start send fails.
    const qint64 storedMeanwhile = millis(TallySession::currentSession()->startTime());
    replaceSession();
    const bool secondArrived = QTest::qWaitFor([&] { return server.requestCount() == 2; }, 10000);
    // Released before secondArrived is checked, so a failed wait still lets the held request
    // finish rather than blocking the server's thread.
    release();
    ASSERT_TRUE(secondArrived);
    ASSERT_TRUE(settle());

    // The held send carried the two sessions stored before it started.
    ASSERT_EQ(reports()[0].sessions.size(), 2);
    // The session stored while the first send was out survives that send's success and the second
    // send's failure.
    EXPECT_EQ(startTimes(storedSessions()), QList<qint64>{storedMeanwhile});
    EXPECT_TRUE(TallySessionStore::sentSession(files));
}

TEST_F(StoredSessionsTest, OlderFileNamesAreReadAndWrittenInPlaceOfTheDottedOnes)
{
    // Older archive path, without the leading dot. When it exists, currentSessionFilePath()
    // returns it, so reads and writes both go there.
    const QString legacy = files.oldCurrentSessionFilePath();
    writeCurrentArchive(legacy, sessionFields(LongAgo, 5000));
    EXPECT_EQ(files.currentSessionFilePath(), legacy);

    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(lastReport().sessions.size(), 1);
    EXPECT_EQ(lastReport().sessions[0].startTime, millis(LongAgo));
    // The file found here now holds the new session's archive.
    EXPECT_TRUE(QFileInfo::exists(legacy)) << "the new session's archive";
    const QString dotted = QFileInfo(legacy).dir().filePath(QLatin1Char('.') + QFileInfo(legacy).fileName());
    EXPECT_FALSE(QFileInfo::exists(dotted));

    // Ending the session removes the current archive at the older path.
    terminate();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(QFileInfo::exists(legacy));
}

TEST_F(StoredSessionsTest, OnlyArchivesOfTheKnownLayoutBecomeCrashedSessions)
{
    struct Case {
        const char *name;
        QVariant version; // no value: the key is left out
        bool read;
    };
    const QList<Case> cases{{"version 1", 1, true}, {"version 0", 0, true}, {"no version", {}, true},
                            {"version 2", 2, false}};
    for (const Case &layout : cases) {
        SCOPED_TRACE(layout.name);
        // The first field of sessionFields is removed and replaced by the version under test, or
        // left out when the case has no version.
        ArchivedObject::Fields fields = sessionFields(LongAgo, 5000);
        fields.removeFirst();
        if (layout.version.isValid())
            fields.prepend({"serializationVersion", layout.version});
        writeCurrentArchive(files.currentSessionFilePath(), fields);
        // Empties the stored list, so any session in the report can only come from the current
        // archive.
        TallySessionStore::setSavedSessions(files, {});

        TallyAPI::startSession(Key);
        ASSERT_TRUE(settle());
        const QList<DecodedReport> sent = reports();
        ASSERT_FALSE(sent.isEmpty());
        // Layouts 0 and 1, and an archive with no version, are read as a crashed session. Version
        // 2 is skipped.
        EXPECT_EQ(sent.last().sessions.size(), layout.read ? 1 : 0);
        // reset() clears the URL along with the rest, so the fake server is set again and its
        // requests cleared before the next case.
        TallyAPI::reset();
        TallyAPI::setServerURL(server.url(QString::fromLatin1(ReportPath)));
        server.clearRequests();
    }
}

TEST_F(StoredSessionsTest, DamagedFilesCountAsEmptyAndAreReplaced)
{
    // The bytes begin like a binary property list but do not make an archive.
    const QByteArray damage = "bplist00 this is not an archive";
    ASSERT_TRUE(foundation::AtomicFile::write(files.currentSessionFilePath(), damage));
    ASSERT_TRUE(foundation::AtomicFile::write(files.sessionsFilePath(), damage));

    answerWith(FakeReply::status(500));
    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    // A current archive that cannot be read gives no crashed session.
    EXPECT_TRUE(lastReport().sessions.isEmpty()) << "no crashed session from a damaged archive";

    replaceSession();
    ASSERT_TRUE(settle());
    // The unreadable list counts as empty, so after one store it holds just the new session.
    EXPECT_EQ(storedSessions().size(), 1) << "the damaged list was replaced";
}

TEST_F(StoredSessionsTest, AnArchiveWithPartsOfTheWrongKindIsDiscarded)
{
    struct Case {
        const char *name;
        QPair<QString, QVariant> field;
    };
    const QList<Case> cases{
        {"a count that is no number", {"eventCounts", QVariantMap{{"opened", QStringLiteral("many")}}}},
        {"an event that is no event", {"eventLog", QVariantList{QStringLiteral("opened")}}},
        {"an error of two parts", {"errors", QVariantList{QVariant(QVariantList{LongAgo, QStringLiteral("id")})}}},
        {"a start that is no date", {"startTime", QStringLiteral("yesterday")}},
    };
    for (const Case &damage : cases) {
        SCOPED_TRACE(damage.name);
        ArchivedObject::Fields fields = sessionFields(LongAgo, 5000);
        // Adds one field of the wrong kind to a well-formed session. Any one of them makes the
        // whole record come out empty.
        fields.append(damage.field);
        EXPECT_TRUE(recordOfArchivedSession(fields).isEmpty());
    }
}

} // namespace
