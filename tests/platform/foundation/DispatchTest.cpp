/*
 * Checks the main-thread helpers. runOnMainThread queues work for the event loop even when called
 * on the main thread, and its variant with a QObject context drops the work if that object is
 * gone. runOnMainThreadAndWait runs inline on the main thread and blocks a worker thread until the
 * work is done.
 */
#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace foundation;

TEST(Dispatch, KnowsTheMainThread)
{
    EXPECT_TRUE(isMainThread());
    bool onMainFromWorker = true;
    std::thread([&] { onMainFromWorker = isMainThread(); }).join();
    EXPECT_FALSE(onMainFromWorker);
}

TEST(Dispatch, QueuedWorkRunsLaterOnTheMainThreadEvenWhenPostedFromIt)
{
    QStringList order;
    runOnMainThread([&] { order << "queued"; });
    order << "after post";
    // Only processEvents runs the queued call, so it lands after the line that was added later.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, QStringList({"after post", "queued"}));

    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ran{false};
    // The worker posts and exits at once; qWaitFor then turns the main event loop until the posted
    // work has run.
    std::thread([&] { runOnMainThread([&] { ranOnMain = isMainThread(); ran = true; }); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }));
    EXPECT_TRUE(ranOnMain);
}

TEST(Dispatch, QueuedWorkIsDroppedWhenItsContextIsGone)
{
    int calls = 0;
    auto *context = new QObject;
    runOnMainThread(context, [&] { ++calls; });
    QObject kept;
    runOnMainThread(&kept, [&] { calls += 10; });
    // Deleting the context before the loop runs drops its work, so only the +10 tied to kept
    // lands.
    delete context;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 10);
}

TEST(Dispatch, WaitingHandOffRunsInlineOnMainAndBlocksAWorkerUntilDone)
{
    bool inline_ = false;
    runOnMainThreadAndWait([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<bool> workerSawResult{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        int value = 0;
        runOnMainThreadAndWait([&] { value = isMainThread() ? 42 : -1; });
        workerSawResult = value == 42;
        workerDone = true;
    });
    // qWaitFor keeps the main loop turning so the blocked worker's call can run; joining the
    // worker first would leave that call waiting forever.
    EXPECT_TRUE(QTest::qWaitFor([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(workerSawResult);
}
