#include "reading/offline/OfflineTest.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reading/offline/Gate.h"
#include "platform/system/UrlConnection.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/offline/GROfflineAvailability.h"
#include "reading/offline/PictureBytes.h"
#include "reading/offline/RecordingPictureSource.h"
#include "support/UnwritableFolder.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <future>

using testsupport::FakeReply;

namespace {

// Unlike the handler fixture, this one leaves the source's store flag off unless a test sets it.
class GRImagesLoaderTest : public OfflineTest {
protected:
    void SetUp() override
    {
        OfflineTest::SetUp();
        loader.setDataSource(&background);
        loader.setConcurrentCount(2);
    }
    void TearDown() override
    {
        loader.stopLoad();
        OfflineTest::TearDown();
    }

    // Every "/gate/" path answers the same 64x64 PNG, held back until the gate opens.
    void gatePictures(Gate &gate) { server.route("GET", "/gate/*", gate.handler(FakeReply::text(picturebytes::png({64, 64}), "image/png"))); }

    GRImagesLoader loader;
    RecordingPictureSource background;
};

TEST_F(GRImagesLoaderTest, TwoDownloadsRunAtOnceAndTheItemEndsAfterItsLastPicture)
{
    Gate gate;
    gatePictures(gate);
    background.store = true;
    GRItem *item = itemWithPictures({"/gate/1.png", "/gate/2.png", "/gate/3.png", "/gate/4.png", "/gate/5.png"});
    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();

    // With two allowed, exactly two downloads reach the gate while the others wait in the queue.
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 2; }));
    // All five requests are queued, and the pending fence of 2 matches the two downloads the gate
    // is holding.
    EXPECT_EQ(loader.requestQueue().requests().size(), 5);
    EXPECT_EQ(loader.requestQueue().pendingFence(), 2);
    EXPECT_TRUE(loader.picturesInLoadingForIdentity(item->objectId()));
    gate.open();
    ASSERT_TRUE(waitFor([&] { return !background.finished.isEmpty(); }));

    // Over the whole run, the gate never held more than two requests at once.
    EXPECT_EQ(gate.peak(), 2);
    EXPECT_EQ(background.loaded.size(), 5);
    // finished came once, and only after all five pictures had been reported.
    EXPECT_EQ(background.loadedWhenFinished, QList<int>{5});
    EXPECT_EQ(item->pictureStatus(), GRItem::PicturesSaved);
    EXPECT_EQ(item->pictures().size(), 5);
    EXPECT_EQ(pictureFiles().size(), 5);
    EXPECT_FALSE(loader.picturesInLoadingForIdentity(item->objectId()));
    // With nothing left in flight, the loader counts as stopped.
    EXPECT_TRUE(loader.isStopped());
}

TEST_F(GRImagesLoaderTest, TheHighPrioritySourceComesFirstWithTwiceTheCount)
{
    Gate gate;
    gatePictures(gate);
    RecordingPictureSource priority;
    GRItem *onScreen = itemWithPictures({"/gate/screen.png"});
    priority.offer(onScreen->objectId(), onScreen->picturesForEmpty());

    // Setting a high-priority source starts loading from it at once, without beginLoad, and
    // doubles the count from 2 to 4.
    loader.setHighPriorityDataSource(&priority);
    EXPECT_EQ(loader.concurrentCount(), 4);
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    // The background source is not asked while the priority source still has pictures.
    EXPECT_EQ(background.asked, 0);

    // The same source again restarts nothing.
    loader.setHighPriorityDataSource(&priority);
    EXPECT_EQ(loader.concurrentCount(), 4);
    // Still one queued request and one ask, so the repeated call neither restarted nor re-queued
    // anything.
    EXPECT_EQ(loader.requestQueue().requests().size(), 1);
    EXPECT_EQ(priority.asked, 1);

    // When its download ends, the source has nothing more: it is dropped in that refill and the
    // background source is asked at once.
    gate.open();
    ASSERT_TRUE(waitFor([&] { return background.asked > 0 && !background.finished.isEmpty(); }));
    // Once the priority source is dropped, the count goes back to the fixture's 2.
    EXPECT_EQ(loader.highPriorityDataSource(), nullptr);
    EXPECT_EQ(loader.concurrentCount(), 2);
    EXPECT_EQ(background.finished, QList<store::ObjectId>{onScreen->objectId()}) << "results go to the background source";
}

