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
#include <gtest/gtest.h>

using foundation::FileProtection;
using foundation::SerialFileWriter;
using namespace std::chrono_literals;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Completions run on the writer's thread.
class Outcomes {
public:
    SerialFileWriter::Completion record(const QString &name)
    {
        return [this, name](bool written) {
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
    mutable QMutex m_mutex;
    QStringList m_seen;
};

class SerialFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        foundation::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            logged << line;
        });
    }
    void TearDown() override { foundation::setLogSink({}); }

    QString path(const QString &name) const { return dir.filePath(name); }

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
        testsupport::WriterGate gate(writer, dir.path());
        writer.write(path("a"), "a1", FileProtection::Default, outcomes.record("a1"));
        writer.write(path("b"), "b1", FileProtection::Default, outcomes.record("b1"));
        writer.write(path("a"), "a2", FileProtection::OwnerOnly, outcomes.record("a2"));
        EXPECT_FALSE(writer.flush(path("a"), 0ms)) << "the flush gives up when its time runs out";
        EXPECT_FALSE(QFile::exists(path("a")));
    }
    ASSERT_TRUE(writer.flush(path("b"))) << "the writes asked for before b are done too";
    // Asked for again, "a" kept the place of its first request, with the latest bytes.
    EXPECT_EQ(outcomes.seen(), QStringList({"a1", "a2", "b1"}));
    EXPECT_EQ(contents(path("a")), "a2");
    EXPECT_EQ(contents(path("b")), "b1");
    EXPECT_EQ(testsupport::unixMode(path("a")), 0600);
    EXPECT_EQ(disk.syncsOnMainThread(), 0);
    EXPECT_EQ(disk.syncsElsewhere(), 3) << "the gate's file, b, and a once";
    EXPECT_TRUE(writer.flush(0ms));
}

TEST_F(SerialFileWriterTest, AFileAskedForAgainIsStillWrittenBeforeTheFilesThatCountOnIt)
{
    // Settings moved from the shared file into an account's: the account's file must be on disk
    // before the shared file that no longer holds them, whatever is asked for meanwhile.
    SerialFileWriter writer;
    Outcomes outcomes;
    {
        testsupport::WriterGate gate(writer, dir.path());
        writer.write(path("account"), "moved in", FileProtection::OwnerOnly, outcomes.record("account"));
        writer.write(path("shared"), "moved out", FileProtection::OwnerOnly, outcomes.record("shared"));
        writer.write(path("account"), "moved in, then changed", FileProtection::OwnerOnly,
                     outcomes.record("account again"));
        writer.write(path("credentials"), "token", FileProtection::OwnerOnly, outcomes.record("credentials"));
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(outcomes.seen(), QStringList({"account", "account again", "shared", "credentials"}));
    EXPECT_EQ(contents(path("account")), "moved in, then changed");
    EXPECT_EQ(contents(path("shared")), "moved out");
}

TEST_F(SerialFileWriterTest, AFailedWriteIsLoggedAndLeavesTheOldFile)
{
    testsupport::DiskWrites disk;
    SerialFileWriter writer;
    Outcomes outcomes;
    writer.write(path("settings"), "old", FileProtection::Default, outcomes.record("old"));
    ASSERT_TRUE(writer.flush());

    disk.setFailing(true);
    writer.write(path("settings"), "new", FileProtection::Default, outcomes.record("new"));
    ASSERT_TRUE(writer.flush());
    disk.setFailing(false);

    EXPECT_EQ(outcomes.seen(), QStringList({"old", "new failed"}));
    EXPECT_EQ(contents(path("settings")), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings"}) << "no temporary file is left";
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(path("settings"))) << logged.first().toStdString();
}

TEST_F(SerialFileWriterTest, DestroyingTheWriterFinishesEveryWriteAskedFor)
{
    {
        SerialFileWriter writer;
        testsupport::WriterGate gate(writer, dir.path());
        for (const char *name : {"one", "two", "three"})
            writer.write(path(name), name);
        gate.release();
    }
    for (const char *name : {"one", "two", "three"})
        EXPECT_EQ(contents(path(name)), name);
}
