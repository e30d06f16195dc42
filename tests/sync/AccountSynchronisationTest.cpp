// A whole synchronisation against a realistic account: the lists in their order, then the items
// of every tag that needs them, and afterwards the store holds what the service holds.
#include "support/ReaderAccountSeed.h"
#include "SyncDriver.h"
#include "SyncedAccountTest.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"

#include <QUrl>

namespace {

using testsupport::FakeGoogleReader;

// Prefix of every stream contents request; the rest of the path is the percent-encoded stream id.
const QByteArray StreamPath = "/reader/api/0/stream/contents/";

// Joining with newlines lets EXPECT_EQ print both lists as text, so a mismatch shows exactly which
// ids differ.
std::string text(const QStringList &list)
{
    return list.join('\n').toStdString();
}

class AccountSynchronisationTest : public SyncedAccountTest {
protected:
    // The stream requests the service received, in order: {stream id, decoded query}.
    QList<QPair<QString, QMap<QString, QString>>> streamRequests() const
    {
        QList<QPair<QString, QMap<QString, QString>>> requests;
        const QList<testsupport::ReceivedRequest> received = reader->server().requests();
        // Skips the first requestsBefore requests, so a later refresh is checked only against its
        // own calls.
        for (const testsupport::ReceivedRequest &request : received.mid(requestsBefore)) {
            // For example, a path made of the prefix followed by "feed%2F..." gives the stream id
            // "feed/...".
            if (request.path.startsWith(StreamPath))
                requests.append({QUrl::fromPercentEncoding(request.path.mid(StreamPath.size())),
                                 FakeGoogleReader::decodeForm(request.query)});
        }
        return requests;
    }

    // The recommended items are asked for under the stream of the user's language.
    GRTag *tagForStream(const QString &streamId) const
    {
        // Any other stream id is looked up as a tag id, which gives null when no such tag exists.
        return streamId == GRItemStateIDs::current()->recommended ? account->stateRecommendedItems() : tag(streamId);
    }

    // Requests before this many belong to an earlier synchronisation.
    qsizetype requestsBefore = 0;

    // The tree of folders, feeds and people, and the counts, are the service's.
    void expectListsMatch(const ReaderAccountSeed &seed)
    {
        // The recommended feeds live in a folder of their own.
        QStringList folders{account->stateRecommendedSources()->id()};
        // Folder ids come from label names through the fake service. The expected list is sorted,
        // so the check holds only if the account's categories come out in the same sorted order.
        for (const QString &name : seed.folderNames())
            folders.append(reader->labelId(name));
        folders.sort();
        EXPECT_EQ(text(ids(account->categories())), text(folders));

        QStringList feeds, topLevel;
        for (const ReaderAccountSeed::Feed &feed : seed.feeds()) {
            SCOPED_TRACE(feed.id.toStdString());
            feeds.append(feed.id);
            GRTag *local = tag(feed.id);
            // ASSERT_NE returns from the whole helper, so the first missing feed stops every later
            // check.
            ASSERT_NE(local, nullptr);
            EXPECT_EQ(local->type(), GRTag::SubscriptionType);
            EXPECT_EQ(local->title(), feed.title);
            QStringList parents;
            for (const QString &folder : feed.folders)
                parents.append(reader->labelId(folder));
            parents.sort();
            EXPECT_EQ(text(ids(local->parents())), text(parents));
            // Feeds that sit in no folder are the ones expected at the top level of the
            // subscription tree.
            if (feed.folders.isEmpty())
                topLevel.append(feed.id);
        }
        feeds.sort();
        topLevel.sort();
        EXPECT_EQ(text(ids(account->subscriptions())), text(feeds));
        EXPECT_EQ(text(ids(account->rootSubscriptions())), text(topLevel));

        QStringList people = seed.followedPeople();
        people.sort();
        EXPECT_EQ(text(ids(account->statePeopleYouFollow()->children())), text(people));
        // The lists above compare ids only, so person 1's title is checked on its own.
        EXPECT_EQ(tag(ReaderAccountSeed::personStream(1))->title(), "Anonymous");
        QStringList recommended = seed.recommendations();
        recommended.sort();
        EXPECT_EQ(text(ids(account->stateRecommendedSources()->children())), text(recommended));

        for (GRTag *local : account->tags()) {
            // A tag that is missing from the seed's counts is expected to be zero, because value()
            // returns a default-constructed qint64.
            const qint64 expected = seed.unreadCounts().value(local->id());
            EXPECT_EQ(local->unreadCount(), expected) << local->id().toStdString();
        }
        EXPECT_TRUE(account->unreadCountSynced());
    }

