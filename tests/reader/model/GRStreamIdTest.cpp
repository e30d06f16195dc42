#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRStreamId.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(GRStreamIdTest, StateIdsTakeTheUserIdLabelsKeepTheirs)
{
    struct Case {
        const char *id;
        const char *expected;
    };
    const Case cases[] = {
        {"user/-/state/com.google/starred", "user/42/state/com.google/starred"},
        {"user/17/state/com.google/read", "user/42/state/com.google/read"},
        {"user/17/label/Tech", "user/17/label/Tech"},
        {"feed/http://example.com/user/x", "feed/http://example.com/user/x"},
        {"pop/topic/top/language/", "pop/topic/top/language/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRStreamId::idByReplacingIdWithNewId(c.id, "42"), c.expected) << c.id;
}

TEST(GRStreamIdTest, UserIdAndTitleExtraction)
{
    EXPECT_EQ(GRStreamId::extractUserIDFromID("user/01723985647382910564/label/Tech"), "01723985647382910564");
    EXPECT_EQ(GRStreamId::extractUserIDFromID("feed/http://example.com/rss"), "");
    EXPECT_EQ(GRStreamId::extractUserIDFromID("user/no-slash-after"), "");
    EXPECT_FALSE(GRStreamId::extractUserIDFromID("").isNull());

    EXPECT_EQ(GRStreamId::extractTitleById("user/1/label/Caf\u00e9 &amp; Food"), "Caf\u00e9 &amp; Food");
    EXPECT_TRUE(GRStreamId::extractTitleById("no-slash").isNull());
}

TEST(GRStreamIdTest, FullIdsFromShortOnes)
{
    EXPECT_EQ(GRStreamId::fullIDWithShortIDAndUserID("user/-/state/com.google/fresh", "99"),
              "user/99/state/com.google/fresh");
    EXPECT_EQ(GRStreamId::fullIDWithShortIDAndUserID("user/-/state/com.google/fresh", ""),
              "user/-/state/com.google/fresh");
    EXPECT_EQ(GRStreamId::fullIDWithShortIDAndLanguage("pop/topic/top/language/", "en"), "pop/topic/top/language/en");
    EXPECT_EQ(GRStreamId::fullIDWithShortIDAndLanguage("pop/topic/top/language/", ""), "pop/topic/top/language/");
}

TEST(GRItemStateIDsTest, SnapshotFollowsTheUserId)
{
    GRItemStateIDs::setStateFullIDWithUserID("");
    const auto before = gGRItemStateIDs();
    EXPECT_EQ(before->starred, "user/-/state/com.google/starred");
    EXPECT_EQ(before->recommended, "pop/topic/top/language/en");

    GRItemStateIDs::setStateFullIDWithUserID("123");
    const auto after = gGRItemStateIDs();
    EXPECT_EQ(after->readingList, "user/123/state/com.google/reading-list");
    EXPECT_EQ(after->keptUnread, "user/123/state/com.google/kept-unread");
    EXPECT_EQ(after->broadcastFriendsComments, "user/123/state/com.google/broadcast-friends-comments");
    EXPECT_EQ(before->starred, "user/-/state/com.google/starred") << "a held snapshot never changes";
    GRItemStateIDs::setStateFullIDWithUserID("");
}

TEST(GRItemStateIDsTest, ReadersOnOtherThreadsAlwaysSeeOneWholeSet)
{
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    QThread *reader = QThread::create([&] {
        while (!stop) {
            const auto ids = gGRItemStateIDs();
            const QString user = ids->read.section('/', 1, 1);
            if (ids->starred.section('/', 1, 1) != user || ids->broadcastFriends.section('/', 1, 1) != user)
                ++torn;
        }
    });
    reader->start();
    for (int i = 0; i < 2000; ++i)
        GRItemStateIDs::setStateFullIDWithUserID(QString::number(i));
    stop = true;
    reader->wait();
    delete reader;
    EXPECT_EQ(torn, 0);
    GRItemStateIDs::setStateFullIDWithUserID("");
}

} // namespace
