// One running copy per profile, with real processes: a second launch brings the first to the
// front and ends before it opens anything, says so (and where) when the first does not answer,
// waits for a copy that quits, and the lock of a copy that died is taken over.
#include "application/GRApplicationMain.h"
#include "application/GRRunningCopy.h"
#include "platform/foundation/StandardPaths.h"
#include "support/ChildTestProcess.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::ChildTestProcess;

TEST(RunningCopyChild, Launches)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by RunningCopyTest";
    // A launch that goes ahead ends as soon as its loop runs, instead of waiting for a user.
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    const int status = GRApplicationMain::run();
    std::printf("launch status %d\n", status);
    std::fflush(stdout);
    std::_Exit(status);
}

TEST(RunningCopyChild, ClaimsTheProfileAndDies)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by RunningCopyTest";
    GRRunningCopy copy(foundation::StandardPaths::configPath());
    if (copy.claim() != GRRunningCopy::Claim::Claimed)
        std::_Exit(3);
    std::raise(SIGKILL);
}

QString lockPath()
{
    return foundation::StandardPaths::configPath() + QStringLiteral("/running.lock");
}

// Every file under the data and cache folders: a launch that opens a store leaves some.
QStringList dataAndCacheFiles()
{
    QStringList files;
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        QDirIterator it(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

// Starts a second launch and lets this process's loop run (so the first copy can answer) until
// it ends.
ChildTestProcess::Result launchSecondCopy()
{
    const std::unique_ptr<QProcess> child = ChildTestProcess::start(QStringLiteral("RunningCopyChild.Launches"));
    // A child still running after the wait is killed and reported as unfinished.
    static_cast<void>(QTest::qWaitFor([&child] { return child->state() == QProcess::NotRunning; }, 60000));
    return ChildTestProcess::resultOf(*child);
}

TEST(RunningCopyTest, ASecondLaunchBringsTheRunningCopyToTheFrontAndEndsWithoutOpeningAnything)
{
    GRRunningCopy first(foundation::StandardPaths::configPath());
    ASSERT_EQ(first.claim(), GRRunningCopy::Claim::Claimed);
    int activations = 0;
    first.setActivationHandler([&activations] { ++activations; });
    const QStringList filesBefore = dataAndCacheFiles();

    const ChildTestProcess::Result second = launchSecondCopy();
    ASSERT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains("launch status 0")) << second.output.toStdString();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(dataAndCacheFiles(), filesBefore) << "the second launch opened no store";
}

TEST(RunningCopyTest, ACopyThatDoesNotAnswerIsReportedOnStandardError)
{
    GRRunningCopy first(foundation::StandardPaths::configPath());
    ASSERT_EQ(first.claim(), GRRunningCopy::Claim::Claimed);
    const QStringList filesBefore = dataAndCacheFiles();

    // This process's loop does not run while the child does: the first copy cannot answer.
    const ChildTestProcess::Result second = ChildTestProcess::run(QStringLiteral("RunningCopyChild.Launches"));
    ASSERT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_EQ(second.exitCode, 1) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains("Quillfeed is already running.")) << second.output.toStdString();
    EXPECT_EQ(dataAndCacheFiles(), filesBefore);
}

TEST(RunningCopyTest, TheProfileOfACopyThatDiedIsTakenOverAndAnswersLaterLaunches)
{
    const ChildTestProcess::Result died = ChildTestProcess::run(QStringLiteral("RunningCopyChild.ClaimsTheProfileAndDies"));
    ASSERT_TRUE(died.finished) << died.output.toStdString();
    ASSERT_EQ(died.exitStatus, QProcess::CrashExit) << died.output.toStdString();

    GRRunningCopy next(foundation::StandardPaths::configPath());
    ASSERT_EQ(next.claim(), GRRunningCopy::Claim::Claimed);
    int activations = 0;
    next.setActivationHandler([&activations] { ++activations; });
    const ChildTestProcess::Result second = launchSecondCopy();
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(activations, 1);
}

TEST(RunningCopyTest, ALaunchWaitsForACopyThatQuits)
{
    // A quitting copy no longer listens, and holds the profile until its process ends.
    QLockFile quitting(lockPath());
    ASSERT_TRUE(quitting.tryLock());
    std::thread ends([&quitting] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        quitting.unlock();
    });
    GRRunningCopy next(foundation::StandardPaths::configPath());
    EXPECT_EQ(next.claim(), GRRunningCopy::Claim::Claimed);
    ends.join();
}

// The lock file as a copy on another machine sharing this home leaves it: its process, its name
// and its host.
void writeLockOfAnotherMachine()
{
    QFile lock(lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write("4242\nquillfeed\nanother-machine\n");
}

TEST(RunningCopyTest, AProfileHeldOnAnotherMachineIsRefusedNamingTheMachineAndTheLockFile)
{
    writeLockOfAnotherMachine();
    GRRunningCopy next(foundation::StandardPaths::configPath(), std::chrono::milliseconds(0));
    ASSERT_EQ(next.claim(), GRRunningCopy::Claim::OtherCopySilent);
    EXPECT_TRUE(next.refusal().contains(QStringLiteral("another-machine"))) << next.refusal().toStdString();
    EXPECT_TRUE(next.refusal().contains(QDir::toNativeSeparators(lockPath()))) << next.refusal().toStdString();
    EXPECT_TRUE(QFile::exists(lockPath())) << "another machine's lock is not this launch's to remove";
    QFile::remove(lockPath());
}

TEST(RunningCopyTest, ALaunchWhileTheRunningCopyQuitsWaitsForItAndStarts)
{
    constexpr std::chrono::milliseconds AnswerTime{2000};
    auto quitting = std::make_unique<GRRunningCopy>(foundation::StandardPaths::configPath());
    ASSERT_EQ(quitting->claim(), GRRunningCopy::Claim::Claimed);
    int activations = 0;
    quitting->setActivationHandler([&activations] { ++activations; });
    // Its ending begins; this process's loop still runs, as a copy's does while it ends.
    quitting->stopAnswering();

    const std::unique_ptr<QProcess> next = ChildTestProcess::start(QStringLiteral("RunningCopyChild.Launches"));
    ASSERT_TRUE(next->waitForStarted());
    // The quitting copy's process ends once the launch had the time to ask it, had it answered.
    QTimer::singleShot(AnswerTime, [&quitting] { quitting.reset(); });
    static_cast<void>(QTest::qWaitFor([&next] { return next->state() == QProcess::NotRunning; }, 60000));
    const ChildTestProcess::Result result = ChildTestProcess::resultOf(*next);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("launch status 7")) << "it started: " << result.output.toStdString();
    EXPECT_EQ(activations, 0);
}

} // namespace