    // Every tag holds exactly the page the service sent for its request, with each item's states.
    void expectItemsMatch(const ReaderAccountSeed &seed)
    {
        const QString read = reader->stateId("read");
        const QString starred = reader->stateId("starred");
        const QString keptUnread = reader->stateId("kept-unread");
        // For each stream that was asked for, the fake service rebuilds the page from the same
        // query, so the stored items can be compared with what it sent.
        for (const auto &[streamId, query] : streamRequests()) {
            SCOPED_TRACE(streamId.toStdString());
            GRTag *local = tagForStream(streamId);
            ASSERT_NE(local, nullptr);
            const QVariantMap page = reader->streamPage(streamId, query);
            QStringList expected;
            for (const QVariant &item : page.value("items").toList())
                expected.append(item.toMap().value("id").toString());
            QStringList stored;
            for (GRItem *item : local->items()) {
                stored.append(item->id());
                // Expected states come from the seed item's categories: read, starred and
                // kept-unread each follow whether its state id is present.
                const QStringList categories = seed.items().value(item->id()).value("categories").toStringList();
                EXPECT_EQ(item->read(), categories.contains(read)) << item->id().toStdString();
                EXPECT_EQ(item->starred(), categories.contains(starred)) << item->id().toStdString();
                EXPECT_EQ(item->keptUnread(), categories.contains(keptUnread)) << item->id().toStdString();
            }
            expected.sort();
            stored.sort();
            EXPECT_EQ(text(stored), text(expected));
            // A missing continuation converts to an empty string, so a last page must leave the
            // tag's continuation empty.
            EXPECT_EQ(local->continuation(), page.value("continuation").toString());
            // No tag that was downloaded may still be flagged for refresh.
            EXPECT_FALSE(local->needRefresh());
        }
    }
};

// Showing all items, or only the new ones (the service leaves out what is read).
class FirstSynchronisationTest : public AccountSynchronisationTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter sets showNewItems before the test body runs; TearDown puts back false so later
    // suites start from all items.
    void SetUp() override
    {
        AccountSynchronisationTest::SetUp();
        GRConfiguration::sharedInstance()->setShowNewItems(GetParam());
    }
    void TearDown() override
    {
        GRConfiguration::sharedInstance()->setShowNewItems(false);
        AccountSynchronisationTest::TearDown();
    }
};

// Names the two instances "AllItems" and "NewItems" from the bool parameter.
INSTANTIATE_TEST_SUITE_P(AllOrNewItems, FirstSynchronisationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &mode) { return mode.param ? "NewItems" : "AllItems"; });

