/*
 * Tests what GRImagesLoader does with finished downloads: which item pictures are kept and written
 * to disk, how feed icons and friend photos are checked and scaled, and how these results reach
 * the store. Each test first routes paths on the fake server. It then starts downloads either
 * through the background source (offer, then beginLoad) or directly with beginLoadImage, and waits
 * until the RecordingPictureSource logs a loaded or finished entry. After that it checks the item,
 * the picture files on disk, or the store read back from its file. The fixture turns on the
 * source's store flag and allows two downloads at once, and some tests drive time by hand with a
 * ManualClock.
 */
#include "reading/offline/OfflineTest.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItem.h"
#include "reading/offline/Gate.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/offline/PictureBytes.h"
#include "reading/offline/RecordingPictureSource.h"
#include "support/ManualClock.h"
#include "support/reader/StoreFile.h"

#include <QMap>

using testsupport::FakeReply;

namespace {

// The loader with a source that stores results the way the subscription list does.
class GRImagesHandlerTest : public OfflineTest {
protected:
    void SetUp() override
    {
        OfflineTest::SetUp();
        // With store set, the recording source keeps reported pictures on their item, so the tests
        // can check item->pictures() and the files on disk.
        background.store = true;
        loader.setDataSource(&background);
        loader.setConcurrentCount(2);
    }
    void TearDown() override
    {
        // Stopping before the base teardown keeps any request still pending from reporting to the
        // source after the test has ended.
        loader.stopLoad();
        OfflineTest::TearDown();
    }

    // Maps each reported URL's path to its error text, where an empty string means success;
    // QMap::insert replaces, so a path reported twice keeps its last error.
    QMap<QString, QString> errorsByPath() const
    {
        QMap<QString, QString> errors;
        for (const RecordingPictureSource::Loaded &loaded : background.loaded)
            errors.insert(QUrl(loaded.imageURL).path(), loaded.error);
        return errors;
    }

    // Loads the icon or photo of a tag from `path`, answered with `body`.
    void loadImage(GRTag *owner, const QString &path, const QByteArray &body)
    {
        // The route is set before the download starts, so the first request already finds its
        // reply.
        server.route("GET", path.toUtf8(), FakeReply::text(body, "image/png"));
        // Counting the reports before starting makes the wait end on this image's own entry: with
        // 2 already logged, it waits for 3.
        const int before = background.loaded.size();
        loader.beginLoadImage(server.url(path), owner->objectId());
        // A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(waitFor([&] { return background.loaded.size() == before + 1; }));
    }

