// Deleting the current account's cached pictures from the settings screen, against a store whose
// items have pictures and thumbnails on disk: the question, the folders emptied off the main
// thread, every item's picture state reset, the picture downloads held back meanwhile, and the
// overlay's end after the pause.
#include "SettingsTest.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/store/Context.h"
#include "platform/ui/views/NavigationBar.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRImagesLoader.h"
#include "settings/GRCachedImagesDeletion.h"
#include "settings/GRiPadSettingsViewController.h"
#include "support/FakeGoogleReader.h"
#include "support/DiskWrites.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

class ImageDeletionTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // Points the reader endpoint at the fake server before any request is made, so the stalled
        // sign-in and the picture served in the last test both go to it.
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        // One feed and three items: "pictured" in the feed, "starredOnly" tagged only by a state
        // tag, and "plain" in the feed with no picture, so the tests can tell reset items from
        // untouched ones.
        feed = makeFeed("http://pictures.example/rss", "Pictures");
        pictured = makeItem("pictured", {feed});
        // This item has a state tag and no feed, so the OK test's check that it is reset shows
        // that the reset reaches items regardless of their subscription.
        starredOnly = makeItem("starred-only", {makeTag(GRTag::StateType, "user/-/state/com.google/starred")});
        plain = makeItem("plain", {feed});
        // Each picture's file is the item id plus ".jpg" and its thumbnail the id plus
        // "-thumb.jpg", e.g. "pictured.jpg" and "pictured-thumb.jpg", the same names putFiles
        // writes to disk.
        for (GRItem *item : {pictured, starredOnly}) {
            auto picture = GRPicture::picture();
            picture->src = "http://pictures.example/" + item->id() + ".jpg";
            picture->file = item->id() + ".jpg";
            item->addPicturesObject(picture);
            item->setPictureStatus(GRItem::PicturesSaved);
            item->setThumbPictureName(item->id() + "-thumb.jpg");
        }
        // Starts false, so seeing it true after a deletion proves the deletion marked the feed as
        // having items with images to load again.
        feed->setHasUnloadImagesItem(false);
        // The folders are derived from the current account, so they are read only after the base
        // SetUp has made that account.
        folders = GRCachedImagesDeletion::foldersOf(account);
        // Image downloading is set to 2 for these tests; the configuration is shared, so TearDown
        // puts it back to 0.
        GRConfiguration::sharedInstance()->setDownloadImages(2);
    }
    void TearDown() override
    {
        GRConfiguration::sharedInstance()->setDownloadImages(0);
        SettingsTest::TearDown();
    }

    // Writes three files: one picture at the top of the pictures folder, one in a nested
    // subfolder, and one thumbnail. The pictures folder therefore lists two entries, the file and
    // "nested", which the cancel test counts.
    void putFiles()
    {
        for (const QString &path : {folders.pictures + "/pictured.jpg", folders.pictures + "/nested/more.jpg",
                                    folders.thumbnails + "/pictured-thumb.jpg"}) {
            // mkpath also makes any missing parent, so the pictures and thumbnails folders exist
            // once this has run for every path.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("picture");
        }
    }
    // The screen has one group holding one action row whose UseFor is DeleteImage, so
    // selectRow(screen, 0, 0) always reaches the deletion row.
    GRiPadSettingsViewController *presentScreen()
    {
        return presentSettings(writeSettingsFile(
            "Offline", {spec::group("Offline"), spec::row("PSGRTitleSpecifier", {}, {}, {{"UseFor", "DeleteImage"}})}));
    }
    // A sign-in that never ends: a request of the account that a cancel would stop.
    void startAStalledRequest()
    {
        // The sign-in route answers with a reply that stalls, so the account stays SigningIn until
        // its requests are cancelled. Its status then shows whether the deletion stopped the
        // account's requests.
        reader.setFault("/accounts/ClientLogin", testsupport::FakeReply::text("Auth=x").stallingAfter(0));
        account->login();
        ASSERT_EQ(account->status(), GRAccount::SigningIn);
    }
    // Lists a folder's files and subfolders without "." and ".."; a folder that does not exist
    // gives an empty list.
    static QStringList entries(const QString &path)
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    testsupport::FakeNetworkReachability network{testsupport::FakeNetworkReachability::Network::WiFi};
    testsupport::FakeGoogleReader reader;
    GRFeed *feed = nullptr;
    GRItem *pictured = nullptr;
    GRItem *starredOnly = nullptr;
    GRItem *plain = nullptr;
    GRCachedImagesDeletion::Folders folders;
};

} // namespace