TEST_P(FirstSynchronisationTest, BringsTheWholeAccountAndTheItemsOfEveryTagThatNeedsThem)
{
    const ReaderAccountSeed seed(*reader);
    // Guards that the seed is the large account that the page and continuation checks below rely
    // on.
    ASSERT_GT(seed.items().size(), 2500);
    SyncDriver driver(*account);
    ASSERT_TRUE(driver.refresh()) << driver.failures().join(", ").toStdString();

    QList<int> lists;
    // Token successes are dropped, so only the list kinds are compared, in the order they
    // succeeded.
    for (int kind : driver.succeeded()) {
        if (kind != GRAccount::Token)
            lists.append(kind);
    }
    EXPECT_EQ(lists, (QList<int>{GRAccount::Recommendations, GRAccount::SubscriptionList, GRAccount::TagList,
                                 GRAccount::FriendList, GRAccount::UnreadCounts}));
    EXPECT_EQ(account->userid(), reader->userId());
    expectListsMatch(seed);

    // Every tag of a new account needs its items; recommended feeds are never downloaded.
    QStringList downloaded;
    for (GRTag *handed : driver.handedTags()) {
        if (handed->type() != GRTag::RecommendedSourceType)
            downloaded.append(handed->id());
    }
    // Every tag is handed over, recommended sources included; only those sources are then left out
    // of the expected downloads.
    EXPECT_EQ(driver.handedTags().size(), account->tags().size());
    QStringList requested;
    for (const auto &request : streamRequests())
        requested.append(tagForStream(request.first) ? tagForStream(request.first)->id() : request.first);
    EXPECT_EQ(text(requested), text(downloaded)) << "one request per tag, in list order";
    QStringList titles;
    for (const QString &id : std::as_const(downloaded))
        titles.append(tag(id)->title());
    // The titles the driver announces must follow the same order as the downloads.
    EXPECT_EQ(text(driver.announcedTitles()), text(titles));
    for (const auto &[streamId, query] : streamRequests()) {
        // Only feed streams are checked: with new items shown, each feed request carries an xt
        // parameter, and without it none does.
        if (streamId.startsWith("feed/")) {
            EXPECT_EQ(query.contains("xt"), GetParam()) << streamId.toStdString();
        }
    }
    expectItemsMatch(seed);
    // The first and last feeds in the seed must both keep a continuation, showing that only their
    // first page was stored.
    for (const QString &feedId : {seed.feeds().first().id, seed.feeds().last().id})
        EXPECT_FALSE(tag(feedId)->continuation().isEmpty()) << "each feed has more items than a page";
}

TEST_F(AccountSynchronisationTest, ALaterRefreshFollowsWhatChangedOnTheServiceAndFetchesOnlyTheTagsThatNeedIt)
{
    ReaderAccountSeed seed(*reader);
    SyncDriver driver(*account);
    ASSERT_TRUE(driver.refresh()) << driver.failures().join(", ").toStdString();

    // Elsewhere the user moved a feed, left another, dropped an empty folder and a person, and
    // new items arrived in a third feed.
    seed.moveFeed(10, {"Music", "Tech"});
    seed.unsubscribe(12);
    seed.removeUnusedFolder("Later");
    seed.unfollow(seed.followedPeople().first());
    const QStringList newItems = seed.addNewItems(20, 3);
    // Counts the requests so far, so streamRequests and expectItemsMatch see only the second
    // refresh.
    requestsBefore = reader->server().requests().size();
    ASSERT_TRUE(driver.refresh()) << driver.failures().join(", ").toStdString();

    expectListsMatch(seed);
    // The feed that was left on the service must be gone from the store after the refresh.
    EXPECT_EQ(tag(seed.feedId(12)), nullptr);
    QStringList requested;
    for (const auto &request : streamRequests())
        requested.append(request.first);
    // The streams these changes touch must be fetched again: feed 20, the Sports label and the
    // reading list.
    for (const QString &changed : {seed.feedId(20), reader->labelId("Sports"), reader->stateId("reading-list")})
        EXPECT_TRUE(requested.contains(changed)) << changed.toStdString();
    EXPECT_FALSE(requested.contains(seed.feedId(21))) << "nothing changed there";
    expectItemsMatch(seed);
    // Each newly added item must actually be stored in feed 20, not just counted.
    for (const QString &id : newItems)
        EXPECT_NE(tag(seed.feedId(20))->getItemById(id), nullptr);
}

} // namespace
