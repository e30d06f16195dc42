/*
 * Tests how account edits to folders and feeds change local GRTag state at once and queue calls
 * that reach a fake reader service in order. These edits are adding to and removing from folders,
 * making and renaming folders, marking read, unsubscribing and removing folders. SetUp syncs three
 * subscriptions and looks up their tags: A and B in "Tech", C in no folder. The helpers wait until
 * the service has recorded enough edits and the account's operation queue has drained. They then
 * render each edit as a string, so a test compares the whole ordered list at once.
 */
#include "reader/AccountSyncTest.h"

#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

const QString FeedA = QStringLiteral("feed/http://a.example.com/rss");
const QString FeedB = QStringLiteral("feed/http://b.example.com/rss");
const QString FeedC = QStringLiteral("feed/http://c.example.com/rss");
const QString SubscriptionEdit = QStringLiteral("/reader/api/0/subscription/edit");

// A synchronised account: A and B in folder "Tech", C in no folder.
class GRTagEditsTest : public AccountSyncTest {
protected:
    void SetUp() override
    {
        AccountSyncTest::SetUp();
        reader->addSubscription(FeedA, "A", {"Tech"});
        reader->addSubscription(FeedB, "B", {"Tech"});
        reader->addSubscription(FeedC, "C");
        ASSERT_TRUE(synchronize());
        a = tag(FeedA);
        b = tag(FeedB);
        c = tag(FeedC);
        folder = tag(reader->labelId("Tech"));
        // All four lookups must succeed, because every test dereferences these pointers.
        ASSERT_TRUE(a && b && c && folder);
    }

    // The subscription edits the service received, in order, as "<s> <field>=<value>".
    QStringList receivedEdits(int expected)
    {
        // Waiting for an empty operation queue as well as the count means no edit still queued can
        // arrive after the list is read. EXPECT is used because the helper returns a value.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reader->edits().size() >= expected && account->operations().isEmpty(); }, 10000));
        QStringList lines;
        for (const QVariantMap &edit : reader->edits()) {
            EXPECT_EQ(edit.value("path").toString(), SubscriptionEdit);
            EXPECT_EQ(edit.value("ac").toString(), "edit");
            QStringList line{edit.value("s").toString()};
            // Fields are appended in the fixed order a, r, t, so one edit always renders the same
            // way.
            for (const char *field : {"a", "r", "t"}) {
                if (edit.contains(field))
                    line.append(QString(field) + "=" + edit.value(field).toString());
            }
            lines.append(line.join(' '));
        }
        return lines;
    }

    // Every edit the service received, in order, as "<path> <stream>".
    QStringList receivedCalls(int expected)
    {
        // Same wait as receivedEdits. This helper does not require subscription/edit, so it suits
        // rename-tag, mark-all-as-read and disable-tag calls.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reader->edits().size() >= expected && account->operations().isEmpty(); }, 10000));
        QStringList calls;
        for (const QVariantMap &edit : reader->edits())
            calls.append(edit.value("path").toString() + " " + edit.value("s").toString());
        return calls;
    }

    GRTag *a = nullptr;
    GRTag *b = nullptr;
    GRTag *c = nullptr;
    GRTag *folder = nullptr;
};

TEST_F(GRTagEditsTest, AddingAFeedToAFolderAddsItsCountUpToTheCapAndLabelsItsItems)
{
    struct Case {
        qint64 folderCount, feedCount, expected;
    };
    // Unread counts add up to a cap of 1000: 7 + 3 = 10, 990 + 30 = 1020 is held at 1000, and 1000
    // + 1 stays 1000. C is removed locally first each time, so every addFeed sends again. With the
    // one below, that makes four edits.
    for (const Case &cs : {Case{7, 3, 10}, Case{990, 30, 1000}, Case{1000, 1, 1000}}) {
        SCOPED_TRACE(cs.folderCount);
        folder->removeChildrenObject(c);
        folder->setUnreadCount(cs.folderCount);
        c->setUnreadCount(cs.feedCount);
        account->addFeed(c, folder);
        EXPECT_EQ(folder->unreadCount(), cs.expected);
    }
    // An item already in C gains the folder's id in its categories when C joins the folder.
    GRItem *item = GRItem::createWithDic({{"id", "one"}}, c);
    c->addItemsObject(item);
    folder->removeChildrenObject(c);
    account->addFeed(c, folder);
    EXPECT_TRUE(item->categories().contains(folder->id()));
    EXPECT_TRUE(folder->children().contains(c));

    const QString add = FeedC + " a=" + folder->id();
    EXPECT_EQ(receivedEdits(4), (QStringList{add, add, add, add}));
}

