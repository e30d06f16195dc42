/*
 * Tests GRAccount's sync against a fake reader service: sign-in, token, the chain of list
 * requests, and how their replies are merged into the tag store. The AccountSyncTest fixture
 * supplies reader (the fake service), account, and the recorded events, statuses and alert titles.
 * Each event reads "succeeded:N" or "failed:N:domain:code", where N is the status that ended; the
 * token case's "failed:6" and the per-list failure cases tie each number to its request. Most
 * tests seed the service and synchronize() to reach a known store, then inject replies with
 * setFault and check that a bad reply ends at Idle and deletes nothing. Later tests cover signing
 * in again after refused sessions, edits waiting for a token, and GRListMerge driven directly with
 * interleaved parsers.
 */
#include "reader/AccountSyncTest.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFriend.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRTag.h"
#include "reader/parsers/GRXMLObjectParser.h"
#include "reader/sync/GRListMerge.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"

#include <QFile>
#include <QTest>

using testsupport::FakeGoogleReader;
using testsupport::FakeReply;

namespace {

// Service ids shared by the tests. kAda, kBob and kCarol are other users' broadcast streams,
// distinct from the account's own broadcast state that seedService builds with stateId.
const QString kFeedA = "feed/http://a.example.com/rss";
const QString kFeedB = "feed/http://b.example.com/atom.xml";
const QString kRecommended = "feed/http://blog.example.net/atom.xml";
const QString kAda = "user/08817349251836404722/state/com.google/broadcast";
const QString kBob = "user/11111111111111111111/state/com.google/broadcast";
const QString kCarol = "user/22222222222222222222/state/com.google/broadcast";

// Adds a service seed and a duplicate-counting helper to the shared fixture; every test builds on
// reader and account from AccountSyncTest.
class GRAccountSyncTest : public AccountSyncTest {
protected:
    // Puts one item of each kind the sync merges on the fake service. Feed A sits in two labels
    // and has an escaped ampersand that the merge must turn into "Example & Notes". Feed B has no
    // label, so it becomes a root subscription. "Empty" is a label with no feed, and starred must
    // stay a state. The seed also holds three people entries, unread counts (one above the cap)
    // and one recommendation.
    void seedService()
    {
        reader->addTag(reader->stateId("starred"));
        reader->addSubscription(kFeedA, "Example &amp; Notes", {"Tech", "Daily"});
        reader->addSubscription(kFeedB, "Loose Feed");
        reader->addTag(reader->labelId("Empty"));
        reader->addFriend({{"stream", kAda}, {"displayName", "Ada Lovelace"}, {"types", QVariantList{0, 1}},
                           {"photoUrl", "//s2.example.com/ada.jpg"}, {"hasSharedItemsOnProfile", true}});
        // The account's own shared items; the tests expect this entry never to appear among
        // friends, though its types match Ada's.
        reader->addFriend({{"stream", reader->stateId("broadcast")}, {"displayName", ""}, {"types", QVariantList{0, 1}}});
        // Bob's types lack 1, unlike Ada's. The tests expect him not to be followed and to get no
        // tag at all.
        reader->addFriend({{"stream", kBob}, {"displayName", "Bob"}, {"types", QVariantList{0}}});
        reader->setUnreadCount(kFeedA, 5, "1288396800000001");
        reader->setUnreadCount(reader->labelId("Tech"), 5, "1288396800000001");
        reader->setUnreadCount(reader->stateId("reading-list"), 42, "1288396844123456");
        // 1500 is above the count cap; AFullSyncMergesEveryList expects this feed to store 1000.
        reader->setUnreadCount(kFeedB, 1500, "1288396844123456");
        reader->addRecommendation(kRecommended, "Examples &amp; Patterns");
    }

    // Counts matching tags rather than looking one up, so a duplicate made by a merge shows as 2
    // where tag() would find only one.
    int countTagsWithId(const QString &id)
    {
        int count = 0;
        for (GRTag *each : account->tags())
            count += each->id() == id;
        return count;
    }
};

TEST_F(GRAccountSyncTest, SignInTokenAndTheFirstListRunInTurn)
{
    // The token ends in a newline so the test can check that the account keeps it whole instead of
    // trimming it.
    reader->setToken("token-with-its-newline\n");
    account->run();
    // Waits for the recommendations result; waitForIdle then makes sure nothing else is still
    // running before the checks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.contains("succeeded:12"); }, 5000)) << events.join(", ").toStdString();
    ASSERT_TRUE(waitForIdle());

    EXPECT_EQ(events, QStringList({"login", "succeeded:12"}));
    EXPECT_TRUE(validWhenLoggedIn);
    EXPECT_EQ(statusWhenLoggedIn, GRAccount::Idle);
    // Worked through: login 1, Idle 0, token 6, Idle 0, recommendations 12, Idle 0. Each request
    // returns to Idle before the next begins.
    EXPECT_EQ(statuses, QList<int>({1, 0, 6, 0, 12, 0}));
    EXPECT_EQ(account->auth(), reader->auth());
    EXPECT_EQ(account->token(), "token-with-its-newline\n") << "the token is kept whole";
    EXPECT_FALSE(account->isOperationSuspend());

    // Every call but the sign-in carries the account's sign-in on the configured server.
    const auto requests = reader->server().requests();
    // Only three calls: sign-in, token and the recommendation list. Against an empty service, run
    // goes no further here.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(0).path, "/accounts/ClientLogin");
    EXPECT_EQ(requests.at(1).path, "/reader/api/0/token");
    EXPECT_EQ(requests.at(1).query, "client=Quillfeed");
    EXPECT_EQ(requests.at(2).path, "/reader/api/0/recommendation/list");
    // Starts at 1 because ClientLogin is the sign-in itself and carries no Authorization header.
    for (int i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests.at(i).header("Authorization"), "GoogleLogin auth=" + reader->auth().toUtf8());
}

TEST_F(GRAccountSyncTest, RequestsInFlightDecideWhatRunAndRefreshStart)
{
    EXPECT_TRUE(account->headerFields().isEmpty());
    // The second login and the refresh find a request already in flight, so the service sees a
    // single ClientLogin.
    account->login();
    account->login();
    account->refresh();
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.contains("succeeded:12"); }, 5000));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(reader->requestCount("/accounts/ClientLogin"), 1);

    // Cleared so the counts at the end cover only the second round.
    reader->server().clearRequests();
    account->requestTagList();
    account->refresh();
    EXPECT_EQ(account->status(), GRAccount::TagList) << "refresh waits while a request runs";
    // The account already holds its auth, so run goes straight to the token; the counts below show
    // no new ClientLogin.
    account->run();
    EXPECT_EQ(account->status(), GRAccount::Token) << "run asks for a token at once";
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.count("succeeded:12") == 2; }, 5000));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(reader->requestCount("/reader/api/0/token"), 1);
    EXPECT_EQ(reader->requestCount("/accounts/ClientLogin"), 0);
}