// No files were written, so both folders are empty. The row shows an information alert with only
// OK, and answering it stops nothing: the sign-in is still running and the deletion flag never
// goes up.
TEST_F(ImageDeletionTest, WithBothFoldersEmptyThereIsNothingToDeleteAndNothingIsStopped)
{
    startAStalledRequest();
    GRiPadSettingsViewController *screen = presentScreen();
    selectRow(screen, 0, 0);
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->tag(), GRiPadSettingsViewController::NoImagesAlertTag);
    EXPECT_EQ(alerts.top()->message(), "The current account has no cached images?");
    EXPECT_EQ(alerts.top()->buttonTitles(), QStringList({"OK"}));
    alerts.clickButton(0);
    EXPECT_EQ(account->status(), GRAccount::SigningIn);
    EXPECT_FALSE(gIsDeletingImages);
}

// With files on disk the confirmation alert appears. Its cancel button must leave the sign-in
// running, both entries of the pictures folder in place and the item still marked PicturesSaved.
TEST_F(ImageDeletionTest, TheQuestionStopsNothingUnlessItIsAnsweredOK)
{
    putFiles();
    startAStalledRequest();
    GRiPadSettingsViewController *screen = presentScreen();
    selectRow(screen, 0, 0);
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->tag(), GRiPadSettingsViewController::DeleteImagesAlertTag);
    EXPECT_EQ(alerts.top()->message(), "Are you sure to delete all cached images of the current account?");
    alerts.clickButton(alerts.top()->cancelButtonIndex());
    EXPECT_EQ(account->status(), GRAccount::SigningIn) << "Cancel leaves the account's requests running";
    EXPECT_EQ(entries(folders.pictures).size(), 2);
    EXPECT_EQ(pictured->pictureStatus(), GRItem::PicturesSaved);
}

// Button 1 is OK. Right after it, before any file is removed, the account's requests are cancelled
// (status Idle), the global flag is raised, the image loader is unavailable, and the overlay
// blocks both the screen and the navigation bar.
TEST_F(ImageDeletionTest, OKEmptiesTheFoldersResetsEveryItemWithPicturesAndEndsAfterThePause)
{
    testsupport::ManualClock clock;
    putFiles();
    startAStalledRequest();
    GRiPadSettingsViewController *screen = presentScreen();
    selectRow(screen, 0, 0);
    alerts.clickButton(1); // OK
    EXPECT_EQ(account->status(), GRAccount::Idle) << "the account's requests stopped";
    EXPECT_TRUE(gIsDeletingImages);
    EXPECT_FALSE(GRImagesLoader::isAvailable());
    EXPECT_TRUE(OWIpadLoadingFactory::isShow());
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(navigation->navigationBar()->isUserInteractionEnabled());

    // The folders are emptied off the main thread, so the test polls for up to 10 seconds until
    // the item's reset has been seen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return pictured->pictureStatus() == GRItem::PicturesNotFetched; }, 10000));
    EXPECT_TRUE(entries(folders.pictures).isEmpty());
    EXPECT_TRUE(entries(folders.thumbnails).isEmpty());
    // The pictures folder is removed and made again, so it must still exist as a directory even
    // though it is now empty.
    EXPECT_TRUE(QFileInfo(folders.pictures).isDir()) << "made again";
    // Both items that had a picture lose their thumbnail name and the file of their one picture
    // record, but keep the record itself.
    for (GRItem *item : {pictured, starredOnly}) {
        SCOPED_TRACE(item->id().toStdString());
        EXPECT_EQ(item->pictureStatus(), GRItem::PicturesNotFetched) << "also an item of no subscription";
        EXPECT_TRUE(item->thumbPictureName().isNull());
        ASSERT_EQ(item->pictures().size(), 1) << "the picture records stay";
        EXPECT_TRUE(item->pictures().first()->file.isEmpty());
    }
    EXPECT_TRUE(feed->hasUnloadImagesItem());

    // The manual clock drives the pause. One millisecond short of kSuccessDelay the flag is still
    // up; the exact delay ends the deletion, makes the loader available again, hides the overlay
    // and lets the screen take input.
    clock.advance(GRCachedImagesDeletion::kSuccessDelay - 1ms);
    EXPECT_TRUE(gIsDeletingImages) << "the success waits for the pause";
    clock.advance(1ms);
    EXPECT_FALSE(gIsDeletingImages);
    EXPECT_TRUE(GRImagesLoader::isAvailable());
    EXPECT_FALSE(OWIpadLoadingFactory::isShow());
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // No unsaved changes remain at the end, so the reset items were saved once the deletion
    // finished.
    EXPECT_FALSE(account->context()->hasChanges()) << "saved, the lock being free";
}

