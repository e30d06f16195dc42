// The subscription list as the background source of the offline loaders: it walks its tags in list
// order item by item, keeps its place when switched off and on, starts again for another account,
// and lets finished items go in batches, never the one the reader shows.
#include "TaglistScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"
#include "support/ChildTestProcess.h"
#include "support/ManualClock.h"
#include "support/FakeWebSite.h"
#include "support/ReaderAccountSeed.h"
#include "support/UnwritableFolder.h"
#include "support/reader/StoreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QUrl>
#include <algorithm>

namespace {

// Set only in the child process, where it enables the test that could hang.
constexpr const char *WalkChildVariable = "QUILLFEED_WALK_CHILD";

// Each test starts from a synced, seeded account and reaches the walks through the tag list's
// prefetch.
class GRTaglistPrefetchTest : public TaglistScreenTest {
protected:
    void SetUp() override
    {
        TaglistScreenTest::SetUp();
        seed = std::make_unique<ReaderAccountSeed>(*reader);
        // Without items from the sync, the walks would have nothing to offer.
        ASSERT_TRUE(refresh()) << "a forced sync downloads the items";
        // The test asks the walks itself; the loaders stay out of it.
        GRImagesLoader::sharedInstance()->setDataSource(nullptr);
        GRFulltextDownloader::sharedInstance()->setDataSource(nullptr);
        // A save the loaders asked for meanwhile is done now, not due on the real clock in a test.
        GRCoreData::saveCurrentNow();
    }

    GRTaglistPrefetch &prefetch() { return list->prefetch(); }
    // The picture loader is done with the item.
    void finish(GRItem *item) { prefetch().imagesLoaderFinishedIdentity(GRImagesLoader::sharedInstance(), item->objectId()); }

    // The item the picture walk offers next, or null.
    GRItem *nextPictureOwner()
    {
        store::ObjectId id;
        // The walk reports its choice through the id, and a null id means nothing is left.
        prefetch().picturesForLoader(GRImagesLoader::sharedInstance(), &id);
        // dynamic_cast gives null if the object found is not an item.
        return id.isNull() ? nullptr : dynamic_cast<GRItem *>(account->context()->existingObjectWithId(id));
    }
    GRItem *nextFullTextItem()
    {
        store::ObjectId id;
        const QString url = prefetch().urlForLoader(GRFulltextDownloader::sharedInstance(), &id);
        GRItem *item = id.isNull() ? nullptr : dynamic_cast<GRItem *>(account->context()->existingObjectWithId(id));
        if (item) {
            // The address handed to the full-text loader must be the item's own link.
            EXPECT_EQ(url, item->link());
        }
        return item;
    }

    // The first tag of the list that has items, and its items as the walk takes them.
    QList<GRItem *> firstTagItems() const
    {
        for (GRTag *tag : list->arrangedTags()) {
            const QSet<GRItem *> items = tag->items();
            if (!items.isEmpty())
                return QList<GRItem *>(items.cbegin(), items.cend());
        }
        return {};
    }

    void markEveryPictureDone() const
    {
        // Marks every listed item, so a picture walk finds work only in the items a test adds
        // afterwards.
        for (GRTag *listed : list->arrangedTags()) {
            for (GRItem *item : listed->items())
                item->setPictureStatus(GRItem::NoPictureSaved);
        }
    }
    // A new item of the tag whose summary shows one picture.
    GRItem *itemShowing(GRTag *owner, const QString &pictureUrl)
    {
        const QString summary = testsupport::FakeWebSite::summary(QStringLiteral("A picture."), {pictureUrl});
        // The counter gives each new item its own id, so repeated calls never collide.
        GRItem *item = GRItem::createWithDic({{"id", QStringLiteral("tag:google.com,2005:reader/item/shown%1").arg(++made)},
                                              {"summary", QVariantMap{{"content", summary}}}},
                                             owner);
        // The item also joins the tag's item set, which the walk reads.
        owner->addItemsObject(item);
        return item;
    }
    qint64 pictureStatusOnDisk(GRItem *item) const
    {
        // Reads the status from a fresh look at the store file, so only what has been saved
        // counts, not the value in memory.
        return testsupport::StoreFile(*account->context()).object<GRItem>(item->objectId())->pictureStatus();
    }