TEST_F(GRAccountSyncTest, SignInFailures)
{
    // Each case gives the sign-in reply and the two events it must produce: one for the sign-in
    // and one for the failed status 1.
    struct Case {
        const char *name;
        FakeReply reply;
        QStringList events;
    };
    const Case cases[] = {
        {"wrong password", FakeReply::status(403, "Error=BadAuthentication\n"),
         {"loginFailed:403", "failed:1:http:403"}},
        // A network's own login page answers 200 without "Auth": signing in again would loop.
        {"portal page", FakeReply::text("<html>Welcome to the hotel network</html>", "text/html"),
         {"loginFailed:-1011", "failed:1:url:-1011"}},
    };
    // Events and requests are cleared per case, so the request count of 1 proves that no second
    // sign-in followed the failure.
    for (const Case &c : cases) {
        events.clear();
        reader->server().clearRequests();
        reader->setFault("/accounts/ClientLogin", c.reply);
        account->run();
        ASSERT_TRUE(QTest::qWaitFor([this] { return events.size() == 2; }, 5000)) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // A sign-in that loops would already be under way again.
        EXPECT_EQ(account->status(), GRAccount::Idle) << c.name;
        EXPECT_FALSE(account->isLogin()) << c.name;
        EXPECT_EQ(reader->server().requestCount(), 1) << c.name;
    }
    EXPECT_TRUE(alertTitles.isEmpty()) << "only an offline sign-in is alerted";
}

TEST_F(GRAccountSyncTest, AnOfflineSignInShowsOneAlert)
{
    // The fake reachability reports offline and the base URL points at port 1 on loopback, so the
    // sign-in cannot connect. The test expects code -1009 and exactly one alert.
    testsupport::FakeNetworkReachability network(testsupport::FakeNetworkReachability::Network::Offline);
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, "http://127.0.0.1:1");
    account->run();
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.size() == 2; }, 5000));
    EXPECT_EQ(events, QStringList({"loginFailed:-1009", "failed:1:url:-1009"}));
    EXPECT_EQ(alertTitles, QStringList({"Cannot Sign into Google Reader"}));
}

TEST_F(GRAccountSyncTest, AFullSyncMergesEveryList)
{
    seedService();
    ASSERT_TRUE(synchronize()) << events.join(", ").toStdString();
    // Worked through: after sign-in the chain runs recommendations 12, subscription list 4, tag
    // list 2, friend list 3, then unread counts 5.
    EXPECT_EQ(events, QStringList({"login", "succeeded:12", "succeeded:4", "succeeded:2", "succeeded:3", "succeeded:5"}));

    // The first tag list taught the user id; the states carry it, and no state became a label.
    EXPECT_EQ(account->userid(), FakeGoogleReader::DefaultUserId);
    EXPECT_EQ(account->stateStarred()->id(), reader->stateId("starred"));
    EXPECT_EQ(countTagsWithId(reader->stateId("starred")), 1);
    // Home is a local state; its id carries the app's own prefix, not the service's user path.
    EXPECT_EQ(account->stateHome()->id(), "quillfeed/user/com.google/Home");

    GRTag *feedA = tag(kFeedA);
    ASSERT_NE(feedA, nullptr);
    EXPECT_EQ(feedA->type(), GRTag::SubscriptionType);
    EXPECT_EQ(feedA->title(), "Example & Notes");
    // Expected as Daily, Tech even though the service listed Tech first.
    EXPECT_EQ(parentIds(kFeedA), QStringList({reader->labelId("Daily"), reader->labelId("Tech")}));
    EXPECT_EQ(tag(reader->labelId("Daily"))->title(), "Daily");
    // Tech's subscription ordering holds feed A's sortid, so the label knows where its child sits.
    EXPECT_TRUE(tag(reader->labelId("Tech"))->subscriptionOrdering().contains(feedA->sortid()));
    EXPECT_TRUE(tag(kFeedB)->parents().isEmpty());
    // Only feed B, having no label, is a root subscription.
    EXPECT_EQ(account->rootSubscriptions(), QSet<GRTag *>({tag(kFeedB)}));
    ASSERT_NE(tag(reader->labelId("Empty")), nullptr);
    EXPECT_EQ(tag(reader->labelId("Empty"))->type(), GRTag::LabelType);

    // Followed people: Ada only; not the user's own shared items, not Bob who is not followed.
    const QSet<GRTag *> people = account->friends();
    ASSERT_EQ(people.size(), 1);
    // The cast checks that the set holds a GRFriend and not a plain tag.
    auto *ada = dynamic_cast<GRFriend *>(*people.begin());
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->id(), kAda);
    EXPECT_EQ(ada->title(), "Ada Lovelace");
    EXPECT_EQ(ada->value("photoUrl").toString(), "//s2.example.com/ada.jpg");
    EXPECT_EQ(tag(kBob), nullptr);

    EXPECT_EQ(feedA->unreadCount(), 5);
    EXPECT_EQ(account->stateAllItems()->unreadCount(), 42);
    EXPECT_EQ(tag(kFeedB)->unreadCount(), 1000) << "counts stop at the cap";
    EXPECT_TRUE(account->unreadCountSynced());

    GRTag *recommended = tag(kRecommended);
    ASSERT_NE(recommended, nullptr);
    EXPECT_EQ(recommended->type(), GRTag::RecommendedSourceType);
    EXPECT_EQ(recommended->title(), "Examples & Patterns");
    // The recommended feed hangs under the recommended-sources state; the next check makes sure
    // merging it queued no subscribe edit.
    EXPECT_TRUE(account->stateRecommendedSources()->children().contains(recommended));
    EXPECT_TRUE(reader->edits().isEmpty()) << "a recommended feed is never sent as an edit";
}