    // Members are destroyed in reverse order, so the source goes before the loader that points to
    // it; TearDown's stopLoad runs before either.
    GRImagesLoader loader;
    RecordingPictureSource background;
};

// One item carries seven pictures; each is reported with its own error, and only the ones that
// pass are written and recorded.
TEST_F(GRImagesHandlerTest, OnlyWholePicturesOfSomeSizeAreStored)
{
    const QByteArray picture = picturebytes::png({64, 64});
    // A 2048-byte reply fails while 2049 passes, so the whole picture is kept above that size and
    // its result depends on its content alone.
    ASSERT_GT(picture.size(), 2049);
    server.route("GET", "/ok.png", FakeReply::text(picture, "image/png"));
    // The 4000-byte body is large enough that only the 404 status can fail it.
    server.route("GET", "/missing.png", FakeReply::text(QByteArray(4000, 'x'), "text/html").withStatus(404));
    // Only the first 1000 bytes of a valid picture arrive; the test requires some error but not a
    // particular one.
    server.route("GET", "/truncated.png", FakeReply::text(picture, "image/png").truncatedAt(1000));
    // This reply has enough bytes and a 200 status, but it is not a picture.
    server.route("GET", "/page.png", FakeReply::text(QByteArray(4000, 'x'), "text/html"));
    // The header announces 100000 by 100000 pixels in only 4000 bytes, and it gets the same error
    // as the HTML page.
    server.route("GET", "/huge.png", FakeReply::text(picturebytes::declaredPng({100000, 100000}, 4000), "image/png"));
    // The same small header padded to 2048 and then to 2049 bytes marks the two sides of the size
    // check.
    server.route("GET", "/2048.png", FakeReply::text(picturebytes::declaredPng({10, 10}, 2048), "image/png"));
    server.route("GET", "/2049.png", FakeReply::text(picturebytes::declaredPng({10, 10}, 2049), "image/png"));
    GRItem *item = itemWithPictures({"/ok.png", "/missing.png", "/truncated.png", "/page.png", "/huge.png", "/2048.png",
                                     "/2049.png"});
    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();
    // finished is logged only after the item's last picture ends, so all seven reports are in by
    // then.
    ASSERT_TRUE(waitFor([&] { return !background.finished.isEmpty(); }));

    const QMap<QString, QString> errors = errorsByPath();
    EXPECT_EQ(errors.value("/ok.png"), "");
    EXPECT_EQ(errors.value("/2049.png"), "") << "checked by its header only";
    EXPECT_EQ(errors.value("/missing.png"), "http 404");
    EXPECT_NE(errors.value("/truncated.png"), "");
    EXPECT_EQ(errors.value("/page.png"), "GRImageRequest 1");
    EXPECT_EQ(errors.value("/huge.png"), "GRImageRequest 1");
    EXPECT_EQ(errors.value("/2048.png"), "GRImageRequest 2");

    QStringList stored;
    for (const GRPictureRef &saved : item->pictures()) {
        stored.append(saved->file);
        // Only the two accepted sources may be recorded on the item.
        EXPECT_TRUE(saved->src.endsWith("/ok.png") || saved->src.endsWith("/2049.png")) << qPrintable(saved->src);
    }
    // Sorted before the comparison with the files on disk, because the downloads end in no fixed
    // order.
    stored.sort();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(pictureFiles(), stored) << "nothing else, not even half a file, is on disk";
    EXPECT_EQ(item->pictureStatus(), GRItem::PicturesSaved);
    // Across every picture of the item, a file name is set exactly when it is one of the stored
    // files; rejected pictures keep an empty file.
    for (const GRPictureRef &found : item->allPictures())
        EXPECT_EQ(found->file.isEmpty(), !stored.contains(found->file)) << qPrintable(found->src);
}

TEST_F(GRImagesHandlerTest, AStalledDownloadEndsOnTheClockWithNothingStored)
{
    testsupport::ManualClock clock;
    // The reply sends 100 bytes and then stops sending without closing.
    server.route("GET", "/stall.png", FakeReply::text(picturebytes::png({64, 64}), "image/png").stallingAfter(100));
    GRItem *item = itemWithPictures({"/stall.png"});
    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();
    // Time is moved only once the request has reached the server, so no advance is spent before
    // the transfer starts.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    // The transfer's own time-out runs on the clock; its idle timer restarts as bytes arrive.
    ASSERT_TRUE(waitFor([&] {
        // Moving one second per poll lets the idle timer run out whatever its length, while
        // waitFor's own limit still bounds the test.
        clock.advance(std::chrono::seconds(1));
        return !background.finished.isEmpty();
    }));
    // The second space-separated word of the error text is the code being checked.
    EXPECT_EQ(background.loaded.first().error.section(' ', 1), "-1001");
    EXPECT_EQ(item->pictureStatus(), GRItem::NoPictureSaved);
    EXPECT_TRUE(item->pictures().isEmpty());
    EXPECT_TRUE(pictureFiles().isEmpty());
}

TEST_F(GRImagesHandlerTest, FeedIconsMustBeRealPicturesOfSomeSize)
{
    // Pads the encoded PNG with zero bytes up to exactly `bytes`, so the byte count and the pixel
    // size can be varied apart from each other.
    const auto padded = [](QSize size, int bytes) {
        QByteArray png = picturebytes::png(size, false);
        return png + QByteArray(bytes - png.size(), '\0'); // after the end chunk, where readers stop
    };
    struct Case {
        const char *path;
        QByteArray body;
        bool accepted;
    };
    // Measured against the accepted 4x16 picture of 600 bytes, each other case changes one thing:
    // 449 bytes, both sides of 4 pixels, or bytes that are no picture.
    const Case cases[] = {
        {"/449.png", padded({16, 16}, 449), false},
        {"/4x4.png", padded({4, 4}, 600), false},
        {"/4x16.png", padded({4, 16}, 600), true},
        {"/text.png", QByteArray(600, 'x'), false},
    };
    for (const Case &c : cases) {
        // Each case gets its own feed, so an earlier case's icon cannot satisfy a later case's
        // check.
        GRFeed *iconFeed = makeFeed(QStringLiteral("http://icons.example.com%1").arg(c.path));
        iconFeed->setFaviconLink(server.url(c.path));
        loadImage(iconFeed, c.path, c.body);
        // A refused icon clears the feed's favicon link and leaves its icon null; an accepted one
        // keeps the link and sets the icon.
        EXPECT_EQ(iconFeed->faviconLink().isEmpty(), !c.accepted) << c.path;
        EXPECT_EQ(iconFeed->icon().isNull(), !c.accepted) << c.path;
    }
}

TEST_F(GRImagesHandlerTest, APhotoIsTakenAsItDecodes)
{
    auto *person = GRFriend::createNewFriendInManagedObjectContext(context);
    // An existing 8x8 photo shows that a refused download clears the old photo rather than keeping
    // it.
    person->setIcon(QImage(8, 8, QImage::Format_RGB32));
    loadImage(person, "/photo.txt", QByteArray(900, 'x'));
    EXPECT_TRUE(person->icon().isNull());
    loadImage(person, "/photo.png", picturebytes::png({24, 24}));
    // The accepted photo keeps its own 24x24 size, since that is under the 48-pixel limit checked
    // below.
    EXPECT_EQ(person->icon().size(), QSize(24, 24));
    EXPECT_TRUE(background.finished.isEmpty()) << "icons and photos end with their download alone";
}

TEST_F(GRImagesHandlerTest, StoredPicturesIconsAndPhotosReachTheDiskWithinTheDelay)
{
    testsupport::ManualClock clock;
    server.route("GET", "/ok.png", FakeReply::text(picturebytes::png({64, 64}), "image/png"));
    GRItem *item = itemWithPictures({"/ok.png"});
    GRFeed *iconFeed = makeFeed("http://icons.example.com/rss");
    auto *person = GRFriend::createNewFriendInManagedObjectContext(context);
    // Saving first puts the three new objects in the store file, so only the loaded picture, icon
    // and photo are left for the delayed save.
    ASSERT_TRUE(GRCoreData::trySave(context));

    background.offer(item->objectId(), item->picturesForEmpty());
    loader.beginLoad();
    ASSERT_TRUE(waitFor([&] { return !background.finished.isEmpty(); }));
    loadImage(iconFeed, "/icon.png", picturebytes::png({16, 16}));
    loadImage(person, "/photo.png", picturebytes::png({24, 24}));

    // Advancing by exactly the coalescing delay must be enough for the pending save to run,
    // because no explicit save follows.
    clock.advance(GRCoalescedSave::Delay);
    // Reads the objects back from the saved store rather than from the live context.
    testsupport::StoreFile stored(*context);
    const QList<GRPictureRef> pictures = stored.object<GRItem>(item->objectId())->pictures();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first()->file, pictureFiles().value(0));
    EXPECT_FALSE(stored.object<GRFeed>(iconFeed->objectId())->icon().isNull());
    EXPECT_FALSE(stored.object<GRFriend>(person->objectId())->icon().isNull());
}

