// The item list's offline work: its items on screen first for the picture loader and the
// full-text downloader, the loader paused while the tag fetches, and the thumbnails of its items.
#include "reading/list/ItemListFixture.h"

#include "core/GRConfiguration.h"
#include "platform/store/Context.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRPicture.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListThumbnails.h"
#include "reading/list/GRThumbnailCache.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/reader/StoreFile.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>

namespace {

// Number of items the fixture seeds into the feed; the tests index made up to 29 and two of them
// use the first 22, so it must stay at least 22.
constexpr int kItems = 30;

// Seeds one subscription feed whose items need no offline work, and builds the list only in
// showList, so a test can change the configuration or the items' statuses before the list first
// sees its tag.
class ItemListOfflineTest : public ItemListFixture {
protected:
    void SetUp() override
    {
        ItemListFixture::SetUp();
        feed = makeTag(GRTag::SubscriptionType, "feed/http://offline.example/rss", "Offline");
        feed->setUpdatedDate(QDateTime::currentDateTimeUtc());
        const qint64 newest = 1714550400000;
        // Ids are zero-padded (item-00 to item-29) and each stamp is 60000 below the one before,
        // so index 0 is the newest and made holds the items in the same order as the tests expect
        // the rows.
        for (int i = 0; i < kItems; ++i) {
            GRItem *item = makeStampedItem(feed, {QStringLiteral("item-%1").arg(i, 2, 10, QLatin1Char('0')),
                                                  QString::number(newest - i * 60000), 0,
                                                  QStringLiteral("http://offline.example/%1").arg(i)});
            // Nothing to download unless a test says so.
            item->setPictureStatus(GRItem::NoPictureSaved);
            item->setTextStatus(GRItem::FullContent);
            // givePicture sets this back to an empty name, and only then may a row ask for a
            // thumbnail.
            item->setThumbPictureName(GRItem::NoThumbPicture);
            made << item;
        }
        window.resize(404, 748);
        window.show();
    }
    void TearDown() override
    {
        // The list is null unless showList ran. Both download settings are reset because one test
        // changes them on the shared configuration, which outlives the test.
        delete list;
        GRConfiguration::sharedInstance()->setDownloadImages(0);
        GRConfiguration::sharedInstance()->setDownloadFullPost(0);
        ItemListFixture::TearDown();
    }
    // The view is placed before viewWillAppear and the tag is set between the two appear calls.
    // Settling the animations and laying out the table creates the rows on screen before a test
    // asks what is visible.
    void showList()
    {
        list = new GRiPadItemListViewController;
        list->view()->setParent(&window);
        list->view()->setFrame(QRectF(0, 0, 404, 748));
        list->viewWillAppear(false);
        list->setAnTag(feed);
        list->viewDidAppear(false);
        driver.settle();
        list->tableView()->layoutIfNeeded();
    }
    void scrollToItem(int index)
    {
        // The row's top is placed 33 points below the visible top. Layout then runs at once so the
        // prefetch sees the new visible rows on its next call.
        const ui::IndexPath path = list->indexPathForItem(made[index]);
        const QRectF row = list->tableView()->rectForRowAtIndexPath(path);
        list->tableView()->setContentOffset(QPointF(0, row.top() - 33));
        list->tableView()->layoutIfNeeded();
    }
    // A stored picture of the item of that size, and the summary that names it.
    void givePicture(GRItem *item, const QString &file, QSize size)
    {
        // The img src in the summary and the picture record name the same address, and the PNG is
        // saved under the record's file name in the account's download folder. A failed ASSERT
        // here ends only this helper, not the calling test.
        const QString src = "http://pictures.example/" + file;
        item->setSummary(QStringLiteral("<p><img src=\"%1\"></p>").arg(src));
        GRPictureRef picture = GRPicture::picture();
        picture->src = src;
        picture->file = file;
        item->addPicturesObject(picture);
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 160, 90));
        ASSERT_TRUE(image.save(account->pathForDownloadedImage(file), "PNG"));
        item->setThumbPictureName(QString());
    }

    ui::ManualAnimationDriver driver;
    ui::Window window;
    GRTag *feed = nullptr;
    QList<GRItem *> made;
    GRiPadItemListViewController *list = nullptr;
};

} // namespace