    std::unique_ptr<ReaderAccountSeed> seed;
    int made = 0;
};

TEST_F(GRTaglistPrefetchTest, ThePictureWalkKeepsItsPlaceWhenSwitchedOffAndStartsAgainForAnotherAccount)
{
    const QList<GRItem *> expected = firstTagItems();
    // At least four items are needed: three handed out, then a fourth after one comes back.
    ASSERT_GE(expected.size(), 4);
    // Tags without items come first in the list (the recommended sources): the walk passes them.
    prefetch().setAvailableLoadImages(true);
    QList<GRItem *> offered;
    // The walk hands out items without waiting for finish, so three can be out at once.
    for (int i = 0; i < 3; ++i)
        offered.append(nextPictureOwner());
    EXPECT_EQ(offered, expected.mid(0, 3));
    // Only the first two are reported done; the third is left as if its loading had been cut.
    finish(expected[0]);
    finish(expected[1]);

    prefetch().setAvailableLoadImages(false);
    EXPECT_EQ(nextPictureOwner(), nullptr) << "switched off, nothing is offered";
    prefetch().setAvailableLoadImages(true);
    EXPECT_EQ(nextPictureOwner(), expected[2]) << "switched on again, the item whose loading stopped comes back";
    finish(expected[2]);
    EXPECT_EQ(nextPictureOwner(), expected[3]) << "then the walk goes on";

    expected[0]->setPictureStatus(GRItem::PicturesNotFetched); // its pictures were deleted
    // resetImageLoading stands for an account change: the walk starts over at the first tag, where
    // the first item wants pictures again.
    prefetch().resetImageLoading();
    prefetch().setAvailableLoadImages(true);
    EXPECT_EQ(nextPictureOwner(), expected[0]) << "another account starts at the first tag";
}

TEST_F(GRTaglistPrefetchTest, TheItemsOfEveryLaterSyncAreOfferedAfterTheWalksHaveEnded)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Both downloads are switched on for this test and set back to 0 at its end, because the
    // configuration is shared.
    configuration->setDownloadImages(2);
    configuration->setDownloadFullPost(2);
    // The full-text walk takes only marked tags, yet every fresh item is expected there, so feed 3
    // is the one marked.
    tag(seed->feedId(3))->setAutoDownloadContent(true);
    prefetch().setAvailableLoadImages(true);
    prefetch().setAvailableLoadFulltext(true);
    // Everything there is gets done.
    for (GRTag *listed : list->arrangedTags()) {
        for (GRItem *item : listed->items()) {
            item->setPictureStatus(GRItem::NoPictureSaved);
            item->setTextStatus(GRItem::FullTextStored);
        }
    }
    // With everything done, both walks have ended before any sync.
    ASSERT_EQ(nextPictureOwner(), nullptr);
    ASSERT_EQ(nextFullTextItem(), nullptr);

    // Two syncs in a row: the walks must start again after each, not only after the first.
    for (int sync = 0; sync < 2; ++sync) {
        QStringList fresh = seed->addNewItems(3, 2);
        ASSERT_TRUE(refresh());
        QStringList pictures;
        while (GRItem *item = nextPictureOwner()) {
            pictures.append(item->id());
            item->setPictureStatus(GRItem::NoPictureSaved);
        }
        QStringList texts;
        while (GRItem *item = nextFullTextItem()) {
            texts.append(item->id());
            item->setTextStatus(GRItem::FullTextStored);
        }
        // Sorted before comparing, so the order of the walk does not matter.
        fresh.sort();
        pictures.sort();
        texts.sort();
        EXPECT_EQ(pictures, fresh) << "sync " << sync;
        EXPECT_EQ(texts, fresh) << "sync " << sync;
    }
    configuration->setDownloadImages(0);
    configuration->setDownloadFullPost(0);
}

