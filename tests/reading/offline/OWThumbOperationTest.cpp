/*
 * Checks two kinds of operation, run on an OperationQueue with a Recorder as delegate of both.
 * OWThumbOperation picks a picture from a list and makes a square thumbnail of its middle, and
 * OWCachePicOperation writes bytes to a file. The thumbnail helper queues one operation and waits,
 * processing events, until the recorder holds one more finished thumbnail. The cache tests count
 * success and failure callbacks and then list the target folder, hidden files included, to see
 * that no partial or stray file was left.
 */
#include "platform/foundation/OperationQueue.h"
#include "reading/offline/GRPictureCacheRound.h"
#include "reading/offline/OWCachePicOperation.h"
#include "reading/offline/OWThumbOperation.h"
#include "reading/offline/PictureBytes.h"
#include "support/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps every finished thumbnail operation and the token text of each written or failed cache
// operation, in callback order.
struct Recorder : OWThumbOperationDelegate, OWCachePicOperationDelegate {
    void thumbOperationDidFinished(OWThumbOperation *operation) override { thumbs.append(operation); }
    void didFinishedCachedPic(OWCachePicOperation *operation) override { written.append(operation->token().toString()); }
    void didFailedCachedPic(OWCachePicOperation *operation) override { failed.append(operation->token().toString()); }
    QList<OWThumbOperation *> thumbs;
    QStringList written;
    QStringList failed;
};

class OWThumbOperationTest : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs one thumbnail operation over the pictures and answers what it delivered.
    std::shared_ptr<OWThumbOperation> thumbnail(const QList<OWThumbOperation::Picture> &pictures)
    {
        auto operation = std::make_shared<OWThumbOperation>(pictures, store::ObjectId(), &recorder);
        const int before = recorder.thumbs.size();
        queue.addOperation(operation);
        // Counting from the size before lets the helper run more than once per test; qWaitFor
        // processes events for up to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.thumbs.size() == before + 1; }, 10000));
        return operation;
    }

    static QColor colourAt(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

    QTemporaryDir folder;
    foundation::OperationQueue queue{1};
    Recorder recorder;
};

TEST_F(OWThumbOperationTest, TheThumbnailKeepsTheMiddleOfThePicture)
{
    // The sample points below assume a 100 x 100 thumbnail, so the size is checked first.
    ASSERT_EQ(OWThumbOperation::thumbImageSize(), QSize(100, 100));
    // Four bands across a 300 x 200 picture: scaled to 150 x 100, the thumbnail cuts 25 pixels
    // from each side, so a third of the first and the last band remain.
    const auto wide = thumbnail({{"wide.png", write("wide.png", picturebytes::bands({300, 200}))}});
    const QImage thumb = QImage::fromData(wide->thumbData(), "PNG");
    EXPECT_EQ(thumb.size(), QSize(100, 100));
    EXPECT_EQ(wide->imageName(), "wide.png");
    // Bands 75 pixels wide become 37.5 after scaling, and with 25 cut off the left their edges
    // fall at 12.5, 50 and 87.5, so x = 5, 20, 80 and 95 land in the four bands in turn.
    const QList<QColor> across = {colourAt(thumb, 5, 50), colourAt(thumb, 20, 50), colourAt(thumb, 80, 50),
                                  colourAt(thumb, 95, 50)};
    EXPECT_EQ(across, (QList<QColor>{picturebytes::bandColour(0), picturebytes::bandColour(1), picturebytes::bandColour(2),
                                     picturebytes::bandColour(3)}));

    // On a 200 x 300 picture with horizontal bands, scaling gives 100 x 150 and 25 is cut at top
    // and bottom, so y = 5 lies in the first band and y = 95 in the last.
    const auto tall = thumbnail({{"tall.png", write("tall.png", picturebytes::bands({200, 300}, true))}});
    const QImage tallThumb = tall->thumbImage();
    EXPECT_EQ(colourAt(tallThumb, 50, 5), picturebytes::bandColour(0));
    EXPECT_EQ(colourAt(tallThumb, 50, 95), picturebytes::bandColour(3));
}