TEST_F(GRAccountSyncTest, ASecondSyncFollowsTheServicesChanges)
{
    seedService();
    ASSERT_TRUE(synchronize());
    // Ada's pointer is kept so the test can later show her record survives as the same object.
    GRTag *ada = tag(kAda);

    // Between syncs feed A moves from Daily to News, feed B and the Empty label go, and every
    // count but the reading list is cleared. Recommendations empty, and Ada is re-added with types
    // {0}, so she is no longer followed.
    reader->setSubscriptionLabels(kFeedA, {"Tech", "News"});
    reader->removeSubscription(kFeedB);
    reader->removeTag(reader->labelId("Empty"));
    reader->clearUnreadCounts();
    reader->setUnreadCount(reader->stateId("reading-list"), 40, "1288396844123999");
    reader->clearRecommendations();
    reader->removeFriend(kAda);
    reader->addFriend({{"stream", kAda}, {"displayName", "Ada"}, {"types", QVariantList{0}}});

    // Cleared first so that needRefresh being true afterwards shows the sync set it when feed A's
    // count went from 5 to 0.
    tag(kFeedA)->setNeedRefresh(false);
    ASSERT_TRUE(synchronize()) << events.join(", ").toStdString();

    EXPECT_EQ(parentIds(kFeedA), QStringList({reader->labelId("News"), reader->labelId("Tech")}));
    EXPECT_EQ(tag(reader->labelId("News"))->title(), "News");
    EXPECT_FALSE(tag(reader->labelId("Daily"))->children().contains(tag(kFeedA)));
    EXPECT_EQ(tag(kFeedB), nullptr) << "an unsubscribed feed is deleted";
    EXPECT_EQ(tag(reader->labelId("Empty")), nullptr) << "a label the service dropped is deleted";
    ASSERT_NE(account->stateRecommendedSources(), nullptr);
    EXPECT_NE(tag(kRecommended), nullptr) << "recommended feeds are kept";

    EXPECT_TRUE(account->friends().isEmpty()) << "Ada is no longer followed";
    EXPECT_EQ(tag(kAda), ada) << "her record stays";

    EXPECT_EQ(tag(kFeedA)->unreadCount(), 0);
    EXPECT_TRUE(tag(kFeedA)->needRefresh());
    EXPECT_EQ(account->stateAllItems()->unreadCount(), 40);
}

TEST_F(GRAccountSyncTest, AListEndingDuringAnImportsSaveDoesNotWaitForIt)
{
    seedService();
    ASSERT_TRUE(synchronize());
    // A manual clock, so the deferred save happens only when the test advances time.
    testsupport::ManualClock clock;
    // What the store file holds, whatever the account's context has not saved.
    const auto storedLabels = [this](const QString &name) {
        // Opens a second store on the same file on each call, so the count reflects what was saved
        // and not the account's live context.
        GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        return GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), "Tag",
                                                    store::Predicate::equals("id", reader->labelId(name)));
    };
    reader->addTag(reader->labelId("Later"));

    // Holds the store's save lock from another thread, as an import would, until release().
    testsupport::OtherThreadSave import;
    account->requestTagList();
    ASSERT_TRUE(waitForIdle()) << "the list ends while the save lock is taken";
    EXPECT_NE(tag(reader->labelId("Later")), nullptr);
    // Worked through: while the lock is held the label is in the context but 0 rows are on disk;
    // after release and 10 ms the disk holds 1.
    EXPECT_EQ(storedLabels("Later"), 0u);
    import.release();

    clock.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(storedLabels("Later"), 1u);
}