TEST_F(ItemListOfflineTest, PicturesAreOfferedFromTheFirstRowOnScreenOnAndRoundAgain)
{
    showList();
    // Only these three items need pictures. Every other item was marked NoPictureSaved in SetUp.
    for (int i : {3, 12, 20})
        made[i]->setPictureStatus(GRItem::PicturesNotFetched);
    GRImagesLoader loader;
    // Each call asks the prefetch for one item and returns its identity. When nothing is left, the
    // identity comes back null.
    const auto next = [&] {
        store::ObjectId identity;
        list->prefetch().picturesForLoader(&loader, &identity);
        return identity;
    };
    scrollToItem(10);
    // Row 10 is near the top, so 12 is the first pending item at or below it. Then comes 20, and
    // then the search wraps to 3 above. The statuses still say not fetched, so only the list's
    // memory of offered items stops repeats.
    EXPECT_EQ(next(), made[12]->objectId());
    EXPECT_EQ(next(), made[20]->objectId()) << "an item offered once waits for its status";
    EXPECT_EQ(next(), made[3]->objectId()) << "round to the top";
    EXPECT_TRUE(next().isNull()) << "no more work";

    // A tag left and shown again offers its items anew.
    list->setAnTag(nullptr);
    list->setAnTag(feed);
    scrollToItem(0);
    EXPECT_EQ(next(), made[3]->objectId());
}

TEST_F(ItemListOfflineTest, TheListTakesTheLoadersPriorityWhileItShowsItsTagAndPausesPicturesWhileItFetches)
{
    GRConfiguration::sharedInstance()->setDownloadImages(0);
    GRConfiguration::sharedInstance()->setDownloadFullPost(2);
    feed->setAutoDownloadContent(true);
    // Item 5 is the only item without full content, so it is the only candidate for the full-text
    // downloader.
    made[5]->setTextStatus(GRItem::SummaryOnly);
    showList();
    GRFulltextDownloader *fulltext = GRFulltextDownloader::sharedInstance();
    GRImagesLoader *pictures = GRImagesLoader::sharedInstance();
    ASSERT_TRUE(GRFulltextDownloader::isAvailable());
    EXPECT_EQ(fulltext->priorDataSource(), &list->prefetch());
    EXPECT_EQ(pictures->highPriorityDataSource(), nullptr) << "pictures are not downloaded by the setting";

    store::ObjectId identity;
    GRFulltextDownloader downloader;
    // The answer is the item's link, and its identity goes into the out parameter.
    EXPECT_EQ(list->prefetch().urlForLoader(&downloader, &identity), made[5]->link());
    EXPECT_EQ(identity, made[5]->objectId());
    feed->setAutoDownloadContent(false);
    EXPECT_EQ(list->prefetch().urlForLoader(&downloader, &identity), QString());
    EXPECT_TRUE(identity.isNull()) << "only a tag that downloads its full text by itself";

    // The shared picture loader pauses on the tag's refresh status and resumes when the status
    // returns to Idle.
    feed->setStatus(GRTag::RefreshNewest);
    EXPECT_TRUE(pictures->isPaused());
    feed->setStatus(GRTag::Idle);
    EXPECT_FALSE(pictures->isPaused());

    // A list that goes away leaves no source behind.
    feed->setAutoDownloadContent(true);
    // Appearing again makes the list register its sources once more just before deletion. The
    // checks below therefore show that deleting the list clears them.
    list->viewDidAppear(false);
    delete list;
    list = nullptr;
    EXPECT_EQ(fulltext->priorDataSource(), nullptr);
    EXPECT_EQ(pictures->highPriorityDataSource(), nullptr);
}

