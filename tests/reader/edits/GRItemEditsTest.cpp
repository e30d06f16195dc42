/*
 * Checks GRAccount's item edits on both sides: tag unread counts and item flags change as soon as
 * an edit is made, and the fake Reader service receives the matching edit-tag or item/edit calls
 * in order. The fixture builds on AccountSyncTest, adds feed A in Tech and the label Saved,
 * synchronises, then pins the counted tags at 5 so each expectation is a move from a known number.
 * makeItem creates the item a test acts on, counts and countsOf turn the tags into comparable
 * maps, and receivedStateEdits waits for the account's queue to drain before listing what the
 * service got.
 */
#include "reader/AccountSyncTest.h"

#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagChangeInfo.h"

#include <QTest>

#include <functional>

using testsupport::FakeReply;

namespace {

const QString FeedId = QStringLiteral("feed/http://a.example.com/rss");
const QString ItemId = QStringLiteral("tag:google.com,2005:reader/item/00000000000000a1");
const QString EditTag = QStringLiteral("/reader/api/0/edit-tag");
const QString StatePrefix = QStringLiteral("user/-/state/com.google/");

// A synchronised account with feed A in folder "Tech", a label "Saved" and one unread item of A
// that carries "Saved", the starred state and the reading list. Every counted tag starts at 5.
class GRItemEditsTest : public AccountSyncTest {
protected:
    void SetUp() override
    {
        AccountSyncTest::SetUp();
        reader->addSubscription(FeedId, "A", {"Tech"});
        reader->addTag(reader->labelId("Saved"));
        ASSERT_TRUE(synchronize());
        feed = tag(FeedId);
        folder = tag(reader->labelId("Tech"));
        saved = tag(reader->labelId("Saved"));
        allItems = account->stateAllItems();
        starred = account->stateStarred();
        // Every later line dereferences these five tags, so a missing one stops the test here.
        ASSERT_TRUE(feed && folder && saved && allItems && starred);
        for (GRTag *counted : {feed, folder, saved, allItems, starred})
            counted->setUnreadCount(5);
        // unreadItemsCount is a separate count from unreadCount and is pinned as well.
        feed->setUnreadItemsCount(5);
    }

    GRItem *makeItem(const QString &sourceStreamId, const QStringList &states = {})
    {
        // Every item carries Saved, starred and the reading list; extra states are appended, so
        // makeItem(FeedId, {"read"}) gives an item that is already read.
        QVariantList categories{reader->labelId("Saved"), reader->stateId("starred"),
                                reader->stateId("reading-list")};
        for (const QString &state : states)
            categories.append(reader->stateId(state));
        // origin's streamId names the feed the item comes from, which can differ from feed A that
        // it is filed under, as the not-followed test uses.
        GRItem *item = GRItem::createWithDic({{"id", ItemId},
                                              {"title", "Title"},
                                              {"origin", QVariantMap{{"streamId", sourceStreamId}}},
                                              {"categories", categories}},
                                             feed);
        feed->addItemsObject(item);
        item->addParentTagsObject(feed);
        return item;
    }

    QMap<QString, qint64> counts() const
    {
        return {{"feed", feed->unreadCount()},
                {"folder", folder->unreadCount()},
                {"saved", saved->unreadCount()},
                {"allItems", allItems->unreadCount()},
                {"starred", starred->unreadCount()}};
    }

    static QMap<QString, qint64> countsOf(qint64 feed, qint64 folder, qint64 saved, qint64 allItems)
    {
        // The starred count is fixed at 5 because none of these edits moves it.
        return {{"feed", feed}, {"folder", folder}, {"saved", saved}, {"allItems", allItems}, {"starred", 5}};
    }

    // The state edits the service received, in order, as "a:<state>" or "r:<state>" of the item.
    QStringList receivedStateEdits(int expected)
    {
        // Waits until the service has at least expected edits and the account's queue is empty; on
        // timeout the failure is recorded and whatever arrived is still returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reader->edits().size() >= expected && account->operations().isEmpty(); }, 10000));
        QStringList lines;
        for (const QVariantMap &edit : reader->edits()) {
            EXPECT_EQ(edit.value("path").toString(), EditTag);
            EXPECT_EQ(edit.value("i").toString(), ItemId);
            EXPECT_EQ(edit.value("ac").toString(), "edit");
            // Each call carries either an add (a) or a remove (r); a with
            // user/-/state/com.google/read comes out as a:read.
            const QString field = edit.contains("a") ? "a" : "r";
            lines.append(field + ":" + edit.value(field).toString().remove(StatePrefix));
        }
        return lines;
    }