TEST_F(GRAccountSyncTest, AFailedListEndsTheRequestAndLeavesTheStore)
{
    seedService();
    ASSERT_TRUE(synchronize());
    // Tag count after a good sync; no failed list may change it.
    const int tagCount = account->tags().size();

    struct Case {
        QByteArray path;
        int kind;
        QStringList alerts;
    };
    // Each case gives a list path, its status and the alert titles expected. List failures raise
    // their own alert, and the recommendation list raises none.
    const Case cases[] = {
        {"/reader/api/0/tag/list", GRAccount::TagList, {"Sync Subscription List Failed"}},
        {"/reader/api/0/subscription/list", GRAccount::SubscriptionList, {"Sync Subscription List Failed"}},
        {"/reader/api/0/friend/list", GRAccount::FriendList, {"Sync Friend List Failed"}},
        {"/reader/api/0/unread-count", GRAccount::UnreadCounts, {"(none)"}},
        {"/reader/api/0/recommendation/list", GRAccount::Recommendations, {}},
    };
    for (const Case &c : cases) {
        events.clear();
        alertTitles.clear();
        // The fault stays until clearFault at the loop's end, so the next case and the final sync
        // get good replies.
        reader->setFault(c.path, FakeReply::status(500, "Internal error"));
        switch (c.kind) {
        case GRAccount::TagList: account->requestTagList(); break;
        case GRAccount::SubscriptionList: account->requestSubscriptionList(); break;
        case GRAccount::FriendList: account->requestFriendList(); break;
        case GRAccount::UnreadCounts: account->requestUnreadCount(); break;
        // The default branch covers the recommendation list.
        default: account->requestRecommendTagList(); break;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !events.isEmpty(); }, 5000)) << c.path.constData();
        // Worked through: a failed subscription list gives "failed:4:http:500".
        EXPECT_EQ(events, QStringList({QStringLiteral("failed:%1:http:500").arg(c.kind)})) << c.path.constData();
        EXPECT_EQ(alertTitles, c.alerts) << c.path.constData();
        EXPECT_EQ(account->status(), GRAccount::Idle);
        EXPECT_EQ(int(account->tags().size()), tagCount) << c.path.constData();
        reader->clearFault(c.path);
    }
    // A full sync once every fault is cleared shows that no failure left the account stuck.
    ASSERT_TRUE(synchronize()) << "the chain runs again";
}

TEST_F(GRAccountSyncTest, UnreadableRepliesFailLikeAnyOtherAndDeleteNothing)
{
    seedService();
    ASSERT_TRUE(synchronize());
    const int tagCount = account->tags().size();
    // Sort ids, title and people are captured so the checks after the loop can show that no bad
    // reply changed anything, even partly.
    const QString techSortid = tag(reader->labelId("Tech"))->sortid();

    const QString feedASortid = tag(kFeedA)->sortid();
    const QString feedATitle = tag(kFeedA)->title();
    const QSet<GRTag *> people = account->friends();

    struct Case {
        const char *name;
        QByteArray path;
        FakeReply reply;
        QString failure;
    };
    // The tag list cut in half, so the XML reader stops with an error partway through.
    const QByteArray half = reader->tagListXml().left(reader->tagListXml().size() / 2);
    // A captive portal's or a proxy's page: well-formed, and no list at all.
    const FakeReply portal = FakeReply::text("<html><body><form>Sign in</form></body></html>", "text/html");
    // Parser code 1 is what the tests expect when well-formed XML is not the list asked for; %1
    // takes the status of the request.
    const QString notTheList = QStringLiteral("failed:%1:GRXMLObjectParser:1");
    // Cases cover broken XML, a body cut at 40 bytes (expected as url -1005), pages that are not
    // lists, the wrong list, and an empty object.
    const Case cases[] = {
        {"malformed tag list", "/reader/api/0/tag/list", FakeReply::text(half, "text/xml"), "failed:2:QXmlStreamReader:"},
        {"not XML", "/reader/api/0/subscription/list", FakeReply::text("<html><body>", "text/html"),
         "failed:4:QXmlStreamReader:"},
        {"truncated", "/reader/api/0/subscription/list",
         FakeReply::text(reader->subscriptionListXml(), "text/xml").truncatedAt(40), "failed:4:url:-1005"},
        {"portal page for the subscriptions", "/reader/api/0/subscription/list", portal, notTheList.arg(4)},
        {"portal page for the labels", "/reader/api/0/tag/list", portal, notTheList.arg(2)},
        {"portal page for the people", "/reader/api/0/friend/list", portal, notTheList.arg(3)},
        {"labels for the subscriptions", "/reader/api/0/subscription/list",
         FakeReply::text(reader->tagListXml(), "text/xml"), notTheList.arg(4)},
        {"subscriptions for the people", "/reader/api/0/friend/list",
         FakeReply::text(reader->subscriptionListXml(), "text/xml"), notTheList.arg(3)},
        {"an empty object for the labels", "/reader/api/0/tag/list", FakeReply::text("<object/>", "text/xml"),
         notTheList.arg(2)},
    };
    for (const Case &c : cases) {
        events.clear();
        reader->setFault(c.path, c.reply);
        // The request is chosen from the path's ending; all other cases use the subscription list.
        if (c.path.endsWith("tag/list"))
            account->requestTagList();
        else if (c.path.endsWith("friend/list"))
            account->requestFriendList();
        else
            account->requestSubscriptionList();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !events.isEmpty(); }, 5000)) << c.name;
        ASSERT_EQ(events.size(), 1) << c.name;
        // Only the prefix is compared; whatever follows the domain in the event is not checked.
        EXPECT_TRUE(events.first().startsWith(c.failure)) << c.name << ": " << events.first().toStdString();
        EXPECT_EQ(account->status(), GRAccount::Idle) << c.name;
        EXPECT_EQ(int(account->tags().size()), tagCount) << c.name;
        // Set equality catches a person dropped by a half-read friend list.
        EXPECT_EQ(account->friends(), people) << c.name;
        reader->clearFault(c.path);
    }
    // After every bad reply, sort ids, the title and feed A's labels are as they were.
    EXPECT_EQ(tag(reader->labelId("Tech"))->sortid(), techSortid);
    EXPECT_EQ(tag(kFeedA)->sortid(), feedASortid);
    EXPECT_EQ(tag(kFeedA)->title(), feedATitle);
    EXPECT_EQ(parentIds(kFeedA), QStringList({reader->labelId("Daily"), reader->labelId("Tech")}));
    ASSERT_TRUE(synchronize());
}

