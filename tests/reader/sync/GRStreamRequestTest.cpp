#include "reader/sync/GRStreamRequest.h"

#include <gtest/gtest.h>

namespace {

using Tag = GRStreamRequest::Tag;
constexpr qint64 Now = 1300000000123;

Tag feed()
{
    Tag tag;
    tag.streamId = "feed/http://a.example/rss";
    tag.type = 3;
    tag.isFeed = true;
    tag.firstitemmsec = "1288400000999";
    return tag;
}

} // namespace

TEST(GRStreamRequest, QueryFieldsByKind)
{
    struct Case {
        const char *name;
        Tag tag;
        int kind;
        QVariantMap expected; // besides "n", "client" and "ck"
    };
    Tag plain = feed();
    Tag oldestFirst = feed();
    oldestFirst.sortType = 1;
    oldestFirst.newestItemTimestampUsec = "1300000000123456";
    Tag shortUsec = oldestFirst;
    shortUsec.newestItemTimestampUsec = "123456";
    Tag unread = feed();
    unread.showNewItemsMode = true;
    Tag unreadFriend = unread;
    unreadFriend.isFeed = false;
    unreadFriend.isFriend = true;
    Tag unreadMemory = unread;
    unreadMemory.isMemoryObject = true;
    Tag newer = unread;
    newer.latestTimestamp = "1300000500999";
    Tag more = unread;
    more.continuation = "CJ2r8qfxvasC";
    Tag folder;
    folder.streamId = "user/-/label/Tech";
    folder.type = 2;
    folder.firstitemmsec = "1288400000999"; // only a feed's counts
    folder.showNewItemsMode = true;

    const Case cases[] = {
        {"newest, all items", plain, 17, {{"r", "n"}}},
        {"oldest first starts 30 days before the newest", oldestFirst, 17, {{"r", "o"}, {"ot", "1297408000"}}},
        {"a newest time without seconds adds no start", shortUsec, 17, {{"r", "o"}}},
        {"newest, unread only", unread, 17, {{"r", "n"}, {"ot", "1288400000"}, {"xt", "user/-/state/com.google/read"}}},
        {"a friend's stream keeps read items", unreadFriend, 17, {{"r", "n"}}},
        {"a search result keeps read items", unreadMemory, 17, {{"r", "n"}, {"ot", "1288400000"}}},
        {"newer starts after the latest crawl", newer, 18, {{"r", "n"}, {"ot", "1300000501"}, {"xt", "user/-/state/com.google/read"}}},
        {"newer without a crawl time starts at the first item", unread, 18,
         {{"r", "n"}, {"ot", "1288400000"}, {"xt", "user/-/state/com.google/read"}}},
        {"a folder has no first item", folder, 18, {{"r", "n"}, {"xt", "user/-/state/com.google/read"}}},
        {"load more", more, 20, {{"r", "n"}, {"c", "CJ2r8qfxvasC"}, {"xt", "user/-/state/com.google/read"}}},
        {"load more without a continuation", plain, 20, {{"r", "n"}}},
    };
    for (const Case &c : cases) {
        QVariantMap expected = c.expected;
        expected.insert("n", 25);
        expected.insert("client", "Quillfeed");
        expected.insert("ck", Now);
        const QVariantMap params = GRStreamRequest::parameters(c.tag, c.kind, 25, Now);
        EXPECT_EQ(params, expected) << c.name;
    }
}

TEST(GRStreamRequest, RecommendedItemsAskForUnreadItemsOfTheRecommendedStream)
{
    Tag recommended;
    recommended.streamId = "pop/topic/top/language/en";
    recommended.type = 7;
    recommended.continuation = "CJ2r8qfxvasC";
    recommended.sortType = 1;
    EXPECT_EQ(GRStreamRequest::parameters(recommended, 17, 50, Now),
              (QVariantMap{{"client", "scroll"}, {"xt", "user/-/state/com.google/read"}, {"n", 50}}));
    EXPECT_EQ(GRStreamRequest::parameters(recommended, 20, 50, Now).value("c"), "CJ2r8qfxvasC");
}

TEST(GRStreamRequest, StreamIdIsEscapedIntoThePath)
{
    EXPECT_EQ(GRStreamRequest::path("feed/http://a.example/rss?x=1&y=é"),
              "/reader/api/0/stream/contents/feed%2Fhttp%3A%2F%2Fa%2Eexample%2Frss%3Fx%3D1%26y%3D%C3%A9");
}
