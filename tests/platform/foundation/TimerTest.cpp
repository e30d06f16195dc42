/*
 * Checks Timer handles against ManualClock, which makes itself the current clock and fires calls
 * only when the test advances it, and against SystemClock, which runs calls from the Qt event
 * loop. A Timer made by singleShot, repeating or afterDelay owns its scheduled call: dropping,
 * replacing or cancelling the handle stops it, and an afterDelay call is also dropped when its
 * context QObject is destroyed. The ManualClock tests record the clock time at which each call
 * fires, so both the order and the moment are checked.
 */
#include "platform/foundation/SystemClock.h"
#include "platform/foundation/Timer.h"
#include "support/ManualClock.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace foundation;
using namespace std::chrono_literals;
using testsupport::ManualClock;

TEST(ManualClock, InstallsItselfAsTheCurrentClockForItsLifetime)
{
    // The test runs under some other current clock; ManualClock must hand it back when it goes
    // away.
    Clock *before = &Clock::current();
    {
        ManualClock clock;
        EXPECT_EQ(&Clock::current(), &clock);
    }
    EXPECT_EQ(&Clock::current(), before);
}

TEST(ManualClock, FiresDueCallsInOrderAtTheirOwnTime)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    QStringList fired;
    auto record = [&](const QString &name) {
        // Each call records its name and the milliseconds elapsed when it fires, for example
        // "first@100".
        return [&, name] { fired << QString("%1@%2").arg(name).arg(start.msecsTo(clock.now())); };
    };
    Timer late = Timer::singleShot(300ms, record("late"));
    Timer first = Timer::singleShot(100ms, record("first"));
    Timer tie = Timer::singleShot(100ms, record("tie"));
    Timer beyond = Timer::singleShot(1000ms, record("beyond"));

    clock.advance(99ms);
    EXPECT_TRUE(fired.isEmpty());
    // This step crosses 100 and 300. first and tie fire at 100 in the order they were scheduled,
    // then late at 300, and the clock stops at 500.
    clock.advance(401ms);
    EXPECT_EQ(fired, QStringList({"first@100", "tie@100", "late@300"}));
    EXPECT_EQ(start.msecsTo(clock.now()), 500);
    EXPECT_EQ(clock.pendingCount(), 1);
    // beyond is due at 1000 and the clock stands at 500, so 500ms remain.
    EXPECT_EQ(clock.nextDueIn(), std::optional(500ms));
    EXPECT_TRUE(beyond.isActive());
    EXPECT_FALSE(first.isActive());
}

TEST(ManualClock, CallsScheduledWhileAdvancingFireInTheSameStepWhenDue)
{
    ManualClock clock;
    QStringList fired;
    Timer inner;
    Timer outer = Timer::singleShot(10ms, [&] {
        fired << "outer";
        inner = Timer::singleShot(0ms, [&] { fired << "inner"; });
    });
    // outer fires at 10ms and schedules inner with zero delay. inner is already due, so the same
    // advance call runs it.
    clock.advance(10ms);
    EXPECT_EQ(fired, QStringList({"outer", "inner"}));
}

TEST(ManualClock, AdvanceToNextJumpsToTheNextDueCall)
{
    ManualClock clock;
    int calls = 0;
    // advanceToNext jumps the clock straight to the 15s deadline and fires it; with nothing left,
    // the next call returns false.
    Timer timer = Timer::singleShot(15000ms, [&] { ++calls; });
    EXPECT_TRUE(clock.advanceToNext());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(clock.advanceToNext());
}

TEST(Timer, RepeatsUntilCancelledEvenFromItsOwnCallback)
{
    ManualClock clock;
    int beats = 0;
    Timer heartbeat;
    heartbeat = Timer::repeating(1000ms, [&] {
        if (++beats == 3)
            heartbeat.cancel();
    });
    // Beats come at 1000 and 2000, so 2500ms gives two.
    clock.advance(2500ms);
    EXPECT_EQ(beats, 2);
    // The third beat, at 3000, cancels its own timer, so no more beats come and nothing stays
    // pending.
    clock.advance(10000ms);
    EXPECT_EQ(beats, 3);
    EXPECT_FALSE(heartbeat.isActive());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(Timer, DestroyingOrReplacingTheHandleCancelsTheCall)
{
    ManualClock clock;
    QStringList fired;
    {
        Timer dropped = Timer::singleShot(10ms, [&] { fired << "dropped"; });
    }
    Timer replaced = Timer::singleShot(10ms, [&] { fired << "old"; });
    // Assigning a new Timer cancels the call the old handle owned, so "old" never fires.
    replaced = Timer::singleShot(20ms, [&] { fired << "new"; });
    // Moving keeps the 20ms call alive in moved, so "new" still fires.
    Timer moved = std::move(replaced);
    clock.advance(1s);
    EXPECT_EQ(fired, QStringList({"new"}));
}

TEST(Timer, AHandleThatOutlivesItsClockLetsGoQuietly)
{
    Timer outliving;
    {
        ManualClock clock;
        outliving = Timer::repeating(10ms, [] {});
        clock.advance(30ms);
    }
    // The handle still reports itself active after its clock is gone; only cancel() clears that.
    EXPECT_TRUE(outliving.isActive());
    outliving.cancel(); // the clock is gone: nothing to cancel, no crash
    EXPECT_FALSE(outliving.isActive());
}

TEST(Timer, AfterDelayIsDroppedWhenItsContextIsDestroyed)
{
    ManualClock clock;
    int calls = 0;
    auto *gone = new QObject;
    QObject kept;
    Timer::afterDelay(10ms, gone, [&] { calls += 1; });
    Timer::afterDelay(10ms, &kept, [&] { calls += 10; });
    delete gone;
    clock.advance(10ms);
    // 10 rather than 11: the call whose context was deleted was dropped.
    EXPECT_EQ(calls, 10);
}

TEST(SystemClock, RunsCallsOnTheEventLoopAndHonoursCancelFromAnotherThread)
{
    SystemClock clock;
    QStringList fired;
    // The clock is passed explicitly, so these calls go to SystemClock rather than to the current
    // clock.
    Timer cancelled = Timer::singleShot(0ms, [&] { fired << "cancelled"; }, clock);
    Timer marker = Timer::singleShot(5ms, [&] { fired << "marker"; }, clock);
    EXPECT_TRUE(fired.isEmpty()); // never inline
    std::thread([&] { cancelled.cancel(); }).join();
    // qWaitFor spins the event loop until something fires. Only marker appears, so the 0ms call
    // cancelled from another thread never ran.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fired.isEmpty(); }));
    EXPECT_EQ(fired, QStringList({"marker"}));

    int beats = 0;
    Timer repeating = Timer::repeating(1ms, [&] { ++beats; }, clock);
    EXPECT_TRUE(QTest::qWaitFor([&] { return beats >= 3; }));
    repeating.cancel();
    const int stoppedAt = beats;
    bool later = false;
    // Waiting for a later call gives any stray beat time to run; the beat count must not move
    // after cancel.
    Timer laterMarker = Timer::singleShot(5ms, [&] { later = true; }, clock);
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }));
    EXPECT_EQ(beats, stoppedAt);
}