TEST_F(GRAccountSyncTest, AnUnreadCountReplyWithoutAListOfCountsChangesNoCount)
{
    seedService();
    ASSERT_TRUE(synchronize());
    // Cleared so a wrongly applied count would show as needRefresh turning true.
    tag(kFeedA)->setNeedRefresh(false);
    const QByteArray path = "/reader/api/0/unread-count";
    const auto answer = [](const QByteArray &body) { return FakeReply::text(body, "application/json"); };
    // Replies that arrive but hold no usable list of counts: denied, empty, null, an object, text,
    // or an HTML page.
    const struct {
        const char *name;
        FakeReply reply;
    } cases[] = {
        {"denied", answer(R"({"denied": true, "unreadcounts": []})")},
        {"empty object", answer("{}")},
        {"null list", answer(R"({"max": 1000, "unreadcounts": null})")},
        {"an object for the list", answer(R"({"unreadcounts": {"id": "feed/x", "count": 3}})")},
        {"text for the list", answer(R"({"unreadcounts": "none"})")},
        {"portal page", FakeReply::text("<html><body>Sign in</body></html>", "text/html")},
    };
    for (const auto &c : cases) {
        events.clear();
        reader->setFault(path, c.reply);
        account->requestUnreadCount();
        // Such a reply still ends as succeeded:5, yet unreadCountSynced stays false and the seeded
        // counts, 5 and 42, are unchanged.
        ASSERT_TRUE(QTest::qWaitFor([this] { return events.contains("succeeded:5"); }, 5000)) << c.name;
        EXPECT_FALSE(account->unreadCountSynced()) << c.name;
        EXPECT_EQ(tag(kFeedA)->unreadCount(), 5) << c.name;
        EXPECT_FALSE(tag(kFeedA)->needRefresh()) << c.name;
        EXPECT_EQ(account->stateAllItems()->unreadCount(), 42) << c.name;
        EXPECT_EQ(account->status(), GRAccount::Idle) << c.name;
    }
}

TEST_F(GRAccountSyncTest, AFollowedPersonTakesOnlyProfileFieldsFromTheList)
{
    seedService();
    // Keys named like the record's own fields as a tag.
    reader->addFriend({{"stream", kCarol}, {"displayName", "Carol"}, {"types", QVariantList{0, 1}},
                       {"id", "user/-/label/Carol"}, {"type", "2"}, {"unreadCount", "7"}, {"parentsCount", "3"},
                       {"sortid", "00000000"}, {"title", "Not Carol"}, {"photo", "not a picture"},
                       {"location", "Paris"}, {"givenName", "Caroline"}});
    // Two syncs: the second must find Carol's existing record rather than add another.
    ASSERT_TRUE(synchronize());
    ASSERT_TRUE(synchronize()) << "a second sync finds the same person";

    // Reads the saved store, so the checks cover what was persisted.
    GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
    const QList<store::ManagedObject *> stored = GRCoreData::fetchObjectsInContext(
        onDisk.managedObjectContext(), "Friend", store::Predicate::equals("stream", kCarol));
    ASSERT_EQ(stored.size(), 1) << "one record for the person";
    auto *carol = dynamic_cast<GRFriend *>(stored.first());
    ASSERT_NE(carol, nullptr);
    // Worked through: the id comes from stream and the title from displayName. The type is
    // FriendType despite "2", the unread count is 0 not 7, and the parent count is 1 not 3. The
    // sortid is not the one sent and the icon is null despite "photo", while location and
    // givenName are kept.
    EXPECT_EQ(carol->id(), kCarol);
    EXPECT_EQ(carol->type(), GRTag::FriendType);
    EXPECT_EQ(carol->title(), "Carol");
    EXPECT_EQ(carol->unreadCount(), 0);
    EXPECT_EQ(carol->parentsCount(), 1) << "the people followed";
    EXPECT_NE(carol->sortid(), "00000000");
    EXPECT_TRUE(carol->icon().isNull());
    EXPECT_EQ(carol->value("location").toString(), "Paris");
    EXPECT_EQ(carol->value("givenName").toString(), "Caroline");
    // Ada and Carol are both followed.
    EXPECT_EQ(account->friends().size(), 2);
}

} // namespace