TEST_F(GRTaglistPrefetchTest, FinishedItemsAreMarkedAndLetGoInBatchesButNotTheOneTheReaderShows)
{
    prefetch().setAvailableLoadImages(true);
    // The split view's reader is a fake whose shown field decides which item counts as on screen.
    auto *reader = static_cast<FakeReader *>(split->itemVC());
    GRItem *onScreen = nextPictureOwner();
    ASSERT_NE(onScreen, nullptr);
    reader->shown = onScreen;
    prefetch().imagesLoaderFinishedIdentity(GRImagesLoader::sharedInstance(), onScreen->objectId());
    EXPECT_EQ(onScreen->pictureStatus(), 1) << "an item without pictures";
    EXPECT_EQ(prefetch().heldItemCount(), 0) << "the reader's item is never let go";

    // Each finished item other than the shown one is held until the count passes FaultBatch.
    for (int i = 0; i < GRTaglistPrefetch::FaultBatch; ++i) {
        GRItem *item = nextPictureOwner();
        ASSERT_NE(item, nullptr);
        prefetch().imagesLoaderFinishedIdentity(GRImagesLoader::sharedInstance(), item->objectId());
    }
    EXPECT_EQ(prefetch().heldItemCount(), GRTaglistPrefetch::FaultBatch) << "a batch is held";
    GRItem *last = nextPictureOwner();
    ASSERT_NE(last, nullptr);
    prefetch().imagesLoaderFinishedIdentity(GRImagesLoader::sharedInstance(), last->objectId());
    EXPECT_EQ(prefetch().heldItemCount(), 0) << "past a batch, the store is saved and the items let go";
    EXPECT_EQ(last->pictureStatus(), 1) << "what was saved reads back";
    EXPECT_FALSE(account->context()->hasChanges());
}

TEST_F(GRTaglistPrefetchTest, PictureStatusesReachTheDiskSoonAndAtOnceWhenTheWalkIsThrough)
{
    // A manual clock lets the test step through the delay of the coalesced save.
    testsupport::ManualClock clock;
    const QList<GRItem *> left = firstTagItems().mid(0, 3);
    ASSERT_EQ(left.size(), 3);
    // Every other item is marked done and saved, so the walk offers exactly the three left.
    for (GRTag *listed : list->arrangedTags()) {
        for (GRItem *item : listed->items()) {
            if (!left.contains(item))
                item->setPictureStatus(GRItem::NoPictureSaved);
        }
    }
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    const auto statusOnDisk = [this](GRItem *item) { return pictureStatusOnDisk(item); };

    prefetch().setAvailableLoadImages(true);
    GRItem *first = nextPictureOwner();
    ASSERT_TRUE(left.contains(first));
    finish(first);
    // One millisecond short of the delay nothing is on disk yet; the last millisecond brings the
    // save.
    clock.advance(GRCoalescedSave::Delay - std::chrono::milliseconds(1));
    EXPECT_EQ(statusOnDisk(first), GRItem::PicturesNotFetched) << "a burst is saved once, at its end";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(statusOnDisk(first), GRItem::NoPictureSaved);

    // The clock does not move after this, so the disk can hold these statuses only if the end of
    // the walk saved them at once.
    for (int i = 0; i < 2; ++i)
        finish(nextPictureOwner());
    EXPECT_EQ(nextPictureOwner(), nullptr);
    for (GRItem *item : left)
        EXPECT_EQ(statusOnDisk(item), GRItem::NoPictureSaved) << "saved as the walk found nothing left";
}

TEST_F(GRTaglistPrefetchTest, ResultsThatComeAfterTheWalkIsThroughAreSavedOncePerBurst)
{
    testsupport::ManualClock clock;
    GRImagesLoader *loader = GRImagesLoader::sharedInstance();
    loader->stopLoad(); // what the sync asked for
    markEveryPictureDone();
    QList<GRFeed *> feeds;
    for (int number : {1, 2, 3}) {
        auto *feed = dynamic_cast<GRFeed *>(tag(seed->feedId(number)));
        ASSERT_NE(feed, nullptr);
        // Clearing the icons gives the loader something to fetch for each feed.
        feed->setIcon({});
        feeds.append(feed);
    }
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    QObject counter;
    int saves = 0;
    // Counts saves of the context; connecting through counter ends the connection when the test's
    // scope ends.
    QObject::connect(account->context(), &store::Context::didSave, &counter, [&saves] { ++saves; });

    // Unlike in SetUp, the loader now asks this prefetch for work.
    loader->setDataSource(&prefetch());
    prefetch().setAvailableLoadImages(true);
    ASSERT_EQ(nextPictureOwner(), nullptr) << "the walk is through";
    // Icons, as the list asks for them after a sync: the loader asks the walk again as each ends.
    for (GRFeed *feed : feeds)
        loader->beginLoadImage(seed->site().faviconUrl(), feed->objectId());
    // Waits up to 20 seconds for all three icons to arrive and for no load to remain.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(feeds.cbegin(), feeds.cend(), [loader](GRFeed *feed) {
                return !feed->icon().isNull() && !loader->imageInLoadingForIdentity(feed->objectId());
            });
        },
        20000));
    EXPECT_EQ(saves, 0) << "no save of its own for each icon";

    // One full delay later, the whole burst is written in a single save.
    clock.advance(GRCoalescedSave::Delay);
    EXPECT_EQ(saves, 1);
    testsupport::StoreFile stored(*account->context());
    for (GRFeed *feed : feeds)
        EXPECT_FALSE(stored.object<GRFeed>(feed->objectId())->icon().isNull()) << qPrintable(feed->title());
}

