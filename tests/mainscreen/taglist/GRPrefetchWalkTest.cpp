/*
 * Tests GRPrefetchWalk, which hands out items tag by tag to a background loader. Five callbacks
 * tell it which items still want work, which are under way, what leaving a tag does, and which
 * tags are worth visiting. The fixture ties those callbacks to picture status, a set of items in
 * loading and each tag's flag, and it records the titles of the tags left. The tests cover
 * skipping, keeping the place across new tag lists, starting again after an end, and offering cut
 * items again.
 */
#include "mainscreen/taglist/GRPrefetchWalk.h"

#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/reader/ReaderAccountTest.h"

#include <QSet>

namespace {

// The picture walk's rules: items not yet examined; a tag left is marked done; later tags only
// while they have items without pictures.
class GRPrefetchWalkTest : public ReaderAccountTest {
protected:
    // The last callback ignores its number and looks only at the tag's flag, like the one before
    // it.
    GRPrefetchWalk walk{{
        [](GRItem *item) { return item->pictureStatus() == 0; },
        [this](GRItem *item) { return loading.contains(item); },
        [this](GRTag *tag) {
            // Clearing the flag keeps the walk from returning to a tag it has left until an import
            // sets the flag again.
            tag->setHasUnloadImagesItem(false);
            left.append(tag->title());
        },
        [](GRTag *tag) { return tag->hasUnloadImagesItem(); },
        [](GRTag *tag, quint64) { return tag->hasUnloadImagesItem(); },
    }};

    GRTag *feedWithItems(const QString &title, int count, bool unloaded = true)
    {
        GRTag *feed = makeTag(GRTag::SubscriptionType, "feed/" + title, title);
        // With false the tag looks done; the walk passes it unless the walk is already in it.
        feed->setHasUnloadImagesItem(unloaded);
        for (int i = 0; i < count; ++i)
            makeItem(QStringLiteral("%1-%2").arg(title).arg(i), {feed});
        return feed;
    }

    QStringList walkAll()
    {
        QStringList ids;
        // Drains the walk. Setting a status other than 0 makes the first callback stop wanting the
        // item.
        while (GRItem *item = walk.nextItem(context)) {
            ids.append(item->id());
            item->setPictureStatus(3);
        }
        return ids;
    }

    // An import of new items into the tag.
    void importInto(GRTag *tag, const QString &id)
    {
        makeItem(id, {tag});
        // Setting the flag is what lets the walk return to the tag.
        tag->setHasUnloadImagesItem(true);
    }

    QStringList left;
    // Items the test pretends a loader is still working on.
    QSet<GRItem *> loading;
};

TEST_F(GRPrefetchWalkTest, WalksTagsInOrderSkippingDoneItemsAndTagsWithNothingLeft)
{
    GRTag *first = feedWithItems("first", 3, false); // walked although marked done
    // first-1 has a nonzero status, so it is skipped.
    first->getItemById("first-1")->setPictureStatus(1);
    GRTag *done = feedWithItems("done", 2, false);
    GRTag *last = feedWithItems("last", 1);
    walk.setTags({first->objectId(), done->objectId(), last->objectId()});
    // Opens first even though its flag is false.
    ASSERT_TRUE(walk.openCurrentTag(context));

    QStringList ids = walkAll();
    // Sorted so the check does not depend on the order within a tag.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QStringList{"first-0", "first-2", "last-0"}));
    // The tag done was never entered, so its title is not recorded; last was left after its only
    // item, which cleared its flag.
    EXPECT_EQ(left, (QStringList{"first", "last"}));
    EXPECT_FALSE(last->hasUnloadImagesItem());
    EXPECT_EQ(walk.nextItem(context), nullptr) << "the walk stays through";
}

TEST_F(GRPrefetchWalkTest, ANewListOfTagsKeepsThePlaceAndDeletedTagsArePassed)
{
    GRTag *first = feedWithItems("first", 2);
    GRTag *gone = feedWithItems("gone", 1);
    GRTag *second = feedWithItems("second", 1);
    walk.setTags({first->objectId(), gone->objectId(), second->objectId()});
    ASSERT_TRUE(walk.openCurrentTag(context));
    GRItem *taken = walk.nextItem(context);
    ASSERT_NE(taken, nullptr);
    // One item of first is taken and finished, so one is left there.
    taken->setPictureStatus(3);

    GRTag *third = feedWithItems("third", 1);
    // gone is deleted, yet its id stays in the new list, and the walk must step over it.
    GRTag::deleteTag(gone);
    // first stays in front in the new list, so the walk carries on inside first rather than
    // starting over.
    walk.setTags({first->objectId(), gone->objectId(), second->objectId(), third->objectId()});
    QStringList rest = walkAll();
    ASSERT_EQ(rest.size(), 3);
    EXPECT_TRUE(rest[0].startsWith("first-")) << "the first tag is finished first";
    EXPECT_EQ(rest.mid(1), (QStringList{"second-0", "third-0"}));
    EXPECT_EQ(left, (QStringList{"first", "second", "third"}));

    // reset drops the place, so the next list is opened from its start.
    walk.reset();
    walk.setTags({first->objectId()});
    EXPECT_TRUE(walk.openCurrentTag(context)) << "a reset walk starts at the first tag";
}

TEST_F(GRPrefetchWalkTest, AWalkThatEndedStartsAgainAndOneAtItsEndGoesRoundThroughTheTagsThatChanged)
{
    GRTag *first = feedWithItems("first", 1);
    GRTag *second = feedWithItems("second", 2);
    GRTag *third = feedWithItems("third", 1);
    walk.setTags({first->objectId(), second->objectId(), third->objectId()});
    ASSERT_TRUE(walk.openCurrentTag(context));
    // Four items across the three tags; leaving each tag cleared its flag.
    EXPECT_EQ(walkAll().size(), 4);
    EXPECT_EQ(walk.nextItem(context), nullptr);

    // The next sync brings items into a tag the walk has left: opened again, it starts over.
    importInto(second, "second-new");
    // Only second has its flag set again, so the reopened walk goes through it and passes first
    // and third.
    ASSERT_TRUE(walk.openCurrentTag(context));
    EXPECT_EQ(walkAll(), QStringList{"second-new"});

    // Items arriving while the walk runs: in the tag under way they are taken before it is
    // left; behind the walk, when it goes round at its end.
    importInto(first, "first-1");
    importInto(second, "second-1");
    // Both tags are flagged, so first-1 and second-1 come in list order.
    ASSERT_TRUE(walk.openCurrentTag(context));
    for (const char *expected : {"first-1", "second-1"}) {
        GRItem *taken = walk.nextItem(context);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->id(), expected);
        taken->setPictureStatus(3);
    }
    importInto(first, "first-2");
    importInto(second, "second-2");
    // Traced: the walk is in second, so it takes second-2, reaches the end of the list, and goes
    // round to first for first-2.
    EXPECT_EQ(walkAll(), (QStringList{"second-2", "first-2"}));
    EXPECT_EQ(walk.nextItem(context), nullptr) << "nothing changed since: the walk ends";
}

TEST_F(GRPrefetchWalkTest, AnItemHandedOutWhoseWorkNeverEndedIsOfferedAgain)
{
    GRTag *first = feedWithItems("first", 2);
    walk.setTags({first->objectId()});
    ASSERT_TRUE(walk.openCurrentTag(context));
    GRItem *cut = walk.nextItem(context);
    ASSERT_NE(cut, nullptr);
    // The loader holds cut, so the walk must not hand it out again.
    loading.insert(cut);
    GRItem *other = walk.nextItem(context);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, cut) << "an item under way is not offered twice";
    loading.insert(other);
    // Both items are under way and nothing else is wanted.
    EXPECT_EQ(walk.nextItem(context), nullptr);

    // The loader was stopped: the cut item comes back; the one reported done does not.
    loading.clear();
    // finished tells the walk that other is done; cut gets no such call, so once it leaves the
    // loading set it is offered again.
    walk.finished(other->objectId());
    other->setPictureStatus(3);
    EXPECT_EQ(walk.nextItem(context), cut);
    cut->setPictureStatus(3);
    EXPECT_EQ(walk.nextItem(context), nullptr);
}

} // namespace
