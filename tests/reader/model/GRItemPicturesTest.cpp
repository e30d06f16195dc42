/*
 * Checks how an item finds pictures in its summary HTML, rewrites that HTML to point at downloaded
 * files, stores picture records, checks files on disk, removes quoted block quotes, names picture
 * files and encodes images. itemWithSummary puts each item under one label tag, with an id made
 * unique by the made counter. writeFile creates a placeholder where the account expects a
 * download, so verifyImagesWithPath can see which files exist. Frame is the wrapper
 * localHtmlFromHtml is expected to put around each picture.
 */
#include "support/reader/ReaderAccountTest.h"

#include "platform/store/Context.h"
#include "core/GRUtility.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRImageTransformer.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <QFile>
#include <QImage>
#include <QThreadPool>

namespace {

// The expected wrapper must match the output exactly, spacing included; %1 takes the picture
// markup.
const QString Frame = "<div  ongesturestart=\"gestureStart(event);\"ongesturechange=\"gestureChange(event);\""
                      "ongestureend=\"gestureEnd(event);\" >%1</div>";

class GRItemPicturesTest : public ReaderAccountTest {
protected:
    GRItem *itemWithSummary(const QString &summary)
    {
        GRTag *tag = makeTag(GRTag::LabelType, "user/-/label/Pictures");
        // ++made gives item-1, item-2 and so on; the summary is passed nested under the content
        // map's content key.
        GRItem *item = GRItem::createWithDic({{"id", "item-" + QString::number(++made)}, {"content", QVariantMap{{"content", summary}}}}, tag);
        tag->addItemsObject(item);
        return item;
    }

    // Reduces pictures to their src values so lists compare as strings.
    static QStringList sources(const QList<GRPictureRef> &pictures)
    {
        QStringList found;
        for (const GRPictureRef &picture : pictures)
            found.append(picture->src);
        return found;
    }

    void writeFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The contents do not matter; only the file's existence is checked.
        file.write("png");
    }

    int made = 0;
};

TEST_F(GRItemPicturesTest, PicturesAreFoundInTheSummary)
{
    struct Case {
        const char *html;
        QStringList sources;
    };
    // Pictures with a width of 0, a non-numeric width, no src or an empty src are skipped;
    // upper-case tags and a stray > in text are handled.
    const Case cases[] = {
        {"<p>No pictures here</p>", {}},
        {"<img src=\"a.png\" width=\"0\"><img src=\"b.png\">", {"b.png"}},
        {"<IMG SRC=\"c.png\" WIDTH=\"20\"/> <img width=\"x\" src=\"d.png\">", {"c.png"}},
        {"<img alt=\"no source\"><img src=\"\">", {}},
        {"text > stray <img src=\"e.png\">", {"e.png"}},
    };
    // imagesFromHtml parses its argument, so the item's own summary can be empty.
    GRItem *item = itemWithSummary({});
    for (const Case &c : cases)
        EXPECT_EQ(sources(item->imagesFromHtml(c.html)), c.sources) << c.html;
}

TEST_F(GRItemPicturesTest, APictureInsideALinkKeepsTheLinkAndIsNotWrappedAgain)
{
    GRItem *item = itemWithSummary("<p><a href=\"http://site.example/full.jpg\"><img src=\"http://site.example/small.jpg\"></a>"
                                   "<table><tr><td><img src=\"http://site.example/alone.png\" width=\"40\"></td></tr></table></p>");
    // The first picture takes the href of the link around it; the second comes after the link has
    // closed, so it has none.
    const QList<GRPictureRef> all = item->allPictures();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0]->href, "http://site.example/full.jpg");
    EXPECT_TRUE(all[1]->href.isEmpty()) << "the link ended before it";
    EXPECT_EQ(item->picturesForEmpty().size(), 2);
    // A picture without a link is found by its own src.
    EXPECT_EQ(item->pictureByHref("http://site.example/full.jpg"), all[0]);
    EXPECT_EQ(item->pictureByHref("http://site.example/alone.png"), all[1]);

    // Only the second picture gets a file, so only its markup is rewritten to the file name and
    // wrapped in a link to its original address; the linked picture is wrapped in Frame but keeps
    // its src and gets no second link.
    all[1]->file = "0123ABCD.png";
    item->addPicturesObject(all[1]);
    const QString local = item->localHtmlFromHtml(item->summary());
    // The expected text also drops the table element's own tags while keeping its rows and cells.
    EXPECT_EQ(local, "<p><a href=\"http://site.example/full.jpg\">"
                         + Frame.arg("<img src=\"http://site.example/small.jpg\">")
                         + "</a><tr><td>"
                         + Frame.arg("<a href=\"http://site.example/alone.png\"><img src=\"0123ABCD.png\" width=\"40\"></a>")
                         + "</td></tr></p>")
        << "a downloaded picture points at its file; one without a file keeps its address";
}

