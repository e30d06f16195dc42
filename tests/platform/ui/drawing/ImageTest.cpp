/*
 * Checks how Image turns SVG files, pixmaps and bundle lookups into pictures sized in points, and
 * how Font maps names to families. Each test draws with QPainter into a QImage canvas it owns and
 * then reads single pixels, so every expectation is a colour at a known coordinate. The SVG source
 * is a 10×10 picture whose left half is red and right half blue, which lets the tests see where a
 * scaled edge falls. The bundle test swaps in a temporary bundle and resets it afterwards so later
 * lookups do not reach it.
 */
#include "platform/foundation/Bundle.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/Image.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui;

namespace {

const char *kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/></svg>)";

// Writes the bytes into the temporary directory and returns the full path; the file is closed when
// it goes out of scope, before the caller reads it.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

} // namespace

TEST(Images, VectorPicturesRenderAtTheScreenScaleWithTheirSizeInPoints)
{
    QTemporaryDir dir;
    const QString path = write(dir, "split.svg", kSquareSvg);
    const Image doubled = Image::fromSvg(path, 2.0);
    EXPECT_EQ(doubled.size(), QSizeF(10, 10));
    // At scale 2.0 the size stays 10×10 points while the pixmap holds 20×20 device pixels.
    EXPECT_EQ(doubled.pixmap().size(), QSize(20, 20));
    // The edge between the halves falls on a whole device pixel: no blended column.
    const QImage pixels = doubled.pixmap().toImage();
    EXPECT_EQ(pixels.pixelColor(9, 5), QColor(Qt::red));
    // Red covers device columns 0–9 and blue 10–19, since the edge at 5 points lands on pixel 10.
    EXPECT_EQ(pixels.pixelColor(10, 5), QColor(Qt::blue));
}

TEST(Images, StretchableImagesKeepTheirCapsAndStretchTheMiddle)
{
    QImage source(30, 10, QImage::Format_ARGB32);
    source.fill(Qt::green);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 14; ++x)
            source.setPixelColor(x, y, Qt::red); // left cap
        // Column 14 is skipped, so it keeps the green fill and becomes the single column between a
        // 14-pixel left cap and a 15-pixel right part.
        for (int x = 15; x < 30; ++x)
            source.setPixelColor(x, y, Qt::blue); // right part
    }
    // Stretching 30 pixels across 200 keeps columns 0–13 red and 185–199 blue, while the green
    // column fills 14–184.
    const Image bar = Image::fromPixmap(QPixmap::fromImage(source)).stretchable(14, 0);
    QImage canvas(200, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    bar.drawInRect(painter, QRectF(0, 0, 200, 10));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(100, 5), QColor(Qt::green)); // the one stretched column
    EXPECT_EQ(canvas.pixelColor(195, 5), QColor(Qt::blue));
    // 200 − 15 = 185 is the first column of the right part, which shows that it keeps its full
    // width.
    EXPECT_EQ(canvas.pixelColor(200 - 15, 5), QColor(Qt::blue));
}

TEST(Images, CapsWiderThanThePictureStillFillTheRectangle)
{
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::red);
    for (int i = 0; i < 8; ++i) {
        source.setPixelColor(7, i, Qt::blue); // the last column and row are what stretches
        source.setPixelColor(i, 7, Qt::blue);
    }
    // Caps of 10 are larger than the 8-pixel picture; the test expects the red interior and the
    // blue last column and row still to cover the whole 40×20 rectangle.
    const Image piece = Image::fromPixmap(QPixmap::fromImage(source)).stretchable(10, 10);
    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    piece.drawInRect(painter, QRectF(0, 0, 40, 20));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(39, 3), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(3, 19), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(39, 19), QColor(Qt::blue));
}

TEST(Images, PatternBrushTilesAtThePointSize)
{
    QImage tile(4, 4, QImage::Format_ARGB32);
    tile.fill(Qt::black);
    tile.setPixelColor(0, 0, Qt::white);
    QImage canvas(8, 8, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.fillRect(QRect(0, 0, 8, 8), Image::fromPixmap(QPixmap::fromImage(tile)).patternBrush());
    painter.end();
    // The 4×4 tile repeats every 4 points, so its white corner shows again at (4, 4) and the pixel
    // beside it is black.
    EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 4), QColor(Qt::black));
}

TEST(Images, BundleLookupFindsBitmapsAndFallsBackToVectors)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("images");
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(Qt::red);
    png.save(dir.filePath("images/plain.png"));
    write(dir, "images/drawn.svg", kSquareSvg);
    const foundation::Bundle bundle(dir.path());
    // The bundle is a local; resetting it at the end keeps no pointer to it once the test returns.
    Image::setBundle(&bundle);
    EXPECT_EQ(Image::named("plain.png").size(), QSizeF(3, 2));
    // No drawn.png exists, so the lookup falls back to drawn.svg and takes its 10×10 point size.
    EXPECT_EQ(Image::named("drawn.png").size(), QSizeF(10, 10)); // only a vector exists
    EXPECT_TRUE(Image::named("missing.png").isNull());
    Image::setBundle(nullptr);
}

TEST(Fonts, KnownNamesMapToInstalledFamiliesAndUnknownOnesAreRefused)
{
    const struct
    {
        const char *name;
        bool bold;
        bool italic;
    } cases[] = {{"Helvetica", false, false}, {"Helvetica-Bold", true, false},
                 {"HelveticaNeue-Italic", false, true}, {"Georgia-BoldItalic", true, true}};
    for (const auto &c : cases) {
        const auto font = Font::named(c.name, 16);
        ASSERT_TRUE(font.has_value()) << c.name;
        EXPECT_EQ(font->bold(), c.bold) << c.name;
        EXPECT_EQ(font->italic(), c.italic) << c.name;
        EXPECT_EQ(font->pixelSize(), 16);
        // QFontInfo reports the family actually resolved, so a prefix mismatch means the mapped
        // family is not installed.
        EXPECT_TRUE(QFontInfo(*font).family().startsWith(font->family())) << c.name << " is not installed";
    }
    // A name outside the known set gives an empty optional rather than a substitute font.
    EXPECT_FALSE(Font::named("Papyrus", 12).has_value());
}
