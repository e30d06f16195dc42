/*
 * Tests the delayed save of the current account's main context, using ManualClock so that time
 * moves only when a test advances it. saveCurrentSoon schedules a single save Delay after the
 * first request of a burst, and saveCurrentNow saves at once and takes the pending one with it. A
 * busy store is waited out. A failed save is retried on its own, with growing gaps up to
 * LongestRetryDelay. The fixture counts didSave signals and records, from log lines, when saves
 * fail.
 */
#include "support/reader/ReaderAccountTest.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"
#include "support/reader/RefusedWrites.h"
#include "support/reader/StoreFile.h"

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The current account's main context saved a little after a burst of changes, as the offline
// work asks for it.
class GRCoalescedSaveTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        QObject::connect(context, &store::Context::didSave, [this] { ++saves; });
        // Failure times are logged in whole seconds from start. The sink captures this, so
        // TearDown removes it before the fixture goes.
        foundation::setLogSink([this](const QString &line) {
            if (line.contains("failed to save to data store"))
                failedAt.append(start.secsTo(clock.now()));
        });
    }
    void TearDown() override
    {
        foundation::setLogSink({});
        ReaderAccountTest::TearDown();
    }

    int feedsOnDisk() const { return testsupport::StoreFile(*context).count("Feed"); }

    testsupport::ManualClock clock;
    const QDateTime start = clock.now();
    int saves = 0;
    // The times of the failed saves, in seconds from the start.
    QList<qint64> failedAt;
};

TEST_F(GRCoalescedSaveTest, ABurstOfChangesReachesTheDiskInOneSaveAfterTheDelayFromItsFirst)
{
    makeFeed("http://a.example/rss");
    // Trace: the first request at 0 sets the deadline at Delay. The second request at Delay/2 does
    // not move it, so nothing is saved at Delay - 1ms, and one save writes both feeds at Delay.
    GRCoreData::saveCurrentSoon();
    clock.advance(GRCoalescedSave::Delay / 2);
    makeFeed("http://b.example/rss");
    GRCoreData::saveCurrentSoon();
    clock.advance(GRCoalescedSave::Delay / 2 - 1ms);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(feedsOnDisk(), 0);

    clock.advance(1ms);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(feedsOnDisk(), 2);
    clock.advance(GRCoalescedSave::Delay * 2);
    EXPECT_EQ(saves, 1) << "nothing more is due";

    // The next burst waits its own delay; asked for at once, what waits goes now.
    makeFeed("http://c.example/rss");
    GRCoreData::saveCurrentSoon();
    // The pending save goes out now, so the due one does not fire later.
    GRCoreData::saveCurrentNow();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(feedsOnDisk(), 3);
    clock.advance(GRCoalescedSave::Delay);
    EXPECT_EQ(saves, 2) << "the save due went with it";
}

TEST_F(GRCoalescedSaveTest, ABusyStoreIsWaitedOut)
{
    makeFeed("http://a.example/rss");
    {
        // OtherThreadSave holds the store while it is in scope. A save that comes due during that
        // time is put off rather than blocking the main thread, and it goes through 10ms after the
        // holder leaves, with no failure logged.
        testsupport::OtherThreadSave import;
        GRCoreData::saveCurrentSoon();
        clock.advance(GRCoalescedSave::Delay + 50ms);
        EXPECT_EQ(saves, 0) << "the main thread never waits for the lock";
    }
    clock.advance(10ms);
    EXPECT_EQ(feedsOnDisk(), 1);
    EXPECT_TRUE(failedAt.isEmpty());
}

TEST_F(GRCoalescedSaveTest, AFailedSaveIsTriedAgainOnItsOwnLessOftenWhileItKeepsFailing)
{
    auto full = std::make_unique<testsupport::RefusedWrites>(*context, "INSERT", "Tag");
    makeFeed("http://a.example/rss");
    GRCoreData::saveCurrentSoon();
    clock.advance(100s);
    // The gaps between failures double, 2, 4, 8, 16, then stay at 30: 32, 62, 92. Each retry fires
    // without any new request.
    EXPECT_EQ(failedAt, (QList<qint64>{2, 4, 8, 16, 32, 62, 92})) << "though no new result asks for a save";
    makeFeed("http://b.example/rss");
    GRCoreData::saveCurrentSoon();
    clock.advance(GRCoalescedSave::Delay);
    // A new request made while a retry is due adds no failure within Delay; it waits for that
    // retry.
    EXPECT_EQ(failedAt.size(), 7) << "a new result waits for the retry due";

    full.reset(); // the disk has room again
    // The retry after the refusal ends saves both feeds in one save, and nothing is left to save
    // afterwards.
    clock.advance(GRCoalescedSave::LongestRetryDelay);
    EXPECT_EQ(failedAt.size(), 7);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(feedsOnDisk(), 2) << "the retry takes what the failed saves left";
    clock.advance(GRCoalescedSave::LongestRetryDelay * 2);
    EXPECT_EQ(saves, 1) << "nothing more is due";

    // After a save that was made, the next failure is tried again soon.
    full = std::make_unique<testsupport::RefusedWrites>(*context, "INSERT", "Tag");
    makeFeed("http://c.example/rss");
    GRCoreData::saveCurrentNow();
    EXPECT_EQ(failedAt.size(), 8);
    full.reset();
    clock.advance(GRCoalescedSave::Delay);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(feedsOnDisk(), 3);
}

} // namespace
