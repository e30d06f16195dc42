/*
 * Tests how GRFeed derives its favicon address and stores its icon, which tags show bundled icons,
 * and how GRFriend takes a profile from key-value data. The favicon case needs no account and uses
 * plain TEST. The others use GRFeedFriendTest for `account`, `context` and the tag helpers.
 */
#include "ReaderAccountTest.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/GRFeed.h"
#include "reader/GRFriend.h"

#include <QImage>

namespace {

class GRFeedFriendTest : public ReaderAccountTest {};

TEST(GRFeedFavicon, TakesTheHostOfAnHttpAddress)
{
    struct Case {
        const char *website;
        const char *favicon;
    };
    const Case cases[] = {
        {"http://www.example.com/blog/posts?page=2", "http://www.example.com/favicon.ico"},
        {"http://www.example.com?feed=rss", "http://www.example.com/favicon.ico"},
        {"http://example.com", "http://example.com/favicon.ico"},
        {"https://www.example.com/blog", nullptr},
        {"", nullptr},
    };
    // A null favicon pointer in a case means a null QString is expected.
    for (const Case &c : cases)
        EXPECT_EQ(GRFeed::faviconLinkFromWebsite(c.website), c.favicon ? QString(c.favicon) : QString()) << c.website;
}

TEST_F(GRFeedFriendTest, FeedLinkSetsTheFaviconAddressAndIconsAreStored)
{
    GRFeed *feed = makeFeed("http://www.example.com/feeds/posts/default", "Example");
    EXPECT_EQ(feed->id(), "feed/http://www.example.com/feeds/posts/default");
    EXPECT_EQ(feed->url(), "http://www.example.com/feeds/posts/default");

    // Setting a link derives faviconLink from it, and an empty link leaves the previous value.
    feed->setLink("http://www.example.com/");
    EXPECT_EQ(feed->faviconLink(), "http://www.example.com/favicon.ico");
    feed->setLink({});
    EXPECT_EQ(feed->faviconLink(), "http://www.example.com/favicon.ico") << "an empty link keeps the old address";

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    feed->setIcon(icon);
    // The icon is saved, then fetched through a second context on the same coordinator, so the red
    // pixel must come from stored data and not from the in-memory object.
    ASSERT_TRUE(context->save());
    store::Context other(context->sharedCoordinator());
    auto *stored = dynamic_cast<GRFeed *>(GRTag::fetchTagById(feed->id(), &other));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->icon().pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(GRFeedFriendTest, StatesAndFoldersShowBundleIcons)
{
    EXPECT_FALSE(account->stateAllItems()->icon().isNull());
    EXPECT_FALSE(account->stateStarred()->icon().isNull());
    EXPECT_FALSE(makeTag(GRTag::LabelType, "user/-/label/News")->icon().isNull());
    EXPECT_TRUE(account->stateHome()->icon().isNull()) << "home has no icon of its own";
    EXPECT_TRUE(makeFeed("http://a.example/feed")->icon().isNull()) << "a feed waits for its favicon";
}

// Known keys are stored on the friend. Each unknown key produces one "key: <name>" log line and is
// dropped, which the save shows. updatedByObject keeps the photo while photoUrl is unchanged and
// clears it when the address changes.
TEST_F(GRFeedFriendTest, FriendTakesItsProfileAndIgnoresUnknownKeys)
{
    QStringList logged;
    foundation::setLogSink([&logged](const QString &line) { logged.append(line); });
    GRFriend *person = GRFriend::createNewFriendInManagedObjectContext(context);
    person->setType(GRTag::FriendType);
    person->setId("user/08817349251836404722/state/com.google/broadcast");
    // As the friends list reads it.
    person->setValuesForKeysWithDictionary({
        {"p", "true"},
        {"userIds", QVariantList{"08817349251836404722"}},
        {"contactId", "-1"},
        {"hasSharedItemsOnProfile", true},
        {"displayName", "Ada Lovelace"},
        {"givenName", "Ada"},
        {"photoUrl", "//s2.googleusercontent.com/photos/ada.jpg"},
        {"flags", "1"},
        {"types", QVariantList{"0", "1"}},
        {"location", QVariant::fromValue(nullptr)},
    });
    // The log sink is reset before the assertions so that their output is not captured.
    foundation::setLogSink({});
    EXPECT_EQ(person->displayName(), "Ada Lovelace");
    EXPECT_EQ(person->value("givenName").toString(), "Ada");
    EXPECT_EQ(person->value("userIds").toList(), QVariantList{"08817349251836404722"});
    EXPECT_EQ(logged.filter("key: p").size(), 1);
    EXPECT_EQ(logged.filter("key: hasSharedItemsOnProfile").size(), 1);
    EXPECT_EQ(logged.filter("key: location").size(), 1);
    ASSERT_TRUE(context->save()) << "unknown keys leave nothing behind that cannot be stored";

    QImage photo(8, 8, QImage::Format_ARGB32);
    photo.fill(Qt::blue);
    person->setIcon(photo);
    person->updatedByObject({{"photoUrl", "//s2.googleusercontent.com/photos/ada.jpg"},
                             {"displayName", "Ada"},
                             {"types", QVariantList{"0", "1"}}});
    EXPECT_FALSE(person->icon().isNull()) << "same photo address: the photo stays";
    // The displayName from the update becomes the friend's title.
    EXPECT_EQ(person->title(), "Ada");
    person->updatedByObject({{"photoUrl", "//s2.googleusercontent.com/photos/ada2.jpg"}, {"displayName", "Ada"}});
    EXPECT_TRUE(person->icon().isNull()) << "a new address drops the photo so that it loads again";
    EXPECT_EQ(person->photoUrl(), "//s2.googleusercontent.com/photos/ada2.jpg");
}

} // namespace