TEST_F(GRImagesHandlerTest, IconsAndPhotosAreStoredAtTheSizeTheirRowsDraw)
{
    // Rows draw icons in 16 points and photos in 24, at most two pixels to the point.
    GRFeed *wide = makeFeed("http://wide.example.com/");
    GRFeed *small = makeFeed("http://small.example.com/");
    auto *person = GRFriend::createNewFriendInManagedObjectContext(context);
    // 2400x1200 becomes 32x16: the longer side is brought down to 32 (16 points at two pixels) and
    // the 2:1 shape is kept.
    loadImage(wide, "/wide.png", picturebytes::png({2400, 1200}));
    loadImage(small, "/small.png", picturebytes::png({20, 20}));
    // 900x900 becomes 48x48, which is 24 points at two pixels.
    loadImage(person, "/photo.png", picturebytes::png({900, 900}));

    // This test moves no clock, so it saves explicitly.
    ASSERT_TRUE(GRCoreData::trySave(context));
    testsupport::StoreFile stored(*context);
    EXPECT_EQ(stored.object<GRFeed>(wide->objectId())->icon().size(), QSize(32, 16));
    EXPECT_EQ(stored.object<GRFeed>(small->objectId())->icon().size(), QSize(20, 20)) << "never enlarged";
    EXPECT_EQ(stored.object<GRFriend>(person->objectId())->icon().size(), QSize(48, 48));
}

TEST_F(GRImagesHandlerTest, AnOwnerGoneMeanwhileIsLeftAlone)
{
    QStringList logged;
    // Captures log lines so the test can check that nothing was logged as "unhandled" when the
    // result met a deleted owner.
    foundation::setLogSink([&](const QString &line) { logged.append(line); });
    Gate gate;
    // The gate holds the request, so the item can be deleted while its download is still waiting.
    server.route("GET", "/gate/*", gate.handler(FakeReply::text(picturebytes::png({64, 64}), "image/png")));
    GRItem *item = itemWithPictures({"/gate/1.png"});
    // The identity is kept aside because the item pointer is no longer usable after deletion.
    const store::ObjectId identity = item->objectId();
    context->save();
    loader.beginLoadPictures(item->picturesForEmpty(), identity);
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    GRCoreData::deleteObject(item);
    context->save();
    gate.open();
    ASSERT_TRUE(waitFor([&] { return !background.loaded.isEmpty(); }));
    // The default sink is restored before `logged` goes out of scope.
    foundation::setLogSink({});
    EXPECT_TRUE(logged.filter("unhandled").isEmpty());
    // The wait is needed because the written file can be removed after the report arrives.
    EXPECT_TRUE(waitFor([&] { return pictureFiles().isEmpty(); })) << "the file written meanwhile goes too";
}

} // namespace
