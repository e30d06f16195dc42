/*
 * Tests GRGroup, a flat list of tag rows in which a folder row is followed by the rows of its
 * children. The fixture builds folders, feeds and child feeds through the account test base, then
 * fills the group in a chosen row order. The tests cover index lookups, parent resolution, where
 * new tags are inserted, how sort ordering strings are extended, and the expanded flag kept in the
 * configuration.
 */
#include "mainscreen/taglist/GRGroup.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/NotificationCenter.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/reader/ReaderAccountTest.h"

namespace {

class GRGroupTest : public ReaderAccountTest {
protected:
    // A folder is a label-type tag whose id is built from its title.
    GRTag *folder(const QString &title) { return makeTag(GRTag::LabelType, "user/-/label/" + title, title); }
    GRTag *feed(const QString &title)
    {
        // The counter is bumped before use, so the first feed gets number 1, and every later call
        // gets a new id even when it reuses a title.
        return makeTag(GRTag::SubscriptionType, QStringLiteral("feed/%1/%2").arg(++made).arg(title), title);
    }
    GRTag *childOf(GRTag *parent, const QString &title)
    {
        GRTag *child = feed(title);
        // Only the tag tree records the child; the group sees it only through the row order passed
        // to fill.
        parent->addChildrenObject(child);
        return child;
    }

    // The tests rely on the rows keeping the given order, so a child can be listed under a folder
    // that does not hold it.
    void fill(const QList<GRTag *> &tags) { group.insertRows(tags); }

    static QStringList titles(const QList<GRTag *> &tags)
    {
        QStringList list;
        for (const GRTag *tag : tags)
            list.append(tag->title());
        return list;
    }

