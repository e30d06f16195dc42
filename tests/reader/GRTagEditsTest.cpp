/*
 * Tests GRAccount folder edits against the fake reader service of AccountSyncTest. Each edit
 * changes unread counts, children and item labels locally at once. It also queues a subscription
 * edit that the account sends to the service in order. receivedEdits waits until the edits arrive
 * and the account's operation queue is empty. It then flattens each edit to "<s> a=... r=...
 * t=..." so the expected sequence is written as a list of strings.
 */
#include "AccountSyncTest.h"

#include "reader/GRAccount.h"
#include "reader/GRItem.h"
#include "reader/GRTag.h"

#include <QTest>

namespace {

const QString FeedA = QStringLiteral("feed/http://a.example.com/rss");
const QString FeedB = QStringLiteral("feed/http://b.example.com/rss");
const QString FeedC = QStringLiteral("feed/http://c.example.com/rss");
const QString SubscriptionEdit = QStringLiteral("/reader/api/0/subscription/edit");

// A synchronised account: A and B in folder "Tech", C in no folder.
class GRTagEditsTest : public AccountSyncTest {
protected:
    // Any subscription or folder missing after the sync fails the setup, so each test may use all
    // four tags.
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
        ASSERT_TRUE(a && b && c && folder);
    }

    // The subscription edits the service received, in order, as "<s> <field>=<value>".
    QStringList receivedEdits(int expected)
    {
        // Waits up to 10 seconds for at least `expected` edits and an empty queue. Every edit must
        // target the subscription edit path with ac=edit.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reader->edits().size() >= expected && account->operations().isEmpty(); }, 10000));
        QStringList lines;
        for (const QVariantMap &edit : reader->edits()) {
            EXPECT_EQ(edit.value("path").toString(), SubscriptionEdit);
            EXPECT_EQ(edit.value("ac").toString(), "edit");
            QStringList line{edit.value("s").toString()};
            // The fields are appended in the fixed order a, r, t, and absent ones are skipped.
            for (const char *field : {"a", "r", "t"}) {
                if (edit.contains(field))
                    line.append(QString(field) + "=" + edit.value(field).toString());
            }
            lines.append(line.join(' '));
        }
        return lines;
    }

    GRTag *a = nullptr;
    GRTag *b = nullptr;
    GRTag *c = nullptr;
    GRTag *folder = nullptr;
};

// addFeed adds the feed's unread count to the folder's, capped at 1000: 7+3 gives 10, 990+30 gives
// 1020 and is capped to 1000, and 1000+1 stays 1000. The feed's items gain the folder id in their
// categories. Each of the four calls sends one "a=" edit.
TEST_F(GRTagEditsTest, AddingAFeedToAFolderAddsItsCountUpToTheCapAndLabelsItsItems)
{
    struct Case {
        qint64 folderCount, feedCount, expected;
    };
    for (const Case &cs : {Case{7, 3, 10}, Case{990, 30, 1000}, Case{1000, 1, 1000}}) {
        SCOPED_TRACE(cs.folderCount);
        // C is detached locally before each call so that addFeed sees it as a new child.
        folder->removeChildrenObject(c);
        folder->setUnreadCount(cs.folderCount);
        c->setUnreadCount(cs.feedCount);
        account->addFeed(c, folder);
        EXPECT_EQ(folder->unreadCount(), cs.expected);
    }
    GRItem *item = GRItem::createWithDic({{"id", "one"}}, c);
    c->addItemsObject(item);
    folder->removeChildrenObject(c);
    account->addFeed(c, folder);
    EXPECT_TRUE(item->categories().contains(folder->id()));
    EXPECT_TRUE(folder->children().contains(c));

    const QString add = FeedC + " a=" + folder->id();
    EXPECT_EQ(receivedEdits(4), (QStringList{add, add, add, add}));
}

// Adding a feed the folder already holds changes nothing and sends nothing. A type 6 feed joins
// the folder locally without an edit. The retitle is queued last, so any edit from the earlier
// calls would come before "t=Bee".
TEST_F(GRTagEditsTest, AddingAFeedAlreadyInTheFolderOrARecommendedFeedSendsNothing)
{
    folder->setUnreadCount(7);
    account->addFeed(a, folder);
    EXPECT_EQ(folder->unreadCount(), 7) << "already a child";

    c->setType(6);
    account->addFeed(c, folder);
    EXPECT_TRUE(folder->children().contains(c)) << "a recommended feed is added locally";

    account->retitleFeed(b, "Bee"); // a marker: the queue sends in order
    EXPECT_EQ(b->title(), "Bee");
    EXPECT_EQ(receivedEdits(1), QStringList{FeedB + " t=Bee"});
}

// The count drops by the feed's count: 9-4 gives 5. A result below 1 recounts from the remaining
// child: 3-4 is below 1, so the count becomes b's 2. A folder at the cap of 1000 also recounts,
// giving b's 700. Each removal sends one "r=" edit.
TEST_F(GRTagEditsTest, RemovingAFeedFromAFolderSubtractsItsCountOrRecountsFromTheOtherChildren)
{
    struct Case {
        qint64 folderCount, aCount, bCount, expected;
    };
    // Subtracted; below 1 recounts; at the cap recounts from the children left.
    for (const Case &cs : {Case{9, 4, 5, 5}, Case{3, 4, 2, 2}, Case{1000, 400, 700, 700}}) {
        SCOPED_TRACE(cs.folderCount);
        // A is put back into the folder before each case, because the previous one removed it.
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

// With B detached first, A is the folder's only child. Removing A collapses the folder, drops its
// items, strips the folder label from them and leaves the count at 0.
TEST_F(GRTagEditsTest, RemovingTheLastFeedCollapsesTheFolderAndTakesItsItemsAndLabel)
{
    GRItem *item = GRItem::createWithDic({{"id", "one"},
                                          {"origin", QVariantMap{{"streamId", FeedA}}},
                                          {"categories", QVariantList{folder->id()}}},
                                         a);
    a->addItemsObject(item);
    folder->addItemsObject(item);
    folder->removeChildrenObject(b);
    folder->setIsExpand(true);

    account->removeFeed(a, folder);

    EXPECT_FALSE(folder->isExpand());
    EXPECT_FALSE(folder->items().contains(item));
    EXPECT_FALSE(item->categories().contains(folder->id()));
    EXPECT_EQ(folder->unreadCount(), 0);
}

} // namespace