TEST_F(GRImagesLoaderTest, AListWithNothingToLoadLeavesTheBackgroundDownloadsAlone)
{
    Gate gate;
    gatePictures(gate);
    background.store = true;
    GRItem *item = itemWithPictures({"/gate/1.png", "/gate/2.png"});
    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 2; }));

    RecordingPictureSource list;
    // Each call asks the empty list once and drops it at once, which makes 3 asks in all.
    for (int i = 0; i < 3; ++i)
        loader.setHighPriorityDataSource(&list);
    EXPECT_EQ(list.asked, 3);
    EXPECT_EQ(loader.highPriorityDataSource(), nullptr);
    // The background item's downloads, already at the gate, were not cancelled by these calls.
    EXPECT_TRUE(loader.picturesInLoadingForIdentity(item->objectId()));
    gate.open();
    ASSERT_TRUE(waitFor([&] { return !background.finished.isEmpty(); }));
    EXPECT_EQ(item->pictures().size(), 2);
}

TEST_F(GRImagesLoaderTest, APictureWrittenWhileLoadingStopsIsKept)
{
    background.store = true;
    server.route("GET", "/pictures/*", FakeReply::text(picturebytes::png({64, 64}), "image/png"));
    GRItem *item = itemWithPictures({"/pictures/1.png"});
    // The workers are busy: the picture waits to be checked and written.
    QThreadPool *workers = QThreadPool::globalInstance();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Occupies every worker of the global pool with a task that waits on the promise, so the
    // downloaded picture cannot yet be checked or written.
    for (int i = 0; i < workers->maxThreadCount(); ++i)
        workers->start([released] { released.wait(); });
    loader.beginLoadPictures(item->picturesForEmpty(), item->objectId());
    // An empty queue means the download itself is over and only the worker's step is left.
    ASSERT_TRUE(waitFor([&] { return loader.requestQueue().requests().isEmpty(); }));
    loader.stopLoad();
    // Releases the workers, waits until they are done, then processes events so the queued result
    // can reach the item.
    release.set_value();
    workers->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(background.loaded.isEmpty()) << "a stopped request tells nobody";
    ASSERT_EQ(pictureFiles().size(), 1);
    ASSERT_EQ(item->pictures().size(), 1) << "the written file is recorded on the item";
    EXPECT_EQ(item->pictures().first()->file, pictureFiles().first());
}

TEST_F(GRImagesLoaderTest, AnOwnerWithAPictureTheDiskRefusedEndsPostponed)
{
    Gate gate;
    server.route("GET", "/gate/*", gate.handler(FakeReply::text("gone", "text/plain").withStatus(404)));
    server.route("GET", "/ok.png", FakeReply::text(picturebytes::png({64, 64}), "image/png"));
    // Makes the picture folder refuse writes for the rest of this test.
    testsupport::UnwritableFolder full(account->dictoryForDownloadedImage());
    // This item pairs a picture that downloads but cannot be written with a gated 404.
    GRItem *unwritten = itemWithPictures({"/ok.png", "/gate/missing.png"});
    GRItem *refused = itemWithPictures({"/gate/other.png"});
    background.offer(unwritten->objectId(), unwritten->picturesForEmpty());
    background.offer(refused->objectId(), refused->picturesForEmpty());
    loader.beginLoad();
    // Only ok.png can end before the gate opens, and its failed write is reported as
    // GRImageRequest 3.
    ASSERT_TRUE(waitFor([&] { return background.loaded.size() == 1; }));
    EXPECT_EQ(background.loaded.first().error, "GRImageRequest 3");

    gate.open();
    // Each of the two owners ends in exactly one of the two lists.
    ASSERT_TRUE(waitFor([&] { return background.finished.size() + background.postponed.size() == 2; }));
    EXPECT_EQ(background.postponed, QList<store::ObjectId>{unwritten->objectId()}) << "though its last picture was refused";
    EXPECT_EQ(background.finished, QList<store::ObjectId>{refused->objectId()});
}