    GRTag *feed = nullptr;
    GRTag *folder = nullptr;
    GRTag *saved = nullptr;
    GRTag *allItems = nullptr;
    GRTag *starred = nullptr;
};

TEST_F(GRItemEditsTest, MarkingReadMovesTheCountsOfTheTagsThatFollowTheItemFromTheTagBeingRead)
{
    struct Case {
        const char *reading;
        QMap<QString, qint64> expected;
    };
    const QList<Case> cases{
        {"feed", countsOf(4, 4, 5, 4)},     // its own feed: the labels stay
        {"folder", countsOf(4, 4, 4, 4)},   // a folder: the labels follow too
        {"allItems", countsOf(4, 4, 4, 4)}, // the reading list: likewise
        {"starred", countsOf(4, 4, 4, 4)},  // an insusceptible tag: likewise, itself unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reading);
        // Counts, items and the unread-items count are reset each round, since one case's mark
        // would lower the next case's start.
        for (GRTag *counted : {feed, folder, saved, allItems, starred})
            counted->setUnreadCount(5);
        for (GRItem *old : feed->items())
            feed->removeItemsObject(old);
        GRItem *item = makeItem(FeedId);
        feed->setUnreadItemsCount(5);
        const QMap<QString, GRTag *> reading{
            {"feed", feed}, {"folder", folder}, {"allItems", allItems}, {"starred", starred}};

        // Worked: reading from the feed lowers feed, folder and reading list to 4 but leaves Saved
        // at 5; reading from a folder, the reading list or starred lowers Saved too.
        account->markItemAsRead(item, reading.value(c.reading));

        EXPECT_TRUE(item->read());
        EXPECT_EQ(counts(), c.expected);
        EXPECT_EQ(feed->unreadItemsCount(), 4);
    }
}

TEST_F(GRItemEditsTest, AnItemOfAFeedNotFollowedMovesOnlyItsSusceptibleCategories)
{
    GRItem *item = makeItem("feed/http://not-followed.example.com/rss");

    account->markItemAsRead(item, allItems);

    EXPECT_EQ(counts(), countsOf(5, 5, 4, 4)) << "the feed and its folder stay, the starred tag too";
}

TEST_F(GRItemEditsTest, MarkingReadAnItemAlreadyReadKeepsTheCountsAndStillTellsTheService)
{
    GRItem *item = makeItem(FeedId, {"read"});
    ASSERT_TRUE(item->read());

    // An item already read moves no count, yet the mark is still sent.
    account->markItemAsRead(item, feed);

    EXPECT_EQ(counts(), countsOf(5, 5, 5, 5));
    EXPECT_EQ(feed->unreadItemsCount(), 5);
    EXPECT_EQ(receivedStateEdits(1), QStringList{"a:read"});
}

TEST_F(GRItemEditsTest, AnEndedMarkAsReadLowersItsTagsCountOfQueuedMarksWhetherItSucceededOrNot)
{
    GRItem *item = makeItem(FeedId);
    // Worked: 2 falls to 1 after a sent mark, to 0 after a refused one, and stays at 0 instead of
    // going negative.
    feed->setOperationCount(2); // raised by the item list, one per mark
    struct Step {
        const char *name;
        bool refused;
        int expected;
    };
    for (const Step &step : {Step{"sent", false, 1}, Step{"refused", true, 0}, Step{"at zero", false, 0}}) {
        SCOPED_TRACE(step.name);
        if (step.refused)
            reader->setFault("/reader/api/0/edit-tag", FakeReply::status(500, "Busy"));
        else
            reader->clearFault("/reader/api/0/edit-tag");
        account->markItemAsRead(item, feed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return account->operations().isEmpty(); }, 10000));
        EXPECT_EQ(feed->operationCount(), step.expected);
    }
}

TEST_F(GRItemEditsTest, KeepingUnreadAnItemNotFreshOnlyAddsTheKeptUnreadState)
{
    GRItem *item = makeItem(FeedId, {"read"});

    // Without fresh, keep-unread only flags the item: it stays read and no count moves.
    account->markItemAsKeepUnread(item, feed);

    EXPECT_TRUE(item->keptUnread());
    EXPECT_TRUE(item->read());
    EXPECT_EQ(counts(), countsOf(5, 5, 5, 5));
    EXPECT_EQ(receivedStateEdits(1), QStringList{"a:kept-unread"});
}

TEST_F(GRItemEditsTest, KeepingUnreadAFreshItemMarksItUnreadWithCountsAndUndoingItMarksItReadAgain)
{
    GRItem *item = makeItem(FeedId, {"read", "fresh"});

    // With fresh, the item also becomes unread: feed, folder and reading list rise to 6 while
    // Saved stays at 5.
    account->markItemAsKeepUnread(item, feed);
    EXPECT_FALSE(item->read());
    EXPECT_TRUE(item->keptUnread());
    EXPECT_EQ(counts(), countsOf(6, 6, 5, 6));
    EXPECT_EQ(receivedStateEdits(2), (QStringList{"r:read", "a:kept-unread"}))
        << "kept unread only once the service has it unread";

    // Undoing reverses both: counts return to 5 and the service gets a:read then r:kept-unread,
    // which mid(2) picks out after the first two edits.
    account->markItemAsUnkeepUnread(item, feed);
    EXPECT_TRUE(item->read());
    EXPECT_FALSE(item->keptUnread());
    EXPECT_EQ(counts(), countsOf(5, 5, 5, 5));
    EXPECT_EQ(receivedStateEdits(4).mid(2), (QStringList{"a:read", "r:kept-unread"}));
}

