/*
 * Tests for OperationQueue, which takes closures and Operation subclasses and runs them on worker
 * threads, no more than the queue's width at a time. operationCount counts each operation until it
 * finishes. A Gate holds operations mid-run so the tests can see the width limit at work.
 * UntilCancelled spins until cancellation reaches it, which tests cancelAllOperations and
 * destroying the queue with work in flight.
 */
#include "platform/foundation/OperationQueue.h"

#include <QMutex>
#include <QSemaphore>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace foundation;

namespace {
// Holds its operation running until released, so tests can look at the queue mid-flight.
struct Gate {
    // Each operation releases this once when it starts, so acquiring from it waits for starts.
    QSemaphore entered;
    QSemaphore release;
    void pass()
    {
        entered.release();
        // Blocks the operation's worker until the test releases it.
        release.acquire();
    }
};
} // namespace

TEST(OperationQueue, WidthOneRunsOperationsOneAfterAnotherInOrder)
{
    OperationQueue queue(1);
    QMutex mutex;
    QList<int> order;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    for (int i = 0; i < 20; ++i) {
        queue.addOperation([&, i] {
            // Tracks the largest number of operations running together; with width one it must
            // stay 1.
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            QMutexLocker lock(&mutex);
            order << i;
            --running;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_EQ(mostAtOnce.load(), 1);
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
}

TEST(OperationQueue, RunsNoMoreThanItsWidthAtOnce)
{
    OperationQueue queue(2);
    Gate gate;
    for (int i = 0; i < 5; ++i)
        queue.addOperation([&] { gate.pass(); });
    // Waits until two operations have started; all five are still counted, whether running or
    // waiting.
    gate.entered.acquire(2);
    EXPECT_FALSE(gate.entered.tryAcquire()); // a third never started while two hold the queue
    EXPECT_EQ(queue.operationCount(), 5);
    gate.release.release(5);
    queue.waitUntilAllOperationsAreFinished();
    // All five operations ran, each releasing entered once; two of those permits were acquired
    // above, leaving three.
    EXPECT_EQ(gate.entered.available(), 3);
}

namespace {
// Runs until it is cancelled, then records that it saw the cancellation.
class UntilCancelled : public Operation {
public:
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};

protected:
    void main() override
    {
        started = true;
        // Yields while polling so a cancellation set from another thread is seen without blocking.
        while (!isCancelled())
            std::this_thread::yield();
        sawCancel = true;
    }
};
} // namespace

TEST(OperationQueue, CancelAllSkipsWaitingOperationsAndFlagsRunningOnes)
{
    OperationQueue queue(1);
    auto finishedFirst = queue.addOperation([] {});
    auto running = std::make_shared<UntilCancelled>();
    queue.addOperation(running);
    std::atomic<int> waitingRuns{0};
    auto waiting = queue.addOperation([&] { ++waitingRuns; });

    while (!running->started)
        std::this_thread::yield();
    // The first operation has finished and left the count; the running one and the waiting one
    // remain.
    EXPECT_EQ(queue.operationCount(), 2);
    queue.cancelAllOperations();
    // A waiting operation is marked cancelled and finished at once, without ever running.
    EXPECT_TRUE(waiting->isCancelled());
    EXPECT_TRUE(waiting->isFinished());
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(running->sawCancel);
    EXPECT_TRUE(running->isFinished());
    EXPECT_EQ(waitingRuns.load(), 0);
    EXPECT_TRUE(finishedFirst->isFinished());
    // An operation that had already finished is not marked cancelled by cancelAllOperations.
    EXPECT_FALSE(finishedFirst->isCancelled());
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, DestructionCancelsWaitingWorkAndWaitsForRunningWork)
{
    auto running = std::make_shared<UntilCancelled>();
    std::atomic<bool> waitingRan{false};
    {
        OperationQueue queue(1);
        queue.addOperation(running);
        queue.addOperation([&] { waitingRan = true; });
        while (!running->started)
            std::this_thread::yield();
    }
    EXPECT_TRUE(running->sawCancel);
    EXPECT_FALSE(waitingRan);
}