    // Tests that run several cases reuse this group and empty it with removeAllElements first.
    GRGroup group;
    int made = 0;
};

TEST_F(GRGroupTest, NavigatesTheFlattenedTree)
{
    GRTag *tech = folder("Tech");
    GRTag *a = childOf(tech, "A");
    GRTag *b = childOf(tech, "B");
    GRTag *loose = feed("Loose");
    GRTag *stranger = childOf(folder("Elsewhere"), "Stranger"); // listed below a folder that lacks it
    // Rows: 0 Tech, 1 A, 2 B, 3 Loose, 4 Stranger.
    fill({tech, a, b, loose, stranger});

    // Negative indexes, one past the end and very large indexes all give null rather than reaching
    // outside the list.
    for (int index : {-1, 5, 1 << 30})
        EXPECT_EQ(group.tagForTagAtIndex(index), nullptr) << index;
    EXPECT_EQ(group.tagForTagAtIndex(2), b);

    // The next child of a folder row is the row right below it, as long as that row is one of its
    // children.
    EXPECT_EQ(group.nextChildForTagAtIndex(0), a);
    EXPECT_EQ(group.nextChildForTagAtIndex(2), nullptr) << "a root follows";
    EXPECT_EQ(group.nextChildForTagAtIndex(4), nullptr) << "the end of the list";

    // From Tech the next root skips A and B and lands on Loose at row 3; from row 3 null is
    // expected, although Stranger still follows in row 4.
    EXPECT_EQ(group.nextRootTagForTagAtIndex(0), loose);
    EXPECT_EQ(group.nextRootTagForTagAtIndex(3), nullptr);

    EXPECT_EQ(group.parentTagForTagAtIndex(0), tech) << "a root is its own parent row";
    EXPECT_EQ(group.parentTagForTagAtIndex(2), tech);
    EXPECT_EQ(group.parentTagForTagAtIndex(4), nullptr) << "the root above does not hold it";
    EXPECT_EQ(group.parentTagForTagAtIndex(5), nullptr);
}

TEST_F(GRGroupTest, FindsTagsOnlyAmongTheRowsDirectlyBelowAParent)
{
    GRTag *tech = folder("Tech");
    GRTag *news = folder("News");
    GRTag *a = childOf(tech, "A");
    GRTag *b = childOf(news, "B");
    news->addChildrenObject(a); // one feed in two folders
    GRTag *loose = feed("Loose");
    GRTag *absent = feed("Absent");
    // Rows: 0 Tech, 1 A, 2 News, 3 B, 4 A, 5 Loose; A shows twice because it belongs to both
    // folders.
    fill({tech, a, news, b, a, loose});

    EXPECT_EQ(group.indexOfElement(a, nullptr), 1) << "the first row of the tag";
    EXPECT_EQ(group.indexOfElement(a, news), 4) << "the row under the folder asked for";
    EXPECT_EQ(group.indexOfElement(b, tech), GRGroup::NotFound) << "it sits below a later folder";
    // Absent is not a listed row, so nothing can sit below it.
    EXPECT_EQ(group.indexOfElement(a, absent), GRGroup::NotFound);

    // Results come in row order, not in the order the tags were asked for. With no parent, each
    // tag gives only its first row: A gives 1 and not 4, Loose gives 5, and Absent gives nothing.
    EXPECT_EQ(group.indexesOfElements({loose, absent, a}, nullptr), (QList<int>{1, 5}));
    // Under News the rows are B at 3 and A at 4; A's row 1, under Tech, is not counted.
    EXPECT_EQ(group.indexesOfElements({a, b}, news), (QList<int>{3, 4}));
    EXPECT_EQ(group.indexesOfElements({a}, absent), QList<int>()) << "a parent not listed";
    EXPECT_EQ(group.indexesOfElements({loose}, tech), QList<int>()) << "a top-level row is under no folder";
    // Only root rows count: News at 2 and Loose at 5, while A is never a root row here.
    EXPECT_EQ(group.indexesOfRootElements({loose, a, news}), (QList<int>{2, 5}));
    // Every row of A, whatever its folder: 1 and 4.
    EXPECT_EQ(group.indexesOfAllElements({a}), (QList<int>{1, 4}));

    // Removing row 1 moves each later row up by one: News 1, B 2, A 3, Loose 4.
    group.removeElementsAtIndexes({1});
    EXPECT_EQ(group.indexOfElement(a, news), 3) << "rows keep their folders as others go";
    EXPECT_EQ(group.rowParentAtIndex(3), news);
    EXPECT_EQ(group.rowParentAtIndex(4), nullptr);
}

TEST_F(GRGroupTest, NewRootTagsGetTheirFinalIndexesInNameOrder)
{
    struct Case {
        QStringList existing;
        QStringList added;
        QList<int> indexes;
        QStringList result;
    };
    // The indexes are positions in the final list. Traced for case 3, with B and D present: A goes
    // to 0 ahead of B, C to 2 between B and D, and E to 4 at the end. Case 1 adds C, A, B out of
    // order, yet the indexes come out 0, 1, 2.
    const QList<Case> cases = {
        {{}, {"C", "A", "B"}, {0, 1, 2}, {"A", "B", "C"}},
        {{"B", "D"}, {"E", "F"}, {2, 3}, {"B", "D", "E", "F"}},
        {{"B", "D"}, {"A", "C", "E"}, {0, 2, 4}, {"A", "B", "C", "D", "E"}},
    };
    for (const Case &c : cases) {
        // The fixture's group is shared by the cases, so each case starts from an empty list.
        group.removeAllElements();
        QList<GRTag *> existing;
        for (const QString &title : c.existing)
            existing.append(feed(title));
        fill(existing);
        QList<GRTag *> added;
        for (const QString &title : c.added)
            added.append(feed(title));

        // With true the tags are placed by name; the returned indexes go straight to
        // insertElements.
        const QList<int> indexes = group.indexesForInsertionOfElements(added, nullptr, true);
        EXPECT_EQ(indexes, c.indexes) << c.added.join(',').toStdString();
        group.insertElements(added, indexes);
        EXPECT_EQ(titles(group.elements()), c.result);
    }
}

TEST_F(GRGroupTest, NewChildrenGoAmongTheirFolderRowsOnly)
{
    GRTag *tech = folder("Tech");
    GRTag *b = childOf(tech, "B");
    GRTag *d = childOf(tech, "D");
    GRTag *after = feed("Z after");
    // Rows: 0 Tech, 1 B, 2 D, 3 "Z after"; a new child of Tech may only land between 1 and 3,
    // never past the next root.
    fill({tech, b, d, after});

    struct Case {
        const char *title;
        int index;
    };
    // A goes before B at 1, C between B and D at 2, and E just past D, the folder's last row, at
    // 3.
    for (const Case &c : {Case{"A", 1}, Case{"C", 2}, Case{"E", 3}}) {
        QList<GRTag *> added = {feed(c.title)};
        EXPECT_EQ(group.indexesForInsertionOfElements(added, tech, true), QList<int>{c.index}) << c.title;
    }
    QList<GRTag *> added = {feed("C")};
    const QList<int> indexes = group.indexesForInsertionOfElements(added, tech, true);
    // Passing the folder makes the new row count as one of Tech's rows in later lookups.
    group.insertElements(added, indexes, tech);
    EXPECT_EQ(group.indexOfElement(added[0], tech), 2);
    EXPECT_EQ(group.indexesOfElements({b, d, added[0]}, tech), (QList<int>{1, 2, 3}));

    QList<GRTag *> orphans = {feed("Orphan")};
    // A parent that is not in the list gives no indexes at all.
    EXPECT_TRUE(group.indexesForInsertionOfElements(orphans, feed("Not listed"), true).isEmpty());
}

TEST_F(GRGroupTest, NewTagsFollowTheOrderingAndWriteTheSortIdsItLacks)
{
    GRConfiguration::sharedInstance()->setFeedSortType(0); // the user's own order
    GRTag *first = feed("First");
    GRTag *second = feed("Second");
    // An ordering is the sort ids joined end to end, so adding ids together builds one.
    account->setRootSubscriptionOrdering(first->sortid() + second->sortid());
    fill({first, second});

    // Listed in the ordering between the two: placed there, the ordering unchanged.
    GRTag *between = feed("Between");
    account->setRootSubscriptionOrdering(first->sortid() + between->sortid() + second->sortid());
    QList<GRTag *> added = {between};
    // With false the account's ordering decides; Between is already in it, so it lands at 1 and
    // nothing is written.
    EXPECT_EQ(group.indexesForInsertionOfElements(added, nullptr, false), QList<int>{1});
    EXPECT_EQ(account->rootSubscriptionOrdering(), first->sortid() + between->sortid() + second->sortid());
    group.insertElements(added, {1});

    // Not in the ordering: it sorts last and its sort id is appended.
    GRTag *newcomer = feed("A newcomer");
    added = {newcomer};
    // The rows are now First, Between, Second; the newcomer is missing from the ordering, so it
    // goes after them at 3.
    EXPECT_EQ(group.indexesForInsertionOfElements(added, nullptr, false), QList<int>{3});
    EXPECT_EQ(account->rootSubscriptionOrdering(),
              first->sortid() + between->sortid() + second->sortid() + newcomer->sortid());

    // By name, a tag missing from the ordering is written before its successor's sort id.
    group.removeAllElements();
    fill({first, second});
    account->setRootSubscriptionOrdering(first->sortid() + second->sortid());
    GRTag *g = feed("G");
    added = {g};
    // By name, G falls between First and Second, since F < G < S, so its id is written just before
    // Second's.
    EXPECT_EQ(group.indexesForInsertionOfElements(added, nullptr, true), QList<int>{1});
    EXPECT_EQ(account->rootSubscriptionOrdering(), first->sortid() + g->sortid() + second->sortid());

    // Below a folder, its own ordering takes the sort id.
    GRTag *tech = folder("Tech");
    GRTag *child = childOf(tech, "Child");
    tech->setSubscriptionOrdering({}); // a folder with no ordering yet
    group.removeAllElements();
    fill({tech});
    added = {child};
    // Tech is row 0, so its first child goes to 1, and the empty folder ordering becomes just the
    // child's sort id.
    EXPECT_EQ(group.indexesForInsertionOfElements(added, tech, true), QList<int>{1});
    EXPECT_EQ(tech->subscriptionOrdering(), child->sortid());
}

TEST_F(GRGroupTest, TheExpandedFlagLivesInTheAccountsSettingsAndIsWrittenOnlyWhenChanged)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // The group reads and writes its flag under this configuration key.
    group.setIsExpandKey("GroupExpandSubscriptions");
    configuration->setValue(true, "GroupExpandSubscriptions");
    ASSERT_TRUE(group.isExpand());

    int writes = 0;
    // Counts configuration change notices, to show whether setIsExpand wrote anything.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        GRConfigurationDidChangeNotification, nullptr, [&](const foundation::Notification &) { ++writes; });
    // Writing the value already stored sends no notice.
    group.setIsExpand(true);
    EXPECT_EQ(writes, 0);
    group.setIsExpand(false);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(group.isExpand());
    // The observer is removed before the counter captured by the lambda goes out of scope.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace
