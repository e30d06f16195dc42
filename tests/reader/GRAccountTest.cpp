/*
 * Tests GRAccount on the ReaderAccountTest fixture, which provides `account`, `context`, `Email`
 * and the makeTag/makeFeed helpers. The tests cover the ten built-in state tags a new record gets
 * and how a learned user id rewrites the user-scoped ones, both on the tags and in the global
 * gGRItemStateIDs table. They also check the key-value records for the "tags" set, the eight-digit
 * sortids and the ordering strings built from them, and filtering by show type. The rest covers
 * how reloading or removing the current account marks tags deleted and closes the store. Tests
 * that reopen the database take `context` again from the reloaded account, because the old one
 * belongs to the closed store.
 */
#include "support/reader/ReaderAccountTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/Log.h"
#include "reader/GRAccount.h"
#include "reader/GRAccountFiles.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/KeyValueObserver.h"
#include "core/GRUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThreadPool>

#include <functional>

namespace {

using GRAccountTest = ReaderAccountTest;

// One row per built-in state: the GRAccount getter to call through std::invoke, and the type, id
// and title its tag must carry.
struct StateRow {
    GRTag *(GRAccount::*getter)();
    qint64 type;
    const char *id;
    const char *title;
};

// The expected ids carry "-" as the user part because a fresh record knows no user id yet. Ten
// rows, matching the tag count the first test asserts.
const StateRow kStates[] = {
    {&GRAccount::stateHome, 5, "quillfeed/user/com.google/Home", "Home"},
    {&GRAccount::stateAllItems, 1, "user/-/state/com.google/reading-list", "All items"},
    {&GRAccount::stateRecommendedItems, 7, "pop/topic/top/language/", "Recommended items"},
    {&GRAccount::stateRecommendedSources, 2, "pop/topic/top/language1/", "Recommended sources"},
    {&GRAccount::stateKeptUnread, 1, "user/-/state/com.google/kept-unread", "Kept unread items"},
    {&GRAccount::stateStarred, 1, "user/-/state/com.google/starred", "Starred items"},
    {&GRAccount::stateShared, 1, "user/-/state/com.google/broadcast", "Shared items"},
    {&GRAccount::stateNotes, 1, "user/-/state/com.google/created", "Notes"},
    {&GRAccount::statePeopleYouFollow, 1, "user/-/state/com.google/broadcast-friends", "People you follow"},
    {&GRAccount::stateComments, 1, "user/-/state/com.google/broadcast-friends-comments", "Comment view"},
};

// A fresh account holds exactly the ten states and no other tags. After a save, a close and a
// fetch from disk it still holds ten, so loading a record does not create the states a second
// time.
TEST_F(GRAccountTest, ANewRecordGetsTheTenStatesOnceAndAFetchedOneKeepsThem)
{
    ASSERT_EQ(account->tags().size(), 10);
    for (const StateRow &row : kStates) {
        GRTag *tag = std::invoke(row.getter, account);
        ASSERT_NE(tag, nullptr) << row.id;
        EXPECT_EQ(tag->type(), row.type) << row.id;
        EXPECT_EQ(tag->id(), row.id);
        EXPECT_EQ(tag->title(), row.title);
        // Every state gets a sortid eight characters wide at creation.
        EXPECT_EQ(tag->sortid().size(), 8) << row.id;
    }
    EXPECT_TRUE(account->firstSortTag());
    EXPECT_TRUE(account->isValid());
    EXPECT_EQ(account->email(), Email);

    // The record is saved before the database closes, so the second reloadCurrentAccount fetches
    // it from disk rather than creating a new one.
    GRCoreData::safeSave(context);
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    // The fetched account is a new object, so `account` and `context` are taken from it before
    // use.
    account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
    context = account->context();
    EXPECT_EQ(account->tags().size(), 10) << "a fetched record makes no state twice";
    EXPECT_EQ(account->stateStarred()->id(), "user/-/state/com.google/starred");
}

// Only "user/<digits>/..." ids teach a user id, for example "user/123/label/Tech" gives "123". The
// id then replaces "-" in every "user/-/" state id, while home, recommended and label ids keep
// their text.
TEST_F(GRAccountTest, TheUserIdRenamesTheUserStatesOnly)
{
    GRTag *label = makeTag(GRTag::LabelType, "user/123/label/Tech");
    // A feed id has no user part, so userid stays empty and the states keep "-".
    account->setUserIDFromLabelID("feed/http://example.com/rss");
    EXPECT_TRUE(account->userid().isEmpty()) << "an id without a user part teaches nothing";

    account->setUserIDFromLabelID("user/123/label/Tech");
    EXPECT_EQ(account->userid(), "123");
    EXPECT_EQ(account->stateStarred()->id(), "user/123/state/com.google/starred");
    EXPECT_EQ(account->statePeopleYouFollow()->id(), "user/123/state/com.google/broadcast-friends");
    EXPECT_EQ(account->stateHome()->id(), "quillfeed/user/com.google/Home");
    EXPECT_EQ(account->stateRecommendedItems()->id(), "pop/topic/top/language/");
    EXPECT_EQ(label->id(), "user/123/label/Tech");
    // getTagById finds a state by its full, user-filled id.
    EXPECT_EQ(account->getTagById("user/123/state/com.google/reading-list"), account->stateAllItems());
    // The notes state is also reachable through a "source/.../link" id, which differs from its own
    // "state/.../created" id.
    EXPECT_EQ(account->getTagById("user/123/source/com.google/link"), account->stateNotes());
    // The global state id table is rewritten as well, so code that never touches the account sees
    // the user's full ids.
    EXPECT_EQ(gGRItemStateIDs()->starred, "user/123/state/com.google/starred");
    // fullId fills the "-" with the known user id, even for an id that belongs to no state tag.
    EXPECT_EQ(account->fullId("user/-/state/com.google/fresh"), "user/123/state/com.google/fresh");
}

// The first record comes from makeFeed itself, because the observer is attached before the feed is
// made. Re-adding a member records nothing, and removing it records a Removal that carries the tag
// in oldValue.
TEST_F(GRAccountTest, TagSetChangesNameTheTagsAddedAndRemoved)
{
    struct Recorder : foundation::KeyValueObserver {
        QList<foundation::KeyValueChange> changes;
        void observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &change,
                                    void *) override { changes.append(change); }
    } recorder;
    // New and Old are both requested so that an insertion carries newValue and a removal carries
    // oldValue.
    const auto options = foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old;
    account->addObserver(&recorder, "tags", options);
    GRTag *feed = makeFeed("http://a.example/rss");
    account->addTagsObject(feed); // already a member: no record
    account->removeTagsObject(feed);
    account->removeObserver(&recorder, "tags");

    ASSERT_EQ(recorder.changes.size(), 2);
    // The change lists hold store::ManagedObject pointers wrapped in QVariant, so each is cast
    // down to compare with the GRTag.
    const auto asTag = [](const QVariant &value) { return static_cast<GRTag *>(value.value<store::ManagedObject *>()); };
    EXPECT_EQ(recorder.changes.at(0).kind, foundation::KeyValueChange::Insertion);
    ASSERT_EQ(recorder.changes.at(0).newValue.toList().size(), 1);
    EXPECT_EQ(asTag(recorder.changes.at(0).newValue.toList().first()), feed);
    EXPECT_EQ(recorder.changes.at(1).kind, foundation::KeyValueChange::Removal);
    ASSERT_EQ(recorder.changes.at(1).oldValue.toList().size(), 1);
    EXPECT_EQ(asTag(recorder.changes.at(1).oldValue.toList().first()), feed);
    EXPECT_EQ(account->getTagById("feed/http://a.example/rss"), nullptr);
}

// Checks that for each record, the i-th entry of newValue equals the element found at indexes[i]
// in the "tags" value list read during the notification. This shows the indexes point into that
// list's order.
TEST_F(GRAccountTest, TagSetRecordsNameEachMemberByItsPlaceInTheTagsValue)
{
    // Enough tags that their row keys cross a digit boundary, added one at a time and in a batch.
    QList<GRTag *> feeds;
    // 14 feeds plus the 10 states make 24 members, so the indexes run past 9 into two digits.
    for (int n = 0; n < 14; ++n)
        feeds.append(makeFeed(QStringLiteral("http://f%1.example/rss").arg(n)));
    // The feeds are removed again before observing so that re-adding them produces insertion
    // records.
    account->removeTags(QSet<GRTag *>(feeds.cbegin(), feeds.cend()));
    struct Recorder : foundation::KeyValueObserver {
        GRAccount *account = nullptr;
        QStringList mismatches;
        void observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &change,
                                    void *) override
        {
            // Read inside the notification, so the list already includes the change being
            // reported.
            const QVariantList listed = account->valueForKey("tags").toList();
            const QVariantList named = change.newValue.toList();
            for (int i = 0; i < change.indexes.size(); ++i) {
                // QVariantList::value returns an empty QVariant for an index out of range, so a
                // bad index is counted as a mismatch instead of crashing.
                if (named.value(i) != listed.value(change.indexes.at(i)))
                    mismatches.append(QString::number(change.indexes.at(i)));
            }
        }
    } recorder;
    recorder.account = account;
    account->addObserver(&recorder, "tags", foundation::KeyValueObservingOption::New);
    for (int n = 0; n < 10; ++n)
        account->addTagsObject(feeds.at(n));
    // The batch arrives as one record that names four members at once.
    account->addTags({feeds.at(10), feeds.at(11), feeds.at(12), feeds.at(13)});
    account->removeObserver(&recorder, "tags");

    EXPECT_EQ(recorder.mismatches, QStringList());
    EXPECT_EQ(account->tags().size(), 24);
}

// A saved user id must be published again on fetch, both on the state tags and in gGRItemStateIDs.
TEST_F(GRAccountTest, AFetchedRecordPublishesItsUserStates)
{
    account->setUserIDFromLabelID("user/555/label/Tech");
    GRCoreData::safeSave(context);
    GRConfiguration::sharedInstance()->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    // The global ids are reset to the no-user form here, so the later reading-list check proves
    // the fetch itself set "555".
    GRItemStateIDs::setStateFullIDWithUserID({});

    GRConfiguration::sharedInstance()->setCurrentAccountEmail(Email);
    account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
    context = account->context();
    EXPECT_EQ(account->stateStarred()->id(), "user/555/state/com.google/starred");
    EXPECT_EQ(account->tags().size(), 10);
    EXPECT_EQ(gGRItemStateIDs()->readingList, "user/555/state/com.google/reading-list");
    EXPECT_EQ(account->getTagById("user/555/source/com.google/link"), account->stateNotes());
}

// sortidForTag hands out the next number after latestSortId, even to a tag it numbered before. At
// 99999999, the largest eight-digit value, the account renumbers every tag from 10000001 in its
// current sortid order, and the new tag sorts first because it has no sortid yet. If tags() held
// 11 tags, the value returned would be 10000013, and latestSortId follows it.
TEST_F(GRAccountTest, SortidsStayEightDigitsAndRenumberInTheirOrder)
{
    GRTag *feed = makeFeed("http://a.example/rss");
    const QString first = account->sortidForTag(feed);
    // Two calls for the same tag differ by one, for example 10000011 then 10000012.
    EXPECT_EQ(account->sortidForTag(feed).toLongLong(), first.toLongLong() + 1);

    account->setLatestSortId(99999999);
    const QString lowest = account->stateHome()->sortid();
    GRTag *fresh = GRTag::createNewTagInManagedObjectContext(context);
    const QString next = account->sortidForTag(fresh);
    // The new tag has no sortid yet, so it sorts first; the home node had the lowest one.
    EXPECT_EQ(fresh->sortid(), "10000001");
    EXPECT_EQ(account->stateHome()->sortid(), "10000002") << "the lowest sortid was " << lowest.toStdString();
    EXPECT_EQ(next, QString::number(10000000 + account->tags().size() + 2));
    EXPECT_EQ(account->latestSortId(), next.toUInt());
    for (GRTag *tag : account->tags())
        EXPECT_EQ(tag->sortid().size(), 8);
}

// Orderings are strings of eight-character sortids. insertString places `string` before the block
// equal to `before`, or appends it when `before` is null or absent. It leaves the ordering
// unchanged when `string` is already there. removeString deletes the block.
TEST_F(GRAccountTest, OrderingsMoveSortids)
{
    struct Case {
        const char *string, *before, *in, *inserted, *removed;
    };
    const Case cases[] = {
        {"22222222", "33333333", "1111111133333333", "111111112222222233333333", "1111111133333333"},
        {"22222222", "99999999", "1111111133333333", "111111113333333322222222", "1111111133333333"},
        {"33333333", nullptr, "1111111133333333", "1111111133333333", "11111111"},
        // "12345678" appears across the two neighbours "00001234" and "56780000": no match.
        {"12345678", "12345678", "0000123456780000", "000012345678000012345678", "0000123456780000"},
    };
    // Case 1 gives "11111111" + "22222222" + "33333333". In case 2 the anchor "99999999" is
    // absent, so the string is appended. In case 3 the string is already present, and removing it
    // leaves "11111111". Case 4 shows that matching only looks at whole aligned blocks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(GRAccount::insertString(c.string, c.before ? QString(c.before) : QString(), c.in), c.inserted);
        EXPECT_EQ(GRAccount::removeString(c.string, c.in), c.removed);
    }
    EXPECT_EQ(GRAccount::removeString("22222222", QString()), "22222222");

    GRTag *folder = makeTag(GRTag::LabelType, "user/1/label/A");
    GRTag *a = makeFeed("http://a.example/rss");
    GRTag *b = makeFeed("http://b.example/rss");
    // With a folder given, the change goes to that folder's ordering, and an empty one becomes
    // just a's sortid.
    account->insertSortIdForTag(a, nullptr, folder);
    EXPECT_EQ(folder->subscriptionOrdering(), a->sortid()) << "a folder without an ordering takes it once";

    account->setRootSubscriptionOrdering(a->sortid() + b->sortid());
    // With no folder, rootSubscriptionOrdering is edited: b is moved before its anchor a.
    account->insertSortIdForTag(b, a, nullptr);
    EXPECT_EQ(account->rootSubscriptionOrdering(), b->sortid() + a->sortid());
    // The folder's sortid is not in the root ordering, so b goes to the end.
    account->insertSortIdForTag(b, folder, nullptr);
    EXPECT_EQ(account->rootSubscriptionOrdering(), a->sortid() + b->sortid()) << "a missing anchor appends";
}

// The last argument of makeTag/makeFeed is the unread count. Show type 1 keeps only tags with
// unread items, such as busy (3) and not quiet (0). The one feed sits inside busy, so no root
// subscriptions are left. Show type 0 keeps quiet too.
TEST_F(GRAccountTest, FilteredSetsFollowTheShowType)
{
    GRTag *quiet = makeTag(GRTag::LabelType, "user/1/label/Quiet", {}, 0);
    GRTag *busy = makeTag(GRTag::LabelType, "user/1/label/Busy", {}, 3);
    GRTag *feed = makeFeed("http://a.example/rss", {}, 2);
    busy->addChildrenObject(feed);
    GRConfiguration::sharedInstance()->setTagsShowType(1);
    EXPECT_EQ(account->filteredCategories(), QSet<GRTag *>({busy}));
    EXPECT_TRUE(account->filteredRootSubscriptions().isEmpty());
    GRConfiguration::sharedInstance()->setTagsShowType(0);
    EXPECT_TRUE(account->filteredCategories().contains(quiet));
    EXPECT_EQ(account->filteredSubscriptions(), QSet<GRTag *>({feed}));
}

// Without a current email, reloading returns null, clears currentAccount and sets hasDeleted on
// each tag the old account held. The global state ids fall back to the "-" form.
TEST_F(GRAccountTest, ReloadingWithoutAnAccountMarksTheOldTagsDeleted)
{
    account->setUserIDFromLabelID("user/555/label/Tech");
    const QSet<GRTag *> tags = account->tags();
    GRConfiguration::sharedInstance()->setCurrentAccountEmail({});
    EXPECT_EQ(GRAccount::reloadCurrentAccount(), nullptr);
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
    for (GRTag *tag : tags)
        EXPECT_TRUE(tag->hasDeleted());
    EXPECT_EQ(gGRItemStateIDs()->read, "user/-/state/com.google/read") << "no account, no user states";
}

// The email is unchanged, so reloading returns the same object and marks none of its tags.
TEST_F(GRAccountTest, ReloadingTheSameAccountKeepsItsTagsAlive)
{
    GRTag *feed = makeFeed("http://a.example/rss");
    EXPECT_EQ(GRAccount::reloadCurrentAccount(), account);
    EXPECT_FALSE(feed->hasDeleted());
    EXPECT_EQ(account->getTagById("feed/http://a.example/rss"), feed);
}

// Removing the current account marks its tags deleted while the store is still open, then clears
// the current account and the shared store and deletes "<email>.sqlite". The downloaded-image
// directory goes away later, so the test polls for it and waits for the global thread pool so no
// work outlives the test.
TEST_F(GRAccountTest, RemovingTheCurrentAccountEndsItAndClosesItsStore)
{
    // A friend that is both an account tag and a child of a state, so it is among the tags marked
    // at removal.
    GRTag *person = GRFriend::createNewFriendInManagedObjectContext(context);
    person->setType(GRTag::FriendType);
    person->setId("user/77/state/com.google/broadcast");
    account->addTagsObject(person);
    account->statePeopleYouFollow()->addChildrenObject(person);
    const QSet<GRTag *> tags = account->tags();
    bool allMarked = false;
    struct Watch : foundation::KeyValueObserver {
        std::function<void()> seen;
        void observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &,
                                    void *) override { seen(); }
    } watch;
    // The last tag to be marked still finds the store open.
    watch.seen = [&] { allMarked = GRCoreData::sharedInstance() != nullptr; };
    // The watch fires when the friend's hasDeleted changes, and records whether the shared store
    // still existed at that moment.
    person->addObserver(&watch, "hasDeleted");
    const QString images = account->dictoryForDownloadedImage();
    EXPECT_TRUE(QFileInfo(images).isDir());

    // The test object is detached from tagChangeInfo before the account goes, and `account` is
    // nulled so nothing uses it afterwards.
    account->removeObserver(this, "tagChangeInfo");
    GRAccount::removeAccount(Email);
    account = nullptr;
    EXPECT_TRUE(allMarked);
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
    EXPECT_EQ(GRCoreData::sharedInstance(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QDir(GRUtility::documentPath()).filePath(QString(Email) + ".sqlite")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(images); }));
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(GRAccountTest, RemovingAnotherAccountLeavesTheCurrentOne)
{
    GRAccount::removeAccount("someone@example.com");
    EXPECT_EQ(GRAccount::currentAccount(), account);
    EXPECT_NE(GRCoreData::sharedInstance(), nullptr);
    EXPECT_EQ(account->pathForDownloadedThumbImage("a.png"),
              QDir(GRUtility::cachesPath()).filePath("download/thumbs/model@example.com/a.png"));
}

} // namespace
