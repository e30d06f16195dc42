/*
 * Checks feed subscribing and unsubscribing, favicon addresses, stored icons and how a friend
 * takes its profile. GRFeedSubscriptionTest installs RecordedAlerts on the shared GRErrorManager
 * in SetUp and removes it in TearDown, so alerts from failed edits are counted instead of shown.
 * Edit requests reach the EditService double, whose recorded calls and scripted replies let a test
 * check what was sent and how a failure is handled. Requests finish asynchronously, so tests call
 * waitUntilIdle before checking results.
 */
#include "reader/edits/EditTestDoubles.h"
#include "support/reader/ReaderAccountTest.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"

#include "reader/model/GRCoreData.h"
#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"
#include "reader/edits/GROperation.h"

#include <QImage>
#include <QTest>

namespace {

// Adds nothing to the account fixture; used by tests that need no edit double or alert recorder.
class GRFeedFriendTest : public ReaderAccountTest {};

// Keeps each alert title and calls the dismissal callback at once, so no step of the error flow
// waits on a user.
struct RecordedAlerts : GRErrorAlertPresenter {
    void showAlert(const QString &title, const QString &, const QString &, std::function<void()> dismissed) override
    {
        titles.append(title);
        dismissed();
    }
    QStringList titles;
};

class GRFeedSubscriptionTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        // The error manager is process-wide, so each test installs its own recorder here.
        GRErrorManager::sharedInstance().setAlertPresenter(&alerts);
    }
    void TearDown() override
    {
        // The presenter must be cleared before the alerts member is destroyed, or the shared
        // manager would keep a pointer to a dead object.
        GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
        // Releases the memory store that a test may have created with newMemoryInstance, so the
        // next test starts without it.
        GRCoreData::releaseMemoryInstance();
        ReaderAccountTest::TearDown();
    }
    static bool waitUntilIdle(GRFeed *feed)
    {
        // qWaitFor keeps the event loop running for at most 10000 ms and returns false on timeout;
        // callers assert on that, so a hung request fails the test instead of stalling it.
        return QTest::qWaitFor([feed] { return feed->operationStatus() == GRTag::NoOperation; }, 10000);
    }

    // Its calls() list records each edit request, and setScript replaces the replies.
    EditService service;
    RecordedAlerts alerts;
};

TEST_F(GRFeedSubscriptionTest, ASearchResultIsCopiedIntoTheAccountOnce)
{
    GRCoreData::newMemoryInstance();
    store::Context *memory = GRCoreData::memoryInstance()->managedObjectContext();
    GRFeed *result = GRFeed::createNewFeedInManagedObjectContext(memory);
    result->setType(GRTag::SubscriptionType);
    result->setUrl("http://found.example/rss");
    result->setTitle("Found");
    // Starting at 995 means the new feed's 10 unread would overshoot; the expected 1000 shows that
    // the total is capped.
    account->stateAllItems()->setValue("unreadCount", 995);

    // The status becomes Subscribing before the reply arrives; the second request below comes
    // while this one runs and sends nothing.
    result->subscribeRequest();
    EXPECT_EQ(result->operationStatus(), GRTag::Subscribing);
    result->subscribeRequest();
    ASSERT_TRUE(waitUntilIdle(result));
    ASSERT_EQ(service.calls().size(), 1) << "a second request while one runs sends nothing";
    EXPECT_EQ(service.calls().first().form.value("ac"), "subscribe");
    EXPECT_EQ(service.calls().first().form.value("s"), "feed/http://found.example/rss");

    // The copy lives in the account's context, not in the memory store where the search result was
    // made, and it is given its own sort id.
    GRTag *copy = account->getTagById("feed/http://found.example/rss");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->context(), context);
    EXPECT_EQ(copy->unreadCount(), 10);
    EXPECT_FALSE(copy->sortid().isEmpty());
    EXPECT_EQ(account->stateAllItems()->unreadCount(), 1000) << "995 + 10, capped";

    // A request for a feed the account already holds adds no second subscription.
    result->subscribeRequest();
    ASSERT_TRUE(waitUntilIdle(result));
    EXPECT_EQ(account->subscriptions().size(), 1) << "subscribing again makes no second feed";
}

TEST_F(GRFeedSubscriptionTest, UnsubscribingDeletesTheFeedAndFailuresShowTheAlert)
{
    GRFeed *feed = makeFeed("http://a.example/rss", "A", 3);
    feed->unsubscribeRequest();
    // Unsubscribing marks the status at once; deletion waits for the reply.
    EXPECT_EQ(feed->operationStatus(), GRTag::Unsubscribing);
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_TRUE(feed->hasDeleted());
    EXPECT_EQ(account->getTagById("feed/http://a.example/rss"), nullptr);

    GRFeed *other = makeFeed("http://b.example/rss", "B");
    // Every call now gets an HTTP 500 reply, so the unsubscribe fails, one alert is raised and the
    // feed is kept.
    service.setScript([](const EditService::Call &) { return testsupport::FakeReply::status(500); });
    other->unsubscribeRequest();
    ASSERT_TRUE(waitUntilIdle(other));
    EXPECT_EQ(alerts.titles.size(), 1);
    EXPECT_FALSE(other->hasDeleted());

    other->subscribeRequest();
    // Cancelling right after a request clears the status and the operation synchronously, without
    // waiting for a reply.
    other->cancelAllRequests();
    EXPECT_EQ(other->operationStatus(), GRTag::NoOperation);
    EXPECT_EQ(other->operation(), nullptr);
}