// The thumbnails folder is removed before the question is asked. The alert still appears because
// the pictures folder has files, and afterwards that missing folder must not have been created.
TEST_F(ImageDeletionTest, AMissingFolderIsAskedAboutButNotMadeAndAScreenThatGoesTakesOnlyItsOverlay)
{
    testsupport::ManualClock clock;
    putFiles();
    QDir(folders.thumbnails).removeRecursively();
    GRiPadSettingsViewController *screen = presentScreen();
    selectRow(screen, 0, 0);
    ASSERT_EQ(alerts.top()->tag(), GRiPadSettingsViewController::DeleteImagesAlertTag);
    alerts.clickButton(1);

    // Dismissing the screen in the middle of the deletion takes the overlay away at once, yet the
    // deletion goes on: items are still reset and the flag drops only when kSuccessDelay has
    // passed.
    presenter.dismissModalViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(OWIpadLoadingFactory::isShow()) << "the overlay went with the screen";
    ASSERT_TRUE(QTest::qWaitFor([this] { return pictured->pictureStatus() == GRItem::PicturesNotFetched; }, 10000));
    EXPECT_TRUE(gIsDeletingImages) << "the deletion itself goes on to its end";
    clock.advance(GRCachedImagesDeletion::kSuccessDelay);
    EXPECT_FALSE(gIsDeletingImages);
    EXPECT_FALSE(QFileInfo::exists(folders.thumbnails)) << "a folder that was not there is not made";
    EXPECT_TRUE(entries(folders.pictures).isEmpty());
}

// A picture download for "plain" is caught in the middle of writing when the deletion starts.
// After both finish, the pictures folder must be empty and the item must name no file, so a late
// write is neither kept nor recorded.
TEST_F(ImageDeletionTest, APictureStillBeingWrittenWhenTheDeletionStartsIsNeitherKeptNorRecorded)
{
    testsupport::ManualClock clock;
    testsupport::DiskWrites disk;
    // A 64 by 64 image of random pixels, with alpha forced to opaque, is encoded as PNG and served
    // at /late.png.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    }
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "PNG"));
    reader.server().route("GET", "/late.png", testsupport::FakeReply::text(png, "image/png"));
    // The item's summary holds a single img tag pointing at the served PNG; the loader is then
    // started on plain's pictures.
    plain->setSummary(QStringLiteral("<p><img src=\"%1\"></p>").arg(reader.server().url("/late.png")));

    // The picture is in place, but its worker has not said so yet when the deletion starts.
    disk.holdWritersInto(folders.pictures);
    // Writes into the pictures folder are held. Waiting until exactly one writer is held means the
    // download is in the middle of writing when start is called.
    GRImagesLoader::sharedInstance()->beginLoadPictures(plain->picturesForEmpty(), plain->objectId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.writersHeld() == 1; }, 10000));
    // The deletion is started directly with an empty second argument, so no screen and no overlay
    // take part.
    GRCachedImagesDeletion::start(folders, {});
    ASSERT_TRUE(QTest::qWaitFor([this] { return feed->hasUnloadImagesItem(); }, 10000)) << "the items were reset";
    // The held writer is let go only after the items were reset. Draining the thread pool and then
    // the event queue lets the late write and its report finish before the checks.
    disk.holdWritersInto({});
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_TRUE(entries(folders.pictures).isEmpty());
    for (const GRPictureRef &picture : plain->pictures())
        EXPECT_TRUE(picture->file.isEmpty()) << "the item names a file the deletion took: " << picture->file.toStdString();
    // Advancing past the pause ends the deletion before the fixture tears down.
    clock.advance(GRCachedImagesDeletion::kSuccessDelay);
}
