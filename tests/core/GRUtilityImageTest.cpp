/*
 * Checks GRUtility's thumbnail and stretch helpers on a synthetic banded picture, along with two
 * collection helpers. The colour bands of bandedPortrait show from single pixels which part of the
 * source ended up in a result.
 */
#include "core/CollectionAdditions.h"
#include "core/GRUtility.h"

#include <future>
#include <gtest/gtest.h>

namespace {

// A 100 × 200 picture: red top quarter, green middle half, blue bottom quarter.
QImage bandedPortrait()
{
    QImage image(100, 200, QImage::Format_ARGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, y < 50 ? qRgb(255, 0, 0) : y < 150 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    return image;
}

} // namespace

TEST(GRUtilityImages, ClippedThumbnailShowsTheMiddleOfThePicture)
{
    // Clipping scales the 100x200 picture to cover 50x50, which gives 50x100, then keeps the
    // middle 50 rows; those map to source rows 50 to 150, all green.
    const QImage thumb = GRUtility::thumbImageWithImage(bandedPortrait(), QSize(50, 50), true);
    ASSERT_EQ(thumb.size(), QSize(50, 50));
    for (const QPoint p : {QPoint(0, 0), QPoint(25, 25), QPoint(49, 49)})
        EXPECT_EQ(thumb.pixel(p), qRgb(0, 255, 0)) << p.x() << "," << p.y();
}

TEST(GRUtilityImages, UnclippedThumbnailFitsOneDimension)
{
    // Without clipping the picture fits inside the box: 100x200 scaled by 0.25 gives 25x50, and
    // 300x100 scaled by 0.2 gives 60x20.
    EXPECT_EQ(GRUtility::thumbImageWithImage(bandedPortrait(), QSize(50, 50), false).size(), QSize(25, 50));
    const QImage landscape(300, 100, QImage::Format_RGB32);
    EXPECT_EQ(GRUtility::thumbImageWithImage(landscape, QSize(60, 60), false).size(), QSize(60, 20));
    // A null picture or an empty target size gives a null image.
    EXPECT_TRUE(GRUtility::thumbImageWithImage(QImage(), QSize(60, 60), true).isNull());
    EXPECT_TRUE(GRUtility::thumbImageWithImage(landscape, QSize(0, 60), true).isNull());
}

TEST(GRUtilityImages, CreateImageStretchesOffTheMainThread)
{
    // Runs on a separate thread to show that createImage works off the main thread.
    const QImage made = std::async(std::launch::async, [] { return GRUtility::createImage(bandedPortrait(), 10, 40); }).get();
    ASSERT_EQ(made.size(), QSize(10, 40));
    EXPECT_EQ(made.format(), QImage::Format_ARGB32_Premultiplied);
    // Row 2 of 40 maps into the red quarter and row 38 into the blue quarter, which shows a plain
    // stretch with no cropping.
    EXPECT_EQ(made.pixel(5, 2), qRgb(255, 0, 0));
    EXPECT_EQ(made.pixel(5, 38), qRgb(0, 0, 255));
    EXPECT_TRUE(GRUtility::createImage(bandedPortrait(), 0, 10).isNull());
}

TEST(CollectionAdditions, SetsAndIndexes)
{
    const QSet<QString> states{"read", "starred"};
    EXPECT_EQ(setByRemovingObject(states, QString("read")), QSet<QString>{"starred"});
    const QList<QString> groups{"a", "b", "c", "b"};
    // Returns the first index of each value that is found, in ascending order: "x" is absent, and
    // the second "b" at index 3 is not reported.
    EXPECT_EQ(indexesOfObjects(groups, QStringList{"c", "x", "b", "a", "c"}), (QList<qsizetype>{0, 1, 2}));
}