TEST_F(GRImagesLoaderTest, PicturesLargerThanTheLimitAreFailuresAndNothingIsWritten)
{
    background.store = true;
    // One announces a length over the limit; the other announces none and grows past it.
    server.route("GET", "/huge.png",
                 FakeReply::text(QByteArray(sys::UrlRequest::StandardMaximumBodySize + 1, 'a'), "image/png"));
    // 1 MiB chunks arrive every millisecond with no announced length, so the limit can only be hit
    // while reading.
    server.route("GET", "/endless.png",
                 FakeReply::text(QByteArray(1024 * 1024, 'a'), "image/png").endless(std::chrono::milliseconds(1)));
    GRItem *item = itemWithPictures({"/huge.png", "/endless.png"});
    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();
    // A larger wait limit is passed because the endless reply must first stream past the maximum.
    ASSERT_TRUE(waitFor([&] { return !background.finished.isEmpty(); }, 20000));
    ASSERT_EQ(background.loaded.size(), 2);
    for (const RecordingPictureSource::Loaded &loaded : background.loaded)
        EXPECT_EQ(loaded.error, QStringLiteral("url %1").arg(sys::UrlConnection::DataLengthExceedsMaximum)) << loaded.imageURL.toStdString();
    EXPECT_TRUE(pictureFiles().isEmpty());
    EXPECT_EQ(item->pictureStatus(), GRItem::NoPictureSaved);
}

TEST_F(GRImagesLoaderTest, TheCountNeverFallsBelowOne)
{
    RecordingPictureSource priority;
    // A count of 0 is raised to 1.
    loader.setConcurrentCount(0);
    EXPECT_EQ(loader.concurrentCount(), 1);
    loader.setHighPriorityDataSource(&priority); // nothing to offer: dropped at once
    // The priority source was dropped at once, so no doubling applies and the count stays at 1.
    EXPECT_EQ(loader.concurrentCount(), 1);
    loader.setConcurrentCount(3);
    EXPECT_EQ(loader.concurrentCount(), 3);
    // The queue's own concurrency limit follows the loader's count.
    EXPECT_EQ(loader.requestQueue().maxConcurrentRequestCount(), 3);
}

TEST_F(GRImagesLoaderTest, APauseStopsOnlyTheAutomaticRefill)
{
    Gate gate;
    gatePictures(gate);
    // With a count of 1, the second item can only start through a refill.
    loader.setConcurrentCount(1);
    GRItem *first = itemWithPictures({"/gate/a.png"});
    GRItem *second = itemWithPictures({"/gate/b.png"});
    background.offer(first->objectId(), first->picturesForEmpty());
    background.offer(second->objectId(), second->picturesForEmpty());
    loader.beginLoad();
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));

    loader.setPaused(true);
    loader.setPaused(false); // a request is still queued: no refill
    EXPECT_EQ(background.asked, 1);
    loader.setPaused(true);
    // While paused, the end of the first item's download does not ask the source for the second
    // item.
    gate.open();
    ASSERT_TRUE(waitFor([&] { return background.finished.size() == 1; }));
    EXPECT_EQ(background.asked, 1) << "the finished request did not refill";
    // With nothing in flight and no refill, the loader is stopped.
    EXPECT_TRUE(loader.isStopped());

    // Unpausing with an empty queue refills at once, inside the call, as the ask count shows on
    // the next line.
    loader.setPaused(false);
    EXPECT_EQ(background.asked, 2);
    ASSERT_TRUE(waitFor([&] { return background.finished.size() == 2; }));
}

