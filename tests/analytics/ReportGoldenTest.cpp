// Whole reports compared byte for byte with annotated fixtures written from the report format,
// not from the code that writes it.
#include "analytics/AnalyticsTest.h"
#include "analytics/ArchivedObject.h"

#include "analytics/TallyAPI.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/session/TallySessionFiles.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace analyticstest;

namespace {

// Written before every test so the report carries the same device identifier on each run.
const QByteArray DeviceIdentifier = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Reads a fixture from the folder in QUILLFEED_FIXTURES. On each line it drops everything from '#'
// onward and all spaces, then joins the hex and decodes it, so "00 02  # count" becomes 0002. A
// missing file gives an empty result.
QByteArray golden(const QString &name)
{
    QFile file(QDir(qEnvironmentVariable("QUILLFEED_FIXTURES")).filePath("analytics/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray &line : file.readAll().split('\n'))
        hex += line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#')).simplified().replace(' ', "");
    return QByteArray::fromHex(hex);
}

// The first field where two reports differ, for a readable failure.
std::string firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    qsizetype at = 0;
    // at ends at the first mismatch, or at the length of the shorter array when one is a prefix of
    // the other.
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    return QStringLiteral("first difference at byte %1 of %2 (sent %3): expected %4, sent %5")
        .arg(at)
        .arg(expected.size())
        .arg(actual.size())
        .arg(QString::fromLatin1(expected.mid(at, 8).toHex(' ')), QString::fromLatin1(actual.mid(at, 8).toHex(' ')))
        .toStdString();
}

class ReportGoldenTest : public AnalyticsTest {
protected:
    ReportGoldenTest()
    {
        // Runs before the test body calls startSession, so the identifier file is already in place
        // when the start send is built.
        foundation::AtomicFile::write(
            QDir(foundation::StandardPaths::libraryPath()).filePath(TallyDeviceIdentifier::FileName), DeviceIdentifier);
    }

    void expectStartSendIs(const QString &fixture)
    {
        TallyAPI::startSession(Key);
        ASSERT_TRUE(waitForReports(1));
        const QByteArray expected = golden(fixture);
        // An empty result means the fixture is missing, so the test fails instead of comparing
        // against nothing.
        ASSERT_FALSE(expected.isEmpty()) << "no fixture " << fixture.toStdString();
        const QByteArray sent = server.lastRequest().body;
        // A plain equality check keeps the failure message to the first difference instead of
        // printing two whole reports.
        EXPECT_TRUE(sent == expected) << firstDifference(expected, sent);
    }
};

TEST_F(ReportGoldenTest, FirstLaunch)
{
    expectStartSendIs("first-launch.hex");
}

TEST_F(ReportGoldenTest, ASessionAnEarlierProcessLeftBehind)
{
    const QDateTime start(QDate(2025, 12, 31), QTime(23, 0, 0, 250), Qt::UTC);
    // Times are milliseconds after start. An endedAt of 0 gives an untimed event with no end.
    const auto event = [&](const char *name, qint64 at, qint64 endedAt, const QVariantMap &parameters) {
        return ArchivedObject::make("TallyEvent", {{"name", QString::fromLatin1(name)},
                                                   {"started", start.addMSecs(at)},
                                                   {"ended", endedAt ? QVariant(start.addMSecs(endedAt)) : QVariant()},
                                                   {"timed", endedAt != 0},
                                                   {"automaticallyEnded", false},
                                                   {"parameters", parameters}});
    };
    const auto state = [](int number, double at) {
        return ArchivedObject::make("TallyAdState", {{"state", number}, {"timeIntervalSinceSessionStart", at}});
    };
    const QVariant impression = ArchivedObject::make(
        "TallyAdImpression", {{"timeIntervalSinceSessionStart", 100.0},
                              {"hook", QStringLiteral("main")},
                              {"adId", qint64(77)},
                              {"adCookie", QByteArray::fromHex("0aff")},
                              {"adFormat", 1},
                              {"adStates", QVariantList{state(1, 100.0), state(2, 150.0)}}});
    // The archived fields of a session that never ended. Its start carries 250 ms, so the report's
    // whole-millisecond timestamps are exercised.
    const ArchivedObject::Fields fields{
        {"serializationVersion", 1},
        {"startTime", start},
        {"endTime", start.addMSecs(95000)},
        {"pauseIntervalMillis", qint64(4000)},
        {"crashed", false},
        {"apiKey", Key},
        {"appVersion", QStringLiteral("2.0")},
        {"userID", QStringLiteral("reader-7")},
        {"eventCounts", QVariantMap{{"opened", 2}, {"shared", 1}}},
        {"eventLog", QVariantList{event("opened", 1000, 0, {{"feed", "news"}}),
                                  event("shared", 2000, 3500, {{"service", "mail"}, {"via", "list"}})}},
        {"eventLogComplete", true},
        {"errors", QVariantList{QVariant(QVariantList{start.addMSecs(5000), QStringLiteral("sync"),
                                                      QStringLiteral("Sync failed"), QStringLiteral("nil")})}},
        {"totalErrorCount", 3},
        {"adLog", QVariantList{impression}},
        {"pageViewCount", 2},
        {"locale", QStringLiteral("de_DE")},
        {"timeZone", QStringLiteral("Europe/Berlin")},
        {"internetAvailable", false},
        {"gender", 0},
        {"age", QDateTime(QDate(1981, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    // Writing the file before startSession makes the start find it as a session left by an earlier
    // process and include it in the start report.
    ASSERT_TRUE(foundation::AtomicFile::write(TallySessionFiles(Key).currentSessionFilePath(),
                                              archived(ArchivedObject::make("TallySession", fields))));
    expectStartSendIs("crashed-session.hex");
}

} // namespace