TEST_F(GRTaglistPrefetchTest, PicturesTheDiskRefusedAreLeftForTheNextWalkAndOnlyThoseThatCannotBeHadAreDone)
{
    GRImagesLoader *loader = GRImagesLoader::sharedInstance();
    loader->stopLoad();
    markEveryPictureDone();
    GRTag *owner = tag(seed->feedId(3));
    ASSERT_NE(owner, nullptr);
    struct Case {
        const char *name;
        QString picture;
        qint64 afterFirstWalk;
        qint64 afterNextWalk;
    };
    // A missing address and a page that is not a picture count as done after one try. A real
    // picture that the disk refused stays not fetched, and it is saved once there is room, so it
    // is requested twice in all.
    const Case cases[] = {
        {"refused", reader->server().url("/no-such-picture.jpg"), GRItem::NoPictureSaved, GRItem::NoPictureSaved},
        {"not a picture", seed->site().articleUrl("not-a-picture"), GRItem::NoPictureSaved, GRItem::NoPictureSaved},
        {"a picture the disk refused", seed->site().pictureUrl("refused-by-the-disk", {640, 480}), GRItem::PicturesNotFetched,
         GRItem::PicturesSaved},
    };
    QList<GRItem *> items;
    for (const Case &c : cases)
        items.append(itemShowing(owner, c.picture));
    owner->setHasUnloadImagesItem(true); // as an import of new items does
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    const QString folder = account->dictoryForDownloadedImage();
    // The picture folder cannot be written during the first walk.
    testsupport::UnwritableFolder full(folder);

    // A walk, as after a sync, until the loader is done with the items.
    const auto walk = [&] {
        prefetch().setAvailableLoadImages(true);
        return QTest::qWaitFor(
            [&] {
                return loader->isStopped() && std::none_of(items.cbegin(), items.cend(), [loader](GRItem *item) {
                           return loader->picturesInLoadingForIdentity(item->objectId());
                       });
            },
            20000);
    };
    loader->setDataSource(&prefetch());
    ASSERT_TRUE(walk());
    // Saved first, so the statuses read from disk reflect the walk.
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(pictureStatusOnDisk(items[i]), cases[i].afterFirstWalk) << cases[i].name;
    EXPECT_EQ(nextPictureOwner(), nullptr) << "the walk does not meet the full disk again";

    full.release(); // room on the disk again
    ASSERT_TRUE(walk());
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(pictureStatusOnDisk(items[i]), cases[i].afterNextWalk) << cases[i].name;
        const QByteArray path = QUrl(cases[i].picture).path(QUrl::FullyEncoded).toUtf8();
        // The refused picture is requested on both walks; the others only on the first, since the
        // second walk does not offer them.
        EXPECT_EQ(reader->requestCount(path), cases[i].afterNextWalk == GRItem::PicturesSaved ? 2 : 1) << cases[i].name;
    }
    // Only the picture saved on the second walk lands in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// Run by the test below, in a process of its own: a walk that never ends would hang it.
class GRTaglistPrefetchChild : public GRTaglistPrefetchTest {
protected:
    void SetUp() override
    {
        // A normal run skips this test, so a hang can only happen in the child.
        if (qEnvironmentVariableIsEmpty(WalkChildVariable))
            GTEST_SKIP() << "run by GRTaglistPrefetchWalk.EndsWhateverTheClockSays";
        GRTaglistPrefetchTest::SetUp();
    }
};

