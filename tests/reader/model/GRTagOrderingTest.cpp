#include "support/reader/ReaderAccountTest.h"

#include "reader/model/GRFeed.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"

#include <functional>

namespace {

using Comparator = std::function<int(const GRTag *, const GRTag *)>;

class GRTagOrderingTest : public ReaderAccountTest {
protected:
    GRTag *tag(qint64 type, const QString &title, const QString &sortid)
    {
        GRTag *made = makeTag(type, "user/-/label/" + title + sortid, title);
        made->setSortid(sortid);
        return made;
    }

    // Irreflexive, antisymmetric and transitive, with transitive ties: what a sort needs.
    static void expectStrictWeakOrdering(const QList<GRTag *> &tags, const Comparator &compare)
    {
        auto less = [&](const GRTag *a, const GRTag *b) { return compare(a, b) < 0; };
        auto tied = [&](const GRTag *a, const GRTag *b) { return !less(a, b) && !less(b, a); };
        for (GRTag *a : tags) {
            EXPECT_FALSE(less(a, a)) << a->title().toStdString();
            for (GRTag *b : tags) {
                EXPECT_EQ(compare(a, b), -compare(b, a)) << a->title().toStdString() << " / " << b->title().toStdString();
                for (GRTag *c : tags) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c)) << a->title().toStdString() << " < " << c->title().toStdString();
                    }
                    if (tied(a, b) && tied(b, c)) {
                        EXPECT_TRUE(tied(a, c));
                    }
                }
            }
        }
    }
};

TEST_F(GRTagOrderingTest, SortIdsAreFoundOnlyAtTheirOwnPlaceInTheOrdering)
{
    const QString ordering = "1000000110000002";
    struct Case {
        const char *sortid;
        qsizetype position;
    };
    const Case cases[] = {
        {"10000001", 0},
        {"10000002", 8},
        {"11000000", -1}, // straddles the two sort ids
        {"00000011", -1},
        {"10000003", -1},
        {"", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orderingPosition(ordering, c.sortid), c.position) << c.sortid;
}

TEST_F(GRTagOrderingTest, TagsFollowTheOrderingStringThenTitleThenId)
{
    GRTag *first = tag(GRTag::LabelType, "Zeta", "10000002");
    GRTag *second = tag(GRTag::LabelType, "Alpha", "10000001");
    GRTag *missing = tag(GRTag::LabelType, "beta", "10000009");
    GRTag *straddling = tag(GRTag::LabelType, "Beta", "00000011");
    GRTag *noSortid = tag(GRTag::LabelType, "Aardvark", "");
    const QString ordering = "1000000210000001";

    QList<GRTag *> tags{noSortid, missing, straddling, second, first};
    sortTagsByOrdering(tags, ordering);
    EXPECT_EQ(tags.mid(0, 3), (QList<GRTag *>{first, second, noSortid}));
    EXPECT_EQ(QSet<GRTag *>(tags.begin() + 3, tags.end()), (QSet<GRTag *>{missing, straddling}))
        << "'beta' and 'Beta' tie on the title; their ids decide";
    EXPECT_LT(compareTagsByOrdering(tags[3], tags[4], ordering), 0);

    expectStrictWeakOrdering({first, second, missing, straddling, noSortid},
                             [&](const GRTag *a, const GRTag *b) { return compareTagsByOrdering(a, b, ordering); });
}

TEST_F(GRTagOrderingTest, CustomerOrderPutsStatesThenFoldersThenSubscriptions)
{
    GRTag *state = tag(GRTag::StateType, "Starred", "10000001");
    GRTag *folder = tag(GRTag::LabelType, "Zeta", "10000002");
    GRTag *subscription = makeFeed("http://a.example/feed", "alpha");
    GRTag *person = tag(GRTag::FriendType, "Ada", "10000004");
    GRTag *home = tag(GRTag::HomeType, "Home", "10000005");
    GRTag *otherFolder = tag(GRTag::LabelType, "beta", "10000006");

    EXPECT_LT(folder->customerOrder(subscription), 0);
    EXPECT_GT(subscription->customerOrder(folder), 0);
    EXPECT_LT(state->customerOrder(folder), 0);
    EXPECT_GT(home->customerOrder(state), 0) << "a state comes first from either side";
    EXPECT_LT(otherFolder->customerOrder(folder), 0) << "titles ignore case";

    expectStrictWeakOrdering({state, folder, subscription, person, home, otherFolder},
                             [](const GRTag *a, const GRTag *b) { return a->customerOrder(b); });
}

TEST_F(GRTagOrderingTest, DragAndDropOrderUsesTheTagsOwnOrdering)
{
    GRTag *a = makeFeed("http://a.example/feed", "A");
    GRTag *b = makeFeed("http://b.example/feed", "B");
    GRTag *c = makeFeed("http://c.example/feed", "C");
    EXPECT_LT(a->dragAndDropOrder(b), 0) << "no ordering of its own: titles decide";

    const QString ordering = c->sortid() + b->sortid();
    for (GRTag *tag : {a, b, c})
        tag->setSubscriptionOrdering(ordering);
    EXPECT_LT(c->dragAndDropOrder(b), 0);
    EXPECT_GT(a->dragAndDropOrder(b), 0) << "found ids come before missing ones";
    expectStrictWeakOrdering({a, b, c}, [](const GRTag *x, const GRTag *y) { return x->dragAndDropOrder(y); });
}

TEST_F(GRTagOrderingTest, TreeOrderPutsRootTagsFirstByType)
{
    GRTag *folder = tag(GRTag::LabelType, "News", "10000001");
    GRTag *state = tag(GRTag::StateType, "Starred", "10000002");
    GRTag *child = makeFeed("http://a.example/feed", "Alpha");
    GRTag *root = makeFeed("http://b.example/feed", "Beta");
    folder->addChildrenObject(child);

    EXPECT_GT(child->treeOrder(root), 0);
    EXPECT_LT(state->treeOrder(folder), 0);
    EXPECT_LT(folder->treeOrder(root), 0);
    expectStrictWeakOrdering({folder, state, child, root},
                             [](const GRTag *a, const GRTag *b) { return a->treeOrder(b); });
}

} // namespace