TEST_F(GRTagEditsTest, AddingAFeedAlreadyInTheFolderOrARecommendedFeedSendsNothing)
{
    folder->setUnreadCount(7);
    // A is already a child, so the count stays 7 and no edit is queued.
    account->addFeed(a, folder);
    EXPECT_EQ(folder->unreadCount(), 7) << "already a child";

    // A feed of type 6 joins the folder locally, but no call goes out for it.
    c->setType(6);
    account->addFeed(c, folder);
    EXPECT_TRUE(folder->children().contains(c)) << "a recommended feed is added locally";

    // The queue sends in order, so if the title edit is the only edit received, neither addFeed
    // sent anything.
    account->retitleFeed(b, "Bee"); // a marker: the queue sends in order
    EXPECT_EQ(b->title(), "Bee");
    EXPECT_EQ(receivedEdits(1), QStringList{FeedB + " t=Bee"});
}

TEST_F(GRTagEditsTest, RemovingAFeedFromAFolderSubtractsItsCountOrRecountsFromTheOtherChildren)
{
    // Trace: 9 - 4 = 5. 3 - 4 would fall below 1, so the folder recounts from B alone, which gives
    // 2. At the cap, 1000 - 400 = 600 would be wrong, so the folder recounts from B, which gives
    // 700.
    struct Case {
        qint64 folderCount, aCount, bCount, expected;
    };
    // Subtracted; below 1 recounts; at the cap recounts from the children left.
    for (const Case &cs : {Case{9, 4, 5, 5}, Case{3, 4, 2, 2}, Case{1000, 400, 700, 700}}) {
        SCOPED_TRACE(cs.folderCount);
        // A is put back locally each round, so every removeFeed sends its own remove edit, three
        // in all.
        folder->addChildrenObject(a);
        folder->setUnreadCount(cs.folderCount);
        a->setUnreadCount(cs.aCount);
        b->setUnreadCount(cs.bCount);
        account->removeFeed(a, folder);
        EXPECT_EQ(folder->unreadCount(), cs.expected);
        EXPECT_FALSE(folder->children().contains(a));
    }
    const QString remove = FeedA + " r=" + folder->id();
    EXPECT_EQ(receivedEdits(3), (QStringList{remove, remove, remove}));
}

TEST_F(GRTagEditsTest, RemovingTheLastFeedCollapsesTheFolderAndTakesItsItemsAndLabel)
{
    GRItem *item = GRItem::createWithDic({{"id", "one"},
                                          {"origin", QVariantMap{{"streamId", FeedA}}},
                                          {"categories", QVariantList{folder->id()}}},
                                         a);
    a->addItemsObject(item);
    folder->addItemsObject(item);
    // B is taken out only locally, which leaves A as the folder's last child.
    folder->removeChildrenObject(b);
    folder->setIsExpand(true);

    // The folder now has no children, so it is collapsed. It loses the item and drops its label
    // from the item's categories, and its count goes to 0.
    account->removeFeed(a, folder);

    EXPECT_FALSE(folder->isExpand());
    EXPECT_FALSE(folder->items().contains(item));
    EXPECT_FALSE(item->categories().contains(folder->id()));
    EXPECT_EQ(folder->unreadCount(), 0);
}

TEST_F(GRTagEditsTest, ANewFolderIsMadeOnceByItsLabelIdAndGetsTheFeed)
{
    // A title that maps to an existing label id returns that folder and does not add the feed.
    // Only the later new folder sends an edit.
    GRTag *existing = account->addFeedToNewFolder(c, "Tech");
    EXPECT_EQ(existing, folder);
    EXPECT_FALSE(folder->children().contains(c)) << "an existing folder does not take the feed";

    GRTag *made = account->addFeedToNewFolder(c, "News");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id(), reader->labelId("News"));
    EXPECT_EQ(made->title(), "News");
    EXPECT_EQ(made->type(), GRTag::LabelType);
    EXPECT_EQ(account->getTagById(made->id()), made);
    EXPECT_TRUE(made->children().contains(c));
    EXPECT_EQ(receivedEdits(1), QStringList{FeedC + " a=" + made->id()});
}

TEST_F(GRTagEditsTest, ARenamedFolderHasItsNewIdAtOnceAndTheOldIdFindsItUntilTheServiceHasIt)
{
    const QString oldId = folder->id();

    // The rename applies locally at once: new title, new id, and lookup by the new id. The old id
    // keeps finding the folder until the rename-tag reply arrives.
    account->retitleFolder(folder, "Gadgets");

    EXPECT_EQ(folder->title(), "Gadgets");
    EXPECT_EQ(folder->id(), reader->labelId("Gadgets"));
    EXPECT_EQ(account->getTagById(reader->labelId("Gadgets")), folder);
    EXPECT_EQ(account->getTagById(oldId), folder);
    // The call names the folder by its old id in "s" and carries the new id in "dest".
    ASSERT_EQ(receivedCalls(1), QStringList{"/reader/api/0/rename-tag " + oldId});
    EXPECT_EQ(reader->edits().first().value("dest"), reader->labelId("Gadgets"));
    EXPECT_EQ(folder->id(), reader->labelId("Gadgets")) << "the reply keeps the new id";
    EXPECT_EQ(account->getTagById(oldId), nullptr);
    // Once the old id is released, asking for "Tech" again makes a separate folder that reuses the
    // old id.
    GRTag *again = account->addFeedToNewFolder(c, "Tech");
    EXPECT_NE(again, folder) << "the old name is free for a new folder";
    EXPECT_EQ(again->id(), oldId);
    EXPECT_TRUE(again->children().contains(c));
    // The add edit above must finish first, so the fault set next hits only the second rename.
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->operations().isEmpty(); }, 10000));

    // Refused: the local rename stays and the edit is kept for the next token.
    reader->setFault("/reader/api/0/rename-tag", FakeReply::status(500, "Busy"));
    account->retitleFolder(folder, "Devices");
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->operations().isEmpty(); }, 10000));
    EXPECT_EQ(folder->title(), "Devices");
    EXPECT_EQ(folder->id(), reader->labelId("Devices"));
    // The refused rename is stored as one RetryOperation object.
    EXPECT_EQ(GRCoreData::countForObjectsInContext(account->context(), "RetryOperation"), 1);
}

TEST_F(GRTagEditsTest, MarkingOneFeedReadReadsItsItemsLowersTheCountsAboveItAndSendsOneCall)
{
    GRItem *item = GRItem::createWithDic({{"id", "one"}, {"origin", QVariantMap{{"streamId", FeedA}}}}, a);
    a->addItemsObject(item);
    a->setUnreadCount(3);
    folder->setUnreadCount(10);
    account->stateAllItems()->setUnreadCount(10);

    // The feed's 3 unread are taken off every count above it: the folder drops 10 to 7, and
    // all-items drops 10 to 7. Its items are marked read, and one mark-all-as-read call names the
    // feed.
    account->markAllAsRead(a);

    EXPECT_TRUE(item->read());
    EXPECT_EQ(a->unreadCount(), 0);
    EXPECT_EQ(folder->unreadCount(), 7);
    EXPECT_EQ(account->stateAllItems()->unreadCount(), 7);
    EXPECT_EQ(receivedCalls(1), QStringList{"/reader/api/0/mark-all-as-read " + FeedA});
}

TEST_F(GRTagEditsTest, UnsubscribingAndRemovingAFolderTakeTheTagsOutAtOnce)
{
    const QString folderId = folder->id();
    GRItem *item = GRItem::createWithDic({{"id", "one"}, {"origin", QVariantMap{{"streamId", FeedA}}}}, a);
    a->addItemsObject(item);
    folder->addItemsObject(item);

    // Unsubscribing removes A from lookup, from the folder's children and, with it, the folder's
    // items that came from A.
    account->unsubscribeFeed(a);
    EXPECT_EQ(account->getTagById(FeedA), nullptr);
    EXPECT_FALSE(folder->children().contains(a));
    EXPECT_TRUE(folder->items().isEmpty());

    // Removing a folder leaves its feeds subscribed and findable, with no parent.
    account->removeFolder(folder);
    EXPECT_EQ(account->getTagById(folderId), nullptr);
    EXPECT_TRUE(b->parents().isEmpty()) << "its feeds stay, in no folder";
    EXPECT_EQ(account->getTagById(FeedB), b);

    // Both calls go out in the order made. The unsubscribe uses subscription/edit with
    // ac=unsubscribe, and the folder uses disable-tag with ac=disable-tags.
    ASSERT_EQ(receivedCalls(2), (QStringList{SubscriptionEdit + " " + FeedA, "/reader/api/0/disable-tag " + folderId}));
    EXPECT_EQ(reader->edits().first().value("ac"), "unsubscribe");
    EXPECT_EQ(reader->edits().last().value("ac"), "disable-tags");
}

TEST_F(GRTagEditsTest, MarkingEverythingReadZeroesEveryCountAndForgetsTimestampsBeyondFourteenTags)
{
    // The first round keeps the three synced feeds. The second adds feeds 3 to 14 for 15 in all,
    // which crosses the limit at which latest timestamps are cleared.
    for (int tags : {3, 15}) {
        SCOPED_TRACE(tags);
        for (int n = 3; n < tags; ++n)
            reader->addSubscription(QStringLiteral("feed/http://%1.example.com/rss").arg(n), QString::number(n));
        ASSERT_TRUE(synchronize());
        const QList<GRTag *> unread = account->subscriptions().values();
        ASSERT_EQ(unread.size(), tags);
        for (GRTag *t : unread) {
            t->setUnreadCount(2);
            t->setLatestTimestamp("1288400000000000");
        }

        account->markAllAsRead(account->stateAllItems());

        for (GRTag *t : unread) {
            EXPECT_EQ(t->unreadCount(), 0) << t->id().toStdString();
            EXPECT_EQ(t->latestTimestamp().isEmpty(), tags > 14) << t->id().toStdString();
        }
    }
    // Each round sends one mark-all-as-read for the all-items stream, and the second call is the
    // one checked.
    EXPECT_EQ(receivedCalls(2).value(1), "/reader/api/0/mark-all-as-read " + account->stateAllItems()->id());
}

} // namespace
