#include "support/reader/ReaderAccountTest.h"

#include "platform/store/Context.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"
#include "support/reader/RefusedWrites.h"
#include "support/reader/StoreFile.h"

#include <gtest/gtest.h>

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
    }

    int feedsOnDisk() const { return testsupport::StoreFile(*context).count("Feed"); }

    testsupport::ManualClock clock;
    int saves = 0;
};

TEST_F(GRCoalescedSaveTest, ABurstOfChangesReachesTheDiskInOneSaveAfterTheDelayFromItsFirst)
{
    makeFeed("http://a.example/rss");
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
    GRCoreData::saveCurrentNow();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(feedsOnDisk(), 3);
    clock.advance(GRCoalescedSave::Delay);
    EXPECT_EQ(saves, 2) << "the save due went with it";
}

TEST_F(GRCoalescedSaveTest, ABusyStoreIsWaitedOutAndAFailedSaveLeavesItsChangesForTheNext)
{
    makeFeed("http://a.example/rss");
    {
        testsupport::OtherThreadSave import;
        GRCoreData::saveCurrentSoon();
        clock.advance(GRCoalescedSave::Delay + 50ms);
        EXPECT_EQ(saves, 0) << "the main thread never waits for the lock";
    }
    clock.advance(10ms);
    EXPECT_EQ(feedsOnDisk(), 1);

    {
        testsupport::RefusedWrites full(*context, "INSERT", "Tag");
        makeFeed("http://b.example/rss");
        GRCoreData::saveCurrentSoon();
        clock.advance(GRCoalescedSave::Delay);
        EXPECT_TRUE(context->hasChanges());
        EXPECT_EQ(feedsOnDisk(), 1);
        clock.advance(GRCoalescedSave::Delay * 5);
        EXPECT_EQ(saves, 1) << "a failed save is not tried again on its own";
    }
    makeFeed("http://c.example/rss");
    GRCoreData::saveCurrentSoon();
    clock.advance(GRCoalescedSave::Delay);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(feedsOnDisk(), 3) << "the next save takes what the failed one left";
}

} // namespace