// Only http addresses give a favicon: scheme and host plus /favicon.ico, with path and query
// dropped; https and empty input give a null string.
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
    for (const Case &c : cases)
        EXPECT_EQ(GRFeed::faviconLinkFromWebsite(c.website), c.favicon ? QString(c.favicon) : QString()) << c.website;
}

TEST_F(GRFeedFriendTest, FeedLinkSetsTheFaviconAddressAndIconsAreStored)
{
    GRFeed *feed = makeFeed("http://www.example.com/feeds/posts/default", "Example");
    EXPECT_EQ(feed->id(), "feed/http://www.example.com/feeds/posts/default");
    EXPECT_EQ(feed->url(), "http://www.example.com/feeds/posts/default");

    feed->setLink("http://www.example.com/");
    EXPECT_EQ(feed->faviconLink(), "http://www.example.com/favicon.ico");
    // An empty link does not clear the favicon address taken from the earlier link.
    feed->setLink({});
    EXPECT_EQ(feed->faviconLink(), "http://www.example.com/favicon.ico") << "an empty link keeps the old address";

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    feed->setIcon(icon);
    // Reading through a second context on the same coordinator shows that the icon reached the
    // store, and the pixel check shows that its content survived.
    ASSERT_TRUE(context->save());
    store::Context other(context->sharedCoordinator());
    auto *stored = dynamic_cast<GRFeed *>(GRTag::fetchTagById(feed->id(), &other));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->icon().pixelColor(3, 3), QColor(Qt::red));
}

// States and labels come with built-in icons; home and a feed without a downloaded favicon have
// none.
TEST_F(GRFeedFriendTest, StatesAndFoldersShowBundleIcons)
{
    EXPECT_FALSE(account->stateAllItems()->icon().isNull());
    EXPECT_FALSE(account->stateStarred()->icon().isNull());
    EXPECT_FALSE(makeTag(GRTag::LabelType, "user/-/label/News")->icon().isNull());
    EXPECT_TRUE(account->stateHome()->icon().isNull()) << "home has no icon of its own";
    EXPECT_TRUE(makeFeed("http://a.example/feed")->icon().isNull()) << "a feed waits for its favicon";
}

TEST_F(GRFeedFriendTest, FriendTakesItsProfileAndIgnoresUnknownKeys)
{
    QStringList logged;
    // Log lines are captured to count the unknown keys the friend reports.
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
    // The sink is reset before the checks, so the lambda holding a reference to logged is not
    // called after the test ends.
    foundation::setLogSink({});
    EXPECT_EQ(person->displayName(), "Ada Lovelace");
    EXPECT_EQ(person->value("givenName").toString(), "Ada");
    EXPECT_EQ(person->value("userIds").toList(), QVariantList{"08817349251836404722"});
    // Each of p, hasSharedItemsOnProfile and location is logged exactly once as unknown, and the
    // known keys set their values.
    EXPECT_EQ(logged.filter("key: p").size(), 1);
    EXPECT_EQ(logged.filter("key: hasSharedItemsOnProfile").size(), 1);
    EXPECT_EQ(logged.filter("key: location").size(), 1);
    // Saving succeeds, so none of the unknown values, not even the null location, became stored
    // attributes.
    ASSERT_TRUE(context->save()) << "unknown keys leave nothing behind that cannot be stored";

    QImage photo(8, 8, QImage::Format_ARGB32);
    photo.fill(Qt::blue);
    person->setIcon(photo);
    // An update with an unchanged photo address keeps the icon set above, while displayName still
    // replaces the title.
    person->updatedByObject({{"photoUrl", "//s2.googleusercontent.com/photos/ada.jpg"},
                             {"displayName", "Ada"},
                             {"types", QVariantList{"0", "1"}}});
    EXPECT_FALSE(person->icon().isNull()) << "same photo address: the photo stays";
    EXPECT_EQ(person->title(), "Ada");
    // A different photo address clears the icon and stores the new address.
    person->updatedByObject({{"photoUrl", "//s2.googleusercontent.com/photos/ada2.jpg"}, {"displayName", "Ada"}});
    EXPECT_TRUE(person->icon().isNull()) << "a new address drops the photo so that it loads again";
    EXPECT_EQ(person->photoUrl(), "//s2.googleusercontent.com/photos/ada2.jpg");
}

} // namespace
