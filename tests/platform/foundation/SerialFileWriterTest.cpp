/*
 * Checks the serial file writer: writes asked for on the test thread reach disk on another thread,
 * in the order asked for, and the newest bytes of a path win. A WriterGate held in an inner scope
 * keeps queued writes off disk until it goes away, so a test can queue several writes before any
 * runs. Outcomes then shows the order and result of each write through its completion callback.
 * DiskWrites counts syncs by thread and can make writes fail, and the fixture's log sink captures
 * logged lines. A parameterised suite checks that a value moved between two files is on disk in at
 * least one of them each time a write completes.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/SerialFileWriter.h"
#include "support/DiskWrites.h"
#include "support/FileMode.h"
#include "support/WriterGate.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>
#include <gtest/gtest.h>

using foundation::FileProtection;
using foundation::SerialFileWriter;
using namespace std::chrono_literals;

namespace {

// Yields an empty array for a missing or unopenable file, so a test can compare contents before a
// file exists without checking for it first.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Completions run on the writer's thread.
class Outcomes {
public:
    // The completion appends its name, with " failed" added when the write reports false. A failed
    // write of "new" therefore shows up in seen() as "new failed", in the order completions ran.
    SerialFileWriter::Completion record(const QString &name)
    {
        return [this, name](bool written) {
            // The lock is needed because seen() may read the list on the test thread while a
            // completion appends to it on the writer's thread.
            QMutexLocker lock(&m_mutex);
            m_seen << name + (written ? "" : " failed");
        };
    }
    QStringList seen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_seen;
    }

private:
    // Mutable so that the const seen() can still lock it.
    mutable QMutex m_mutex;
    QStringList m_seen;
};

class SerialFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Appends are guarded by m_logMutex so that a line logged on a thread other than the
        // test's does not race with other appends.
        foundation::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            logged << line;
        });
    }
    // Clears the sink so that later logging cannot reach this fixture's lambda, which captures
    // this, after the fixture is destroyed.
    void TearDown() override { foundation::setLogSink({}); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Each test gets a fresh directory, which is removed when the fixture is destroyed.
    QTemporaryDir dir;
    QStringList logged;

private:
    QMutex m_logMutex;
};

} // namespace

TEST_F(SerialFileWriterTest, WritesOffTheCallersThreadInOrderAndTheLatestBytesOfAFileWin)
{
    testsupport::DiskWrites disk;
    SerialFileWriter writer;
    Outcomes outcomes;
    {
        // While the gate lives, the three writes below only queue up.
        testsupport::WriterGate gate(writer, dir.path());
        writer.write(path("a"), "a1", FileProtection::Default, outcomes.record("a1"));
        writer.write(path("b"), "b1", FileProtection::Default, outcomes.record("b1"));
        writer.write(path("a"), "a2", FileProtection::OwnerOnly, outcomes.record("a2"));
        EXPECT_FALSE(writer.flush(path("a"), 0ms)) << "the flush gives up when its time runs out";
        // Nothing for a is on disk yet, so the writes really are waiting off the caller's thread.
        EXPECT_FALSE(QFile::exists(path("a")));
    }
    ASSERT_TRUE(writer.flush(path("a"))) << "the writes asked for before a's latest are done too";
    // Asked for again after b, a is written again after b.
    EXPECT_EQ(outcomes.seen(), QStringList({"a1", "b1", "a2"}));
    EXPECT_EQ(contents(path("a")), "a2");
    EXPECT_EQ(contents(path("b")), "b1");
    // 0600 comes from OwnerOnly on a's latest request, so the protection of the newest request is
    // the one applied.
    EXPECT_EQ(testsupport::unixMode(path("a")), 0600);
    // No sync ran on the test thread; all the disk work happened on the writer's thread.
    EXPECT_EQ(disk.syncsOnMainThread(), 0);
    EXPECT_EQ(disk.syncsElsewhere(), 4) << "the gate's file, a, b, and a again";
    // With every write done, even a flush of all files with a zero timeout succeeds.
    EXPECT_TRUE(writer.flush(0ms));
}

TEST_F(SerialFileWriterTest, AFileAskedForAgainWhileLastIsWrittenOnceWithTheLatestBytes)
{
    testsupport::DiskWrites disk;
    SerialFileWriter writer;
    Outcomes outcomes;
    {
        testsupport::WriterGate gate(writer, dir.path());
        writer.write(path("b"), "b1", FileProtection::Default, outcomes.record("b1"));
        writer.write(path("a"), "a1", FileProtection::Default, outcomes.record("a1"));
        // a is already the last queued file, so this request replaces its bytes instead of queuing
        // a second write, yet a1's completion still runs.
        writer.write(path("a"), "a2", FileProtection::Default, outcomes.record("a2"));
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(outcomes.seen(), QStringList({"b1", "a1", "a2"}));
    EXPECT_EQ(contents(path("a")), "a2");
    // Compare the first test: there a was asked for again after b and was synced twice, giving
    // four syncs instead of three.
    EXPECT_EQ(disk.syncsElsewhere(), 3) << "the gate's file, b, and a once";
}

namespace {

// One file asked for by a settings change, with what the file holds once written.
struct SettingsWrite {
    // The name of the file within the test directory.
    const char *file;
    // The bytes the file holds once written; whether they include "moved" is what the completions
    // check.
    const char *holds;
};

struct MoveCase {
    // Used as the gtest suffix of the instantiated case.
    const char *name;
    std::vector<SettingsWrite> writes;
};

// Runs the move test once per MoveCase and inherits the fixture's temporary directory and log
// sink.
class SerialFileWriterMoveTest : public SerialFileWriterTest, public ::testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(SerialFileWriterMoveTest, AMovedValueIsOnDiskInOneOfTheTwoFilesAtEveryMoment)
{
    // A value ("moved") goes from the shared settings into an account's: the account's file is
    // asked for with it before the shared file without it, with other writes of either around.
    {
        // Before any write, the value lives only in the shared file.
        QFile shared(path("shared"));
        ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
        shared.write("moved");
    }
    SerialFileWriter writer;
    QMutex mutex;
    QStringList lost;
    {
        testsupport::WriterGate gate(writer, dir.path());
        for (const SettingsWrite &write : GetParam().writes) {
            const QString written = QString::fromLatin1(write.file) + ": " + write.holds;
            // Each completion reads both files from disk right after its own write. If neither
            // holds "moved", that write is recorded as lost.
            writer.write(path(write.file), write.holds, FileProtection::OwnerOnly, [&, written](bool) {
                if (!contents(path("shared")).contains("moved") && !contents(path("account")).contains("moved")) {
                    QMutexLocker lock(&mutex);
                    lost << written;
                }
            });
        }
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(lost, QStringList()) << "written without the moved value anywhere on disk";
    // Only the last request's file is checked here; earlier files in the list may have been asked
    // for again later.
    EXPECT_EQ(contents(path(GetParam().writes.back().file)), GetParam().writes.back().holds)
        << "the latest bytes of each file win";
    // Every case ends with the account holding "moved" and the shared file's last request lacking
    // it.
    EXPECT_TRUE(contents(path("account")).contains("moved"));
    EXPECT_FALSE(contents(path("shared")).contains("moved"));
}

// The cases differ in which file is asked for again. In SharedAskedForAgain, if shared's later
// "other" took the place of its first queued request, shared would be written without "moved"
// before account got it. Both completions would then record a loss.
INSTANTIATE_TEST_SUITE_P(
    , SerialFileWriterMoveTest,
    ::testing::Values(
        MoveCase{"AccountAskedForAgain",
                 {{"account", "moved"}, {"shared", "other"}, {"account", "moved, changed"}, {"credentials", "token"}}},
        MoveCase{"SharedAskedForAgain",
                 {{"shared", "moved, other"}, {"account", "moved"}, {"shared", "other"}}},
        MoveCase{"BothAskedForAgain",
                 {{"shared", "moved, other"}, {"account", "moved"}, {"shared", "other"}, {"account", "moved, changed"},
                  {"shared", "other, changed"}}}),
    [](const ::testing::TestParamInfo<MoveCase> &row) { return std::string(row.param.name); });

TEST_F(SerialFileWriterTest, AFailedWriteIsLoggedAndLeavesTheOldFile)
{
    testsupport::DiskWrites disk;
    SerialFileWriter writer;
    Outcomes outcomes;
    writer.write(path("settings"), "old", FileProtection::Default, outcomes.record("old"));
    ASSERT_TRUE(writer.flush());

    // From here on, DiskWrites makes writes fail, so the second write of settings reports false
    // through its completion.
    disk.setFailing(true);
    writer.write(path("settings"), "new", FileProtection::Default, outcomes.record("new"));
    ASSERT_TRUE(writer.flush());
    disk.setFailing(false);

    EXPECT_EQ(outcomes.seen(), QStringList({"old", "new failed"}));
    // The failed write leaves the earlier bytes in place.
    EXPECT_EQ(contents(path("settings")), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings"}) << "no temporary file is left";
    // Exactly one line is logged, for the failure, and it names the file's path.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(path("settings"))) << logged.first().toStdString();
}

TEST_F(SerialFileWriterTest, DestroyingTheWriterFinishesEveryWriteAskedFor)
{
    {
        SerialFileWriter writer;
        testsupport::WriterGate gate(writer, dir.path());
        // Uses the overload without protection or completion.
        for (const char *name : {"one", "two", "three"})
            writer.write(path(name), name);
        // The gate is released while the writer is still alive, so finishing the three queued
        // writes is left to the writer's destruction, not to a flush.
        gate.release();
    }
    for (const char *name : {"one", "two", "three"})
        EXPECT_EQ(contents(path(name)), name);
}