TEST_F(GRTaglistPrefetchChild, AFullTextWalkEndsWhenAStampLiesInTheFuture)
{
    GRConfiguration::sharedInstance()->setDownloadFullPost(2);
    // The feeds were refreshed while the clock stood two hours ahead; it has been set back since.
    for (GRTag *listed : list->arrangedTags()) {
        listed->setUpdatedDate(QDateTime::currentDateTimeUtc().addSecs(2 * 3600));
        listed->setAutoDownloadContent(true);
        for (GRItem *item : listed->items())
            item->setTextStatus(GRItem::FullTextStored);
    }
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    prefetch().setAvailableLoadFulltext(true);
    // Called twice: a walk that went round for ever would hang here, and the parent process
    // detects that.
    EXPECT_EQ(nextFullTextItem(), nullptr);
    EXPECT_EQ(nextFullTextItem(), nullptr) << "and stays through";

    // A later sync still counts, though its stamp lies before the stored ones.
    const QStringList fresh = seed->addNewItems(3, 1);
    ASSERT_TRUE(refresh());
    // The newly synced item is offered even though its tag's stored stamp is later than this sync.
    GRItem *next = nextFullTextItem();
    EXPECT_EQ(next ? next->id() : QString(), fresh.value(0));
    GRConfiguration::sharedInstance()->setDownloadFullPost(0);
}

TEST(GRTaglistPrefetchWalk, EndsWhateverTheClockSays)
{
    // Runs only the child test, in a process of its own with the variable set; finished stays
    // false if the child never ends.
    const auto child = testsupport::ChildTestProcess::run(
        QStringLiteral("GRTaglistPrefetchChild.AFullTextWalkEndsWhenAStampLiesInTheFuture"), {{WalkChildVariable, "1"}});
    ASSERT_TRUE(child.finished) << "the walk went round for ever";
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    // Looks for gtest's OK line for the child, so a skipped child does not pass as success.
    EXPECT_TRUE(child.output.contains("[       OK ] GRTaglistPrefetchChild")) << child.output.toStdString();
}

TEST_F(GRTaglistPrefetchTest, SwitchingTagsFullTextOnStartsTheBackgroundDownloadsAtOnce)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setDownloadFullPost(2);
    GRFulltextDownloader *downloader = GRFulltextDownloader::sharedInstance();
    downloader->setDataSource(&prefetch());
    prefetch().setAvailableLoadFulltext(true); // as at the end of a sync, with no tag marked
    ASSERT_EQ(downloader->pendingCount(), 0);

    // "Turn all on", or the switch of the feed's info popover.
    for (GRTag *listed : list->arrangedTags())
        listed->setAutoDownloadContent(listed->type() == GRTag::SubscriptionType);
    // Lets any queued reaction to the marks run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(downloader->pendingCount(), 1) << "a page is on its way";

    // Stops the page and sets downloads back, so later tests do not inherit them.
    downloader->stopLoad();
    configuration->setDownloadFullPost(0);
}

TEST_F(GRTaglistPrefetchTest, TheFullTextWalkTakesOnlyMarkedTagsAndStopsWhenNoneIsMarked)
{
    GRTag *marked = tag(seed->feedId(3));
    ASSERT_NE(marked, nullptr);
    ASSERT_GE(marked->items().size(), 3);
    QList<GRItem *> summaryOnly;
    for (GRItem *item : marked->items()) {
        // The first two items get status 1 and the rest get 3; exactly those two are expected to
        // be offered.
        if (summaryOnly.size() < 2) {
            item->setTextStatus(1);
            summaryOnly.append(item);
        } else {
            item->setTextStatus(3);
        }
    }
    marked->setAutoDownloadContent(true);
    prefetch().setAvailableLoadFulltext(true);
    QList<GRItem *> offered;
    while (GRItem *item = nextFullTextItem()) {
        offered.append(item);
        // Reporting each item finished lets the walk move past it.
        prefetch().fulltextLoaderFinishedIdentity(GRFulltextDownloader::sharedInstance(), item->objectId());
    }
    std::sort(offered.begin(), offered.end());
    std::sort(summaryOnly.begin(), summaryOnly.end());
    EXPECT_EQ(offered, summaryOnly) << "only the marked feed's items still without their full text";

    marked->setAutoDownloadContent(false);
    // An item that wants its full text again is still not offered once no tag is marked.
    summaryOnly.first()->setTextStatus(1);
    prefetch().resetFulltextLoading();
    prefetch().setAvailableLoadFulltext(true);
    EXPECT_EQ(nextFullTextItem(), nullptr) << "no marked tag left: the walk stops";
}

} // namespace