namespace {

// Reads a reply fixture from the greader folder under QUILLFEED_FIXTURES; returns an empty array
// when the file cannot be opened.
QByteArray fixture(const char *name)
{
    QFile file(qEnvironmentVariable("QUILLFEED_FIXTURES") + "/greader/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(GRAccountSyncTest, RealShapedRepliesMergeAsTheServiceMeantThem)
{
    // setFault serves the fixture files as the normal replies here, not as errors.
    reader->setFault("/reader/api/0/recommendation/list", FakeReply::text(fixture("recommendation-list.json"), "application/json"));
    reader->setFault("/reader/api/0/subscription/list", FakeReply::text(fixture("subscription-list.xml"), "text/xml"));
    reader->setFault("/reader/api/0/tag/list", FakeReply::text(fixture("tag-list.xml"), "text/xml"));
    reader->setFault("/reader/api/0/friend/list", FakeReply::text(fixture("friend-list.xml"), "text/xml"));
    reader->setFault("/reader/api/0/unread-count", FakeReply::text(fixture("unread-count.json"), "application/json"));
    ASSERT_TRUE(synchronize()) << events.join(", ").toStdString();

    const QString user = "user/01723985647382910564";
    EXPECT_EQ(account->userid(), "01723985647382910564");
    // A label title with an accented letter and an ampersand must come through as the fixture
    // gives it.
    ASSERT_NE(tag(user + "/label/Caf\u00e9 & Food"), nullptr);
    EXPECT_EQ(tag(user + "/label/Caf\u00e9 & Food")->title(), "Caf\u00e9 & Food");
    EXPECT_EQ(tag("feed/http://www.example.com/feeds/posts/default")->title(), "Example Blog & Notes");
    // "Daily" came with the subscription list, but the tag list that follows does not name it.
    EXPECT_EQ(parentIds("feed/http://www.example.com/feeds/posts/default"), QStringList({user + "/label/Tech"}));
    EXPECT_EQ(tag(user + "/label/Daily"), nullptr);
    // A feed id with a query string and an ampersand is kept whole.
    ASSERT_NE(tag("feed/http://news.example.org/rss.xml?section=world&lang=en"), nullptr);
    EXPECT_EQ(account->stateShared()->id(), user + "/state/com.google/broadcast");

    // Ada follows; the second entry is the user's own shared items.
    ASSERT_EQ(account->friends().size(), 1);
    EXPECT_EQ((*account->friends().begin())->title(), "Ada Lovelace");

    EXPECT_EQ(account->stateAllItems()->unreadCount(), 42);
    EXPECT_EQ(tag(user + "/label/Tech")->unreadCount(), 17);
    EXPECT_EQ(tag("feed/http://www.example.com/feeds/posts/default")->newestItemTimestampUsec(), "1288396800000001");
    EXPECT_EQ(tag("feed/http://blog.example.net/atom.xml")->title(), "Examples & Patterns");
    EXPECT_EQ(account->stateRecommendedSources()->children().size(), 2);
}

} // namespace

namespace {

TEST_F(GRAccountSyncTest, ASyncStartsWithRecommendationsOnlyWhenItMust)
{
    reader->addSubscription(kFeedA, "A");
    struct Case {
        bool synchronizeItems, force, subscribed;
        int first;
    };
    // Worked through: the sync starts with recommendations when items are synchronized, when
    // forced, or when nothing is subscribed. Only when none of the three holds does it start at
    // unread counts.
    const Case cases[] = {
        {true, false, true, GRAccount::Recommendations},
        {false, true, true, GRAccount::Recommendations},
        {false, false, false, GRAccount::Recommendations},
        {false, false, true, GRAccount::UnreadCounts},
    };
    // Setting auth directly skips the sign-in, so only the subscription list runs.
    account->setAuth(reader->auth());
    account->requestSubscriptionList();
    ASSERT_TRUE(waitForIdle());
    GRTag *feed = tag(kFeedA);
    ASSERT_NE(feed, nullptr);
    for (const Case &c : cases) {
        GRConfiguration::sharedInstance()->setSynchronizeItems(c.synchronizeItems);
        account->setForceToRefresh(c.force);
        // The feed is added or removed only when the account's state differs from the case.
        if (c.subscribed != account->subscriptions().contains(feed)) {
            if (c.subscribed)
                account->addTagsObject(feed);
            else
                account->removeTagsObject(feed);
        }
        account->runSynchronize();
        // Read right after runSynchronize and before any reply, so the status names the first
        // request.
        EXPECT_EQ(account->status(), c.first) << c.synchronizeItems << c.force << c.subscribed;
        ASSERT_TRUE(waitForIdle());
    }
    account->setForceToRefresh(false);
}

} // namespace

namespace {

TEST_F(GRAccountSyncTest, QueuedEditsWaitForTheTokenAndCarryIt)
{
    account->setAuth(reader->auth());
    // The token reply fails with 500, so the first request fails while an edit is queued.
    reader->setFault("/reader/api/0/token", FakeReply::status(500, "busy"));
    account->requestToken();
    auto edit = GROperation::create();
    edit->setForMarkAsRead("tag:google.com,2005:reader/item/00000000deadbeef");
    account->addOperatoin(edit);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.isEmpty(); }, 5000));
    EXPECT_EQ(events, QStringList({"failed:6:http:500"}));
    EXPECT_TRUE(account->isOperationSuspend()) << "a failed token request keeps the edits waiting";
    EXPECT_EQ(account->operations().size(), 1);
    // Nothing reached the service while the token was missing.
    EXPECT_TRUE(reader->edits().isEmpty());

    reader->clearFault("/reader/api/0/token");
    // With the fault cleared the token succeeds. The waiting edit then goes out as edit-tag, with
    // the item id in "i".
    account->requestToken();
    ASSERT_TRUE(QTest::qWaitFor([this] { return reader->edits().size() == 1; }, 5000));
    EXPECT_EQ(reader->edits().first().value("path"), "/reader/api/0/edit-tag");
    EXPECT_EQ(reader->edits().first().value("i"), "tag:google.com,2005:reader/item/00000000deadbeef");
    ASSERT_TRUE(QTest::qWaitFor([this] { return account->operations().isEmpty(); }, 5000));
    ASSERT_TRUE(waitForIdle());
}

} // namespace

