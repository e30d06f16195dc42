#include "support/reader/ReaderAccountTest.h"

#include "platform/store/Context.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRNonBlockingSave.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class GRNonBlockingSaveTest : public ReaderAccountTest {
protected:
    testsupport::ManualClock clock;
    GRNonBlockingSave save;
    int completions = 0;

    void saveCounting() { save.save(context, [this] { ++completions; }); }
};

TEST_F(GRNonBlockingSaveTest, TheCompletionFollowsTheSaveOnceTheLockIsFree)
{
    // Nothing to save: done at once.
    saveCounting();
    EXPECT_EQ(completions, 1);

    makeFeed("http://a.example/rss");
    {
        testsupport::OtherThreadSave otherSave;
        saveCounting();
        clock.advance(50ms);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(context->hasChanges());
    }
    clock.advance(10ms);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(completions, 2);
    clock.advance(50ms);
    EXPECT_EQ(completions, 2);
}

TEST_F(GRNonBlockingSaveTest, ACancelledOrReplacedSaveNeverCompletes)
{
    makeFeed("http://a.example/rss");
    testsupport::OtherThreadSave otherSave;
    saveCounting();
    save.cancel();
    saveCounting();
    save.save(context); // replaces the one with a completion
    otherSave.release();
    clock.advance(10ms);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(completions, 0);
}

} // namespace