TEST_F(OWThumbOperationTest, OnlyPicturesLargerThanTheThumbnailQualify)
{
    // Only fit.png should be chosen: a 100 x 300 picture fails although its height exceeds 100,
    // and the text file, the header-only PNG declaring a huge size and the missing file are passed
    // over too.
    const auto chosen = thumbnail({{"small.png", write("small.png", picturebytes::png({100, 300}))},
                                   {"text.png", write("text.png", QByteArray(5000, 'x'))},
                                   {"huge.png", write("huge.png", picturebytes::declaredPng({60000, 60000}, 4000))},
                                   {"missing.png", QDir(folder.path()).filePath("missing.png")},
                                   {"fit.png", write("fit.png", picturebytes::png({101, 101}))}});
    EXPECT_EQ(chosen->imageName(), "fit.png");
    EXPECT_FALSE(chosen->thumbData().isEmpty());

    // Reuses the 100 x 300 file written above; with no qualifying picture both the image and the
    // name come back empty.
    const auto none = thumbnail({{"small.png", QDir(folder.path()).filePath("small.png")}});
    EXPECT_TRUE(none->thumbImage().isNull());
    EXPECT_TRUE(none->imageName().isEmpty()) << "the owner records that the item has no thumbnail";
}

TEST_F(OWThumbOperationTest, AFileIsWrittenWholeOrNotAtAll)
{
    const QString target = QDir(folder.path()).filePath("thumbs/one.png");
    const QString blocked = QDir(write("plain-file", "x")).filePath("under-a-file.png");
    // One write goes into a folder that does not exist yet, one under a plain file, and one with
    // empty bytes to the first target; a fourth is cancelled before queueing. Only the first two
    // should call back.
    queue.addOperation(std::make_shared<OWCachePicOperation>("bytes", target, "one.png", "one", store::ObjectId(), &recorder));
    queue.addOperation(std::make_shared<OWCachePicOperation>("bytes", blocked, "two.png", "two", store::ObjectId(), &recorder));
    queue.addOperation(std::make_shared<OWCachePicOperation>(QByteArray(), target, "three.png", "three", store::ObjectId(), &recorder));
    auto cancelled = std::make_shared<OWCachePicOperation>("bytes", QDir(folder.path()).filePath("four.png"), "four.png",
                                                           "four", store::ObjectId(), &recorder);
    cancelled->cancel();
    queue.addOperation(cancelled);
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.written.size() + recorder.failed.size() == 2; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.written, QStringList{"one"});
    EXPECT_EQ(recorder.failed, QStringList{"two"});
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "bytes");
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("four.png")));
    // Hidden files are listed too, so a leftover temporary file would show; the content check
    // shows the empty write did not replace one.png.
    EXPECT_EQ(QDir(folder.path() + "/thumbs").entryList(QDir::Files | QDir::Hidden), QStringList{"one.png"});
}

TEST_F(OWThumbOperationTest, WritesOfACacheRoundThatEndedLeaveNoFileAndFail)
{
    testsupport::DiskWrites disk;
    const QDir thumbs(folder.filePath("thumbs"));
    auto operation = [&](const QString &name) {
        return std::make_shared<OWCachePicOperation>("bytes", thumbs.filePath(name + ".png"), name + ".png", name,
                                                      store::ObjectId(), &recorder);
    };
    // One is in place but has not said so when the cached pictures are deleted; the other has
    // not started yet.
    disk.holdWritersInto(thumbs.path());
    queue.addOperation(operation("placed"));
    // The second write is queued only once the first is held inside the folder, so the round ends
    // with one write in progress and one not started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.writersHeld() == 1; }, 10000));
    queue.addOperation(operation("waiting"));
    GRPictureCacheRound::end();
    disk.holdWritersInto({});
    queue.waitUntilAllOperationsAreFinished();

    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.written.size() + recorder.failed.size() == 2; }, 10000));
    // Both writes are reported failed and the folder stays empty, whichever stage each was in when
    // the round ended.
    EXPECT_EQ(recorder.failed, QStringList({"placed", "waiting"}));
    EXPECT_TRUE(thumbs.entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