TEST_F(GRItemPicturesTest, ASummaryWithoutPicturesIsCopiedUnchanged)
{
    // With no pictures the HTML comes back unchanged, including the bare &.
    const QString html = "<table><tr><td>Plain & simple</td></tr></table>";
    GRItem *item = itemWithSummary(html);
    EXPECT_TRUE(item->allPictures().isEmpty());
    EXPECT_EQ(item->localHtmlFromHtml(html), html);
}

TEST_F(GRItemPicturesTest, SavedPicturesAreStoredAndReused)
{
    GRItem *item = itemWithSummary("<img src=\"http://site.example/a.png\"><img src=\"http://site.example/b.png\">");
    GRPictureRef saved = item->allPictures().first();
    // Only the first picture is given a file and added as a stored record.
    saved->file = "AAAA.png";
    item->addPicturesObject(saved);
    ASSERT_TRUE(context->save());

    store::Context other(context->sharedCoordinator());
    auto *stored = static_cast<GRItem *>(other.existingObjectWithId(item->objectId()));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->pictures().size(), 1);
    EXPECT_EQ(stored->pictures().first()->file, "AAAA.png");
    const QList<GRPictureRef> all = stored->allPictures();
    ASSERT_EQ(all.size(), 2);
    // Pointer equality shows that allPictures reuses the stored record in its place in the
    // summary's order instead of making a new one.
    EXPECT_EQ(all.first(), stored->pictures().first()) << "the saved record stands in the summary's list";
    // Only the picture still without a file is counted.
    EXPECT_EQ(stored->picturesForEmpty().size(), 1);

    stored->removeAllPictureFiles();
    // removeAllPictureFiles clears the file fields on the existing records, and the save must
    // still pick up that change.
    ASSERT_TRUE(other.save()) << "forgetting files in place still reaches the store";
    // Refreshing from the store lets the first context see what the second one saved.
    context->refreshObject(item, false);
    ASSERT_EQ(item->pictures().size(), 1);
    EXPECT_TRUE(item->pictures().first()->file.isEmpty());
}

TEST_F(GRItemPicturesTest, MissingFilesAreForgottenAndDeletedItemsTakeTheirFiles)
{
    GRItem *item = itemWithSummary("<img src=\"http://site.example/a.png\"><img src=\"http://site.example/b.png\">");
    const QList<GRPictureRef> all = item->allPictures();
    all[0]->file = "KEPT.png";
    all[1]->file = "GONE.png";
    // Both records are stored, but only KEPT.png is written to disk.
    item->addPictures(all);
    writeFile(account->pathForDownloadedImage("KEPT.png"));
    item->setThumbPictureName("THUMB.png");

    // Records whose files are missing lose their file name, and a thumbnail name whose file is
    // missing is cleared as well.
    item->verifyImagesWithPath();
    EXPECT_EQ(all[0]->file, "KEPT.png");
    EXPECT_TRUE(all[1]->file.isEmpty());
    EXPECT_TRUE(item->thumbPictureName().isEmpty()) << "the thumbnail file is missing too";

    // The NoThumbPicture marker is not taken for a file name and survives verification.
    item->setThumbPictureName(GRItem::NoThumbPicture);
    item->verifyImagesWithPath();
    EXPECT_EQ(item->thumbPictureName(), GRItem::NoThumbPicture);

    writeFile(account->pathForDownloadedThumbImage("T.png"));
    item->setThumbPictureName("T.png");
    // Saving first makes the deletion below apply to a stored item.
    GRCoreData::save(context);
    // The files go with the saved deletion, not before.
    GRCoreData::deleteObject(item);
    // File removal runs on the global thread pool; waiting for it shows that nothing is removed
    // before the save.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QFile::exists(account->pathForDownloadedImage("KEPT.png")));
    GRCoreData::save(context);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(QFile::exists(account->pathForDownloadedImage("KEPT.png")));
    EXPECT_FALSE(QFile::exists(account->pathForDownloadedThumbImage("T.png")));
}