namespace {

TEST_F(GRAccountSyncTest, CancelledRequestsNeverReport)
{
    seedService();
    account->setAuth(reader->auth());
    account->requestTagList();
    account->requestSubscriptionList();
    // Cancelling ends both lists at once: the status is Idle before any reply.
    account->cancelAllRequests();
    EXPECT_EQ(account->status(), GRAccount::Idle);
    const int tagCount = account->tags().size();

    account->requestUnreadCount();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.isEmpty(); }, 5000));
    ASSERT_TRUE(waitForIdle());
    // Only the later unread count reports; the cancelled lists send no event and change no tags.
    EXPECT_EQ(events, QStringList({"succeeded:5"}));
    EXPECT_EQ(int(account->tags().size()), tagCount);
}

} // namespace

namespace {

// The service stops taking the account's sign-in while the application runs.
TEST_F(GRAccountSyncTest, ARefusedSignInSignsInAgainOnceAndKeepsTheEdits)
{
    const QByteArray signIn = "/accounts/ClientLogin";
    const QByteArray subscriptions = "/reader/api/0/subscription/list";
    const QString itemId = "tag:google.com,2005:reader/item/00000000deadbeef";
    // Counts the retry records saved on disk, where a refused edit waits.
    const auto storedEdits = [] {
        GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        return GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), "RetryOperation");
    };
    struct Case {
        const char *name;
        std::function<void()> refuse;
        QStringList events; // after the token's refusal
        int signIns;
        bool editSent;
    };
    // Worked through: a revoked session signs in once, runs the full chain and sends the edit. A
    // changed password fails the sign-in with 403 and keeps the edit. A list refused after signing
    // in again reports a refused sign-in with 401 once, and the edit is sent.
    const Case cases[] = {
        {"session revoked", [this] { reader->revokeSessions(); },
         {"login", "succeeded:12", "succeeded:4", "succeeded:2", "succeeded:3", "succeeded:5"}, 1, true},
        {"password changed", [this] { reader->setCredentials(Email, "changed elsewhere"); },
         {"loginFailed:403", "failed:1:http:403"}, 1, false},
        // Signed in again, the service still refuses a list: told as a refused sign-in, once.
        {"a list refused whoever asks", [&] {
             reader->revokeSessions();
             reader->setFault(subscriptions, FakeReply::status(401, "Unauthorized"));
         },
         {"login", "succeeded:12", "loginFailed:401", "failed:1:http:401"}, 1, true},
    };
    seedService();
    for (const Case &c : cases) {
        // Each case starts from a fully synced store.
        ASSERT_TRUE(synchronize()) << c.name;
        c.refuse();
        reader->server().clearRequests();
        const qsizetype editsBefore = reader->edits().size();
        // An edit made now is refused with the old sign-in and waits, stored, for the next token.
        auto edit = GROperation::create();
        edit->setForMarkAsRead(itemId);
        account->addOperatoin(edit);
        // The edit leaves the in-memory queue and must show up on disk as one retry record.
        ASSERT_TRUE(QTest::qWaitFor([this] { return account->operations().isEmpty(); }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return storedEdits() == 1u; }, 5000)) << c.name;

        // chain is set only for this run and cleared right after it.
        chain = true;
        events.clear();
        account->run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= c.events.size(); }, 10000))
            << c.name << ": " << events.join(", ").toStdString();
        ASSERT_TRUE(waitForIdle()) << c.name;
        chain = false;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(reader->requestCount(signIn), c.signIns) << c.name << ": no loop of sign-ins";
        EXPECT_EQ(reader->edits().size() > editsBefore, c.editSent) << c.name;
        // Zero stored retries when the edit was sent, one when it still waits.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedEdits() == (c.editSent ? 0u : 1u); }, 5000)) << c.name;
        EXPECT_TRUE(alertTitles.isEmpty()) << c.name << ": the refusal is the delegate's to tell";

        // With the password the service takes, the next run sends what waited.
        reader->clearFault(subscriptions);
        // The accepted password is restored so this case's last sync and the next case start
        // signed in.
        reader->setCredentials(Email, FakeGoogleReader::DefaultPassword);
        ASSERT_TRUE(synchronize()) << c.name << ": " << events.join(", ").toStdString();
        // The stored edit is sent by this sync and removed from disk.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->edits().size() > editsBefore; }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return storedEdits() == 0u; }, 5000)) << c.name;
    }
}