TEST_F(GRImagesLoaderTest, StoppingForgetsEverythingAndReportsNothing)
{
    Gate gate;
    gatePictures(gate);
    GRItem *item = itemWithPictures({"/gate/1.png", "/gate/2.png"});
    loader.beginLoadPictures(item->picturesForEmpty(), item->objectId());
    loader.beginLoadImage(server.url("/gate/icon.png"), feed->objectId());
    // Three downloads are requested, but with the count of two only two reach the gate.
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 2; }));
    loader.stopLoad();
    EXPECT_FALSE(loader.picturesInLoadingForIdentity(item->objectId()));
    EXPECT_FALSE(loader.imageInLoadingForIdentity(feed->objectId()));
    EXPECT_TRUE(loader.isStopped());
    gate.open();
    // served counts replies the gate has released, so the stopped requests still complete at the
    // server.
    ASSERT_TRUE(waitFor([&] { return gate.served() == 2; }));
    // Processing events gives any late result a chance to be logged before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(background.loaded.isEmpty());
    EXPECT_TRUE(background.finished.isEmpty());
    EXPECT_EQ(background.asked, 0) << "nothing refills after a stop";
}

TEST_F(GRImagesLoaderTest, DirectRequestsAreNotDoubled)
{
    Gate gate;
    gatePictures(gate);
    loader.setConcurrentCount(4);
    GRItem *item = itemWithPictures({"/gate/1.png"});
    loader.beginLoadPictures(item->picturesForEmpty(), item->objectId());
    // A second call for the same item adds no request.
    loader.beginLoadPictures(item->picturesForEmpty(), item->objectId());
    // An empty picture list queues nothing.
    loader.beginLoadPictures({}, itemWithPictures({})->objectId());
    loader.beginLoadImage(server.url("/gate/icon.png"), feed->objectId());
    loader.beginLoadImage(server.url("/gate/icon.png"), feed->objectId());
    loader.beginLoadImage({}, makeFeed("http://other.example.com/")->objectId());
    // The repeated and empty calls added nothing, which leaves one picture request and one icon
    // request.
    EXPECT_EQ(loader.requestQueue().requests().size(), 2);

    // An icon ends with its download alone; an item also with its end.
    gate.open();
    ASSERT_TRUE(waitFor([&] { return background.loaded.size() == 2; }));
    // The feed's icon appears in loaded but never in finished.
    EXPECT_EQ(background.finished, QList<store::ObjectId>{item->objectId()});
}

TEST_F(GRImagesLoaderTest, AnOwnerWithoutPicturesEndsAtOnceAndTheNextIsAskedLater)
{
    GRItem *bare = itemWithPictures({});
    background.offer(bare->objectId(), {});
    loader.beginLoad();
    // The owner with no pictures finishes inside beginLoad, after a single ask made during that
    // call.
    EXPECT_EQ(background.finished, QList<store::ObjectId>{bare->objectId()});
    EXPECT_EQ(background.asked, 1);
    // The next ask comes later and not from the same call.
    ASSERT_TRUE(waitFor([&] { return background.asked == 2; }));
}

TEST(GROfflineAvailability, FollowsTheSettingAndTheNetwork)
{
    struct Case {
        int setting;
        bool network;
        bool wifi;
        bool allowed;
    };
    // Read from the table: setting 0 never allows, 1 needs the network and Wi-Fi, 2 needs the
    // network alone, and 3 is refused.
    const Case cases[] = {
        {0, true, true, false},  {1, true, true, true},   {1, true, false, false}, {2, true, false, true},
        {2, false, false, false}, {1, false, true, false}, {3, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GROfflineAvailability::allows(c.setting, c.network, c.wifi), c.allowed)
            << c.setting << c.network << c.wifi;
}

TEST_F(GRImagesLoaderTest, NoPictureIsFetchedWhileThePicturesAreBeingDeleted)
{
    // Setting 2 needs only the network, following the table above.
    GRConfiguration::sharedInstance()->setDownloadImages(2);
    ASSERT_TRUE(GRImagesLoader::isAvailable()) << "downloads always on, the network up";
    // gIsDeletingImages is global, so it is reset at the end and later tests see it off; an EXPECT
    // failure does not skip that reset.
    gIsDeletingImages = true;
    EXPECT_FALSE(GRImagesLoader::isAvailable());
    gIsDeletingImages = false;
}

} // namespace