TEST(GRItemQuotes, TheBlockQuoteAroundTheLastOccurrenceIsRemoved)
{
    struct Case {
        QStringList texts;
        QString html;
        QString expected;
    };
    // For each text, the last block quote containing it is removed; a missing text, an unclosed
    // quote or an empty text leaves the HTML as it was, and several texts can each remove a quote.
    const Case cases[] = {
        {{"Shared"},
         "<blockquote>Shared once</blockquote><p>x</p><blockquote>Shared twice</blockquote><p>y</p>",
         "<blockquote>Shared once</blockquote><p>x</p><p>y</p>"},
        {{"missing"}, "<blockquote>kept</blockquote>", "<blockquote>kept</blockquote>"},
        {{"open"}, "<blockquote>open without end", "<blockquote>open without end"},
        {{"first", "second"}, "<blockquote>first</blockquote>-<blockquote>second</blockquote>", "-"},
        {{""}, "<blockquote></blockquote>", "<blockquote></blockquote>"},
    };
    for (const Case &c : cases) {
        QString html = c.html;
        GRItem::removeContentsFromHtml(c.texts, html);
        EXPECT_EQ(html, c.expected) << c.html.toStdString();
    }
}

TEST(GRPictureFileName, TakesAShortExtensionFromTheLastPathComponent)
{
    struct Case {
        const char *src;
        const char *extension;
    };
    // The extension comes from the last path component, with query and fragment ignored; no dot, a
    // dot only in a folder, an encoded slash, an over-long extension or a trailing dot all fall
    // back to png.
    const Case cases[] = {
        {"http://site.example/pics/photo.JPG", "JPG"},
        {"http://site.example/pics/photo.gif?size=large&v=2", "gif"},
        {"http://site.example/pics/photo.jpeg#top", "jpeg"},
        {"http://site.example/pics.d/photo", "png"},             // the dot of a folder is no extension
        {"http://site.example/photo.png?x=../../etc/passwd", "png"},
        {"http://site.example/photo.ph%2Fp", "png"},
        {"http://site.example/photo.verylongext", "png"},
        {"http://site.example/photo.", "png"},
        {"photo.webp", "webp"},
    };
    for (const Case &c : cases) {
        GRPicture picture;
        picture.src = c.src;
        const QString name = picture.fileNameForItemId("tag:google.com,2005:reader/item/1");
        // The name is the MD5 of the item id followed by src, then a dot and the extension.
        EXPECT_EQ(name, GRUtility::md5(QString("tag:google.com,2005:reader/item/1") + c.src) + "." + c.extension) << c.src;
        // A name without a slash stays a single entry in the download folder.
        EXPECT_FALSE(name.contains(u'/'));
    }
}

TEST(GRImageTransformerTest, ImagesTravelAsPng)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    // Images are encoded as PNG bytes, recognisable by the PNG signature checked below.
    const QByteArray data = GRImageTransformer::transformedValue(image);
    EXPECT_TRUE(data.startsWith("\x89PNG"));
    const QImage back = GRImageTransformer::reverseTransformedValue(data).value<QImage>();
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(10, 200, 30));
    // Empty data decodes to an invalid variant, while unreadable bytes decode to a variant holding
    // a null image; a null image encodes to a null byte array.
    EXPECT_FALSE(GRImageTransformer::reverseTransformedValue({}).isValid());
    EXPECT_TRUE(GRImageTransformer::reverseTransformedValue("not a picture").value<QImage>().isNull());
    EXPECT_TRUE(GRImageTransformer::transformedValue(QImage()).isNull());
}

} // namespace