TEST_F(ItemListOfflineTest, ARowWithStoredPicturesGetsItsThumbnailOnceAndAnItemWithoutALargeOneGetsNone)
{
    // With the manual clock, the coalesced save runs only when the test advances the clock.
    testsupport::ManualClock clock;
    givePicture(made[0], "large.png", QSize(400, 300));
    givePicture(made[1], "small.png", QSize(100, 400));
    // The pictures are saved to the store before the list shows the items.
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    showList();
    // The rows' items have pictures stored: the rows coming into view ask for thumbnails.
    made[0]->setPictureStatus(GRItem::PicturesSaved);
    made[1]->setPictureStatus(GRItem::PicturesSaved);
    // The thumbnails are cut while the event loop runs, so the test waits until both items have a
    // name: a file for the 400 by 300 picture, and NoThumbPicture for the 100 by 400 one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made[0]->thumbPictureName().isEmpty() && !made[1]->thumbPictureName().isEmpty(); }));
    EXPECT_EQ(made[0]->thumbPictureName(), "large.png");
    EXPECT_TRUE(QFile::exists(account->pathForDownloadedThumbImage("large.png")));
    EXPECT_EQ(made[1]->thumbPictureName(), GRItem::NoThumbPicture) << "exactly as large as a thumbnail in one direction";
    clock.advance(GRCoalescedSave::Delay);
    // Once the delay has passed, the names are read back from the store file on disk, not from the
    // in-memory objects.
    testsupport::StoreFile stored(*account->context());
    EXPECT_EQ(stored.object<GRItem>(made[0]->objectId())->thumbPictureName(), "large.png") << "the names reach the disk";
    EXPECT_EQ(stored.object<GRItem>(made[1]->objectId())->thumbPictureName(), GRItem::NoThumbPicture);

    // The row draws it, read off the main thread.
    auto *cell = qobject_cast<GRiPadItemTableViewCell *>(list->tableView()->cellForRowAtIndexPath(list->indexPathForItem(made[0])));
    ASSERT_NE(cell, nullptr);
    const QString path = account->pathForDownloadedThumbImage("large.png");
    // The thumbnail cache loads the file on its own. The cell is grabbed only after the state is
    // Loaded, and the fill colour at the thumbnail's centre shows that the cached image was drawn.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return GRThumbnailCache::sharedInstance().stateForPath(path) == GRThumbnailCache::State::Loaded; }));
    const QImage drawn = cell->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(cell->layout().thumbnail.center().toPoint()), QColor(30, 160, 90));

    // Asked again, a named item is left alone.
    list->fetchThumbImageByItem(made[0]);
    // An item that already has a thumbnail name is not queued for cutting again.
    EXPECT_FALSE(list->thumbnails().isCutting(made[0]->objectId()));
}

TEST_F(ItemListOfflineTest, ItemsWhoseThumbnailsWereWrittenBecomeFaultsInBatches)
{
    for (int i = 0; i < 22; ++i)
        givePicture(made[i], QStringLiteral("picture-%1.png").arg(i), QSize(240, 240));
    showList();
    // The written counter is global, so the test counts only the writes after this point.
    const int before = GRItemListThumbnails::writtenCount();
    for (int i = 0; i < 22; ++i)
        list->fetchThumbImageByItem(made[i]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return GRItemListThumbnails::writtenCount() == before + 22; }));
    // 21 waiting items are a batch: saved, then unloaded; the 22nd waits for the next one, unless
    // a fiftieth thumbnail saved the store instead.
    const qsizetype waiting = list->thumbnails().faultItems().size();
    EXPECT_LE(waiting, 2);
    // The rows on screen read their items again to draw the thumbnails; the others stay unloaded.
    int faults = 0;
    // Items 0 to 7 are left out because rows on screen load their items again. Of the 14 counted,
    // up to the waiting ones may still be loaded: with 2 waiting, at least 12 must be faults.
    for (int i = 8; i < 22; ++i)
        faults += made[i]->isFault() ? 1 : 0;
    EXPECT_GE(faults, 14 - waiting);
    // Reading a name loads the item back from the store, so each name must have been saved before
    // the item was unloaded.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(made[i]->thumbPictureName(), QStringLiteral("picture-%1.png").arg(i)) << "stored before unloading";
}

TEST_F(ItemListOfflineTest, AListLeavingItsTagKeepsNoneOfItsItems_InRowsOutOfTheTableOrWaitingThumbnails)
{
    for (int i = 0; i < 3; ++i)
        givePicture(made[i], QStringLiteral("picture-%1.png").arg(i), QSize(240, 240));
    showList();
    const int before = GRItemListThumbnails::writtenCount();
    for (int i = 0; i < 3; ++i)
        list->fetchThumbImageByItem(made[i]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return GRItemListThumbnails::writtenCount() == before + 3; }));
    // Three items are fewer than a batch, so they stay in the queue of items waiting to be
    // unloaded.
    ASSERT_FALSE(list->thumbnails().faultItems().isEmpty());
    const QList<GRiPadItemTableViewCell *> rows = list->tableView()->findChildren<GRiPadItemTableViewCell *>();
    ASSERT_FALSE(rows.isEmpty());

    // As when the account changes: the list leaves its tag before the store goes.
    list->setAnTag(nullptr);
    driver.settle();
    list->tableView()->layoutIfNeeded();

    EXPECT_TRUE(list->thumbnails().faultItems().isEmpty());
    for (GRiPadItemTableViewCell *row : list->tableView()->findChildren<GRiPadItemTableViewCell *>())
        EXPECT_EQ(row->item(), nullptr) << "a row out of the table still holds an item";
}