TEST_F(GRItemEditsTest, UndoingKeepUnreadOfAnItemNotFreshStillMarksItRead)
{
    GRItem *item = makeItem(FeedId, {"kept-unread"});

    // Undoing from the folder marks the item read and lowers feed, folder, Saved and the reading
    // list to 4, yet the only call sent removes kept-unread.
    account->markItemAsUnkeepUnread(item, folder);

    EXPECT_TRUE(item->read());
    EXPECT_FALSE(item->keptUnread());
    EXPECT_EQ(counts(), countsOf(4, 4, 4, 4));
    EXPECT_EQ(receivedStateEdits(1), QStringList{"r:kept-unread"});
}

TEST_F(GRItemEditsTest, FlagEditsChangeTheItemAtOnceAndReachTheServiceInOrder)
{
    GRItem *item = makeItem(FeedId);
    struct Step {
        void (GRAccount::*edit)(GRItem *);
        bool (GRItem::*flag)() const;
        bool expected;
    };
    const QList<Step> steps{
        {&GRAccount::markItemAsLike, &GRItem::liked, true},
        {&GRAccount::markItemAsShared, &GRItem::shared, true},
        {&GRAccount::markItemAsUnstarred, &GRItem::starred, false},
        {&GRAccount::markItemAsUnlike, &GRItem::liked, false},
        {&GRAccount::markItemAsUnShared, &GRItem::shared, false},
        {&GRAccount::markItemAsStarred, &GRItem::starred, true},
    };
    for (const Step &step : steps) {
        // std::invoke calls the member-function pointer on account, so each step applies its edit
        // and checks its flag before any reply.
        std::invoke(step.edit, account, item);
        EXPECT_EQ((item->*step.flag)(), step.expected) << "before any reply";
    }
    EXPECT_EQ(counts(), countsOf(5, 5, 5, 5));
    // Shared edits go out as the broadcast state, and the six calls keep the order the edits were
    // made in.
    EXPECT_EQ(receivedStateEdits(6), (QStringList{"a:like", "a:broadcast", "r:starred", "r:like",
                                                  "r:broadcast", "a:starred"}));
}

TEST_F(GRItemEditsTest, SharingWithANoteSendsTheItemsTextsAndChangesNothingLocally)
{
    // alternate, origin and summary give link, source title, source link and summary values to
    // send.
    GRItem *item = GRItem::createWithDic({{"id", ItemId},
                                          {"title", "Title"},
                                          {"alternate", QVariantList{QVariantMap{{"href", "http://a.example.com/1"}}}},
                                          {"origin", QVariantMap{{"streamId", FeedId},
                                                                 {"title", "A"},
                                                                 {"htmlUrl", "http://a.example.com/"}}},
                                          {"summary", QVariantMap{{"content", "Some text"}}}},
                                         feed);

    account->shareItem(item, "Worth reading");

    EXPECT_FALSE(item->shared());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->edits().isEmpty(); }, 10000));
    const QVariantMap edit = reader->edits().first();
    EXPECT_EQ(edit.value("path"), "/reader/api/0/item/edit");
    EXPECT_EQ(edit.value("title"), item->title());
    EXPECT_EQ(edit.value("url"), item->link());
    EXPECT_EQ(edit.value("srcTitle"), item->source_title());
    EXPECT_EQ(edit.value("srcUrl"), item->source_link());
    EXPECT_EQ(edit.value("snippet"), item->summary());
    EXPECT_EQ(edit.value("annotation"), "Worth reading");
    EXPECT_EQ(edit.value("share"), "true");
    EXPECT_EQ(edit.value("linkify"), "false");
}

TEST_F(GRItemEditsTest, MarkingATagReadTellsTheServiceOfEachKeptUnreadFlagItClears)
{
    GRItem *item = makeItem(FeedId, {"kept-unread"});

    // Marking the whole feed read clears the item's kept-unread flag, and that clearing is the one
    // call the service gets.
    feed->setAllItemsAsRead(true);

    EXPECT_TRUE(item->read());
    EXPECT_FALSE(item->keptUnread());
    EXPECT_EQ(feed->unreadCount(), 0);
    EXPECT_EQ(receivedStateEdits(1), QStringList{"r:kept-unread"});
}

} // namespace