// Several calls made with a sign-in the service no longer takes are refused: the first refusal
// signs in again and the others wait for its result, whether they arrive while it runs or after
// it (sent with the old sign-in, they say nothing of the new one). Only a refused sign-in, or a
// refusal of the new one, says the password is no good, and says it once.
TEST_F(GRAccountSyncTest, RefusalsWaitForTheSignInAgainUnderWay)
{
    const QByteArray signIn = "/accounts/ClientLogin";
    const QByteArray token = "/reader/api/0/token";
    const QByteArray subscriptions = "/reader/api/0/subscription/list";
    const QStringList synced{"login", "succeeded:12", "succeeded:4", "succeeded:2", "succeeded:3", "succeeded:5"};
    // Four calls sent together with the old sign-in, so several refusals arrive while one sign-in
    // runs.
    const auto tokenAndLists = [this] {
        account->requestToken();
        account->requestSubscriptionList();
        account->requestTagList();
        account->requestFriendList();
    };
    const auto tokenAndSubscriptions = [this] {
        account->requestToken();
        account->requestSubscriptionList();
    };
    // The network activity count, used to tell how many calls are in flight.
    const auto running = [] { return sys::NetworkActivityIndicator::sharedInstance()->activityCount(); };
    struct Case {
        const char *name;
        std::function<void()> refuse; // beyond the old sign-in
        std::function<void()> send;   // with the old sign-in
        // Its replies wait until this many calls on it have come in and nothing else runs.
        QByteArray held;
        int heldCalls;
        QStringList events;
    };
    // Worked through: refusals while the sign-in runs or after it give one sign-in and a full
    // chain. A changed password reports 403 once. A list refused after the new sign-in reports 401
    // once.
    const Case cases[] = {
        {"refused together while the sign-in runs", [] {}, tokenAndLists, signIn, 1, synced},
        {"the old token refused after the new sign-in", [] {}, tokenAndSubscriptions, token, 2, synced},
        {"the password changed", [this] { reader->setCredentials(Email, "changed elsewhere"); }, tokenAndLists,
         signIn, 1, {"loginFailed:403", "failed:1:http:403"}},
        {"the new sign-in refused too, beside an old refusal",
         [&] { reader->setFault(subscriptions, FakeReply::status(401, "Unauthorized")); }, tokenAndLists,
         subscriptions, 2, {"login", "succeeded:12", "loginFailed:401", "failed:1:http:401"}},
    };
    seedService();
    for (const Case &c : cases) {
        ASSERT_TRUE(synchronize()) << c.name;
        reader->revokeSessions();
        c.refuse();
        // Replies on the held path wait, so the refusals can be made to overlap the sign-in.
        reader->holdReplies(c.held);
        reader->server().clearRequests();
        events.clear();
        chain = true;
        const int before = running();
        c.send();
        // Waits until heldCalls requests on that path have arrived and exactly those are in
        // flight. Releasing before the assert keeps a timeout from leaving replies held.
        const bool held = QTest::qWaitFor([&] {
            return reader->requestCount(c.held) == c.heldCalls && running() == before + c.heldCalls;
        }, 10000);
        reader->releaseReplies(c.held);
        ASSERT_TRUE(held) << c.name << ": " << events.join(", ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= c.events.size() && running() == before; }, 10000))
            << c.name << ": " << events.join(", ").toStdString();
        ASSERT_TRUE(waitForIdle()) << c.name;
        chain = false;
        EXPECT_EQ(events, c.events) << c.name;
        // One sign-in per case, however many calls were refused.
        EXPECT_EQ(reader->requestCount(signIn), 1) << c.name;
        EXPECT_TRUE(alertTitles.isEmpty()) << c.name;

        reader->clearFault(subscriptions);
        reader->setCredentials(Email, FakeGoogleReader::DefaultPassword);
    }
}

// Two subscription lists (or two friend lists) at once, the second begun while the first is
// under way: each deletes only what its own reply left out.
TEST_F(GRAccountSyncTest, OverlappingListsOfOneKindKeepTheirOwnSnapshot)
{
    seedService();
    ASSERT_TRUE(synchronize());
    const QString feedASortid = tag(kFeedA)->sortid();
    GRTag *ada = tag(kAda);
    // The merge is built on the account and driven through its parser delegate interface, with no
    // network.
    GRListMerge merge(*account);
    GRParserDelegate &delegate = merge;
    const auto parserFor = [](int kind) {
        auto parser = std::make_shared<GRXMLObjectParser>();
        // The identity's status tells the merge which kind of list a parser reads.
        parser->setIdentity(QVariantMap{{"status", kind}});
        return parser;
    };
    const QVariantMap feedA{{"id", kFeedA}, {"title", "Example & Notes"},
                            {"categories", QVariantList{QVariantMap{{"id", reader->labelId("Tech")}},
                                                        QVariantMap{{"id", reader->labelId("Daily")}}}}};
    const QVariantMap feedB{{"id", kFeedB}, {"title", "Loose Feed"}};
    const QVariantMap adaObject{{"stream", kAda}, {"displayName", "Ada Lovelace"}, {"types", QVariantList{"0", "1"}}};

    const auto first = parserFor(GRAccount::SubscriptionList);
    const auto second = parserFor(GRAccount::SubscriptionList);
    // Worked through: the first parser sees A; the second begins; the first sees B and ends. Its
    // own snapshot holds A and B, so it deletes nothing. If the second's start had reset a shared
    // snapshot, feed A would be deleted and remade with a new sortid.
    delegate.parserDidBeginParsing(first.get());
    delegate.parserDidParsedItem(first.get(), feedA);
    delegate.parserDidBeginParsing(second.get());
    delegate.parserDidParsedItem(first.get(), feedB);
    delegate.parserDidEndParsing(first.get(), {});
    delegate.parserDidParsedItem(second.get(), feedA);
    delegate.parserDidParsedItem(second.get(), feedB);
    delegate.parserDidEndParsing(second.get(), {});
    EXPECT_EQ(countTagsWithId(kFeedA), 1);
    EXPECT_EQ(tag(kFeedA)->sortid(), feedASortid) << "the feed was never deleted and made again";
    EXPECT_EQ(parentIds(kFeedA), QStringList({reader->labelId("Daily"), reader->labelId("Tech")}));

    const auto firstPeople = parserFor(GRAccount::FriendList);
    const auto secondPeople = parserFor(GRAccount::FriendList);
    // The same interleaving for the friend list: Ada must stay one followed record, the same
    // object as before.
    delegate.parserDidBeginParsing(firstPeople.get());
    delegate.parserDidParsedItem(firstPeople.get(), adaObject);
    delegate.parserDidBeginParsing(secondPeople.get());
    delegate.parserDidEndParsing(firstPeople.get(), {});
    delegate.parserDidParsedItem(secondPeople.get(), adaObject);
    delegate.parserDidEndParsing(secondPeople.get(), {});
    EXPECT_EQ(countTagsWithId(kAda), 1) << "one record for Ada";
    EXPECT_EQ(account->friends(), QSet<GRTag *>({ada}));
}

} // namespace
