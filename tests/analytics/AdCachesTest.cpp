// The ad properties and the two caches of the ad side: defaults, the picture limit with its
// least-recently-used order, pictures whose files went missing, and the clearing at every start.
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/ads/TallyFileCache.h"
#include "analytics/ads/TallyImageCache.h"
#include "platform/foundation/StandardPaths.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace analyticstest;

namespace {

// The getters fall back to fixed defaults while nothing is stored, for example 5 for the portrait
// maximum.
TEST(AdPropertiesTest, EachValueHasItsDefaultWhileNoneIsSet)
{
    EXPECT_EQ(TallyAdProperties::getBannerRefreshInSeconds(), 20);
    EXPECT_EQ(TallyAdProperties::getCacheUpdateTimestamp(), 0);
    EXPECT_EQ(TallyAdProperties::getPortraitAdsMaxShown(), 5);
    EXPECT_EQ(TallyAdProperties::getLandscapeAdsMaxShown(), 3);
    EXPECT_FLOAT_EQ(TallyAdProperties::getPortraitAdsShownAtStart(), 2.5f);
    EXPECT_FLOAT_EQ(TallyAdProperties::getLandscapeAdsShownAtStart(), 0.75f);

    TallyAdProperties::setPortraitAdsMaxShown(7);
    EXPECT_EQ(TallyAdProperties::getPortraitAdsMaxShown(), 7);
    // An empty QVariant clears the stored 7, so the getter reports its default of 5 again.
    TallyAdProperties::setPortraitAdsMaxShown(QVariant());
    EXPECT_EQ(TallyAdProperties::getPortraitAdsMaxShown(), 5);
}

// One TallyFileCache built from the test Key backs the image cache, so paths made through files
// point at the same files the cache writes.
class ImageCacheTest : public AnalyticsTest {
protected:
    // Each picture is a 2×2 grey of the given shade, so a read-back picture can be told apart by
    // one pixel; shade 200 gives (200, 200, 200).
    static QImage picture(int shade)
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(QColor(shade, shade, shade));
        return image;
    }

    std::shared_ptr<TallyFileCache> files = std::make_shared<TallyFileCache>(Key);
    TallyImageCache cache{files};
};

TEST_F(ImageCacheTest, TheFortyFirstPictureDropsTheLeastRecentlyUsed)
{
    for (int id = 1; id <= 40; ++id)
        cache.save(picture(id), id);
    // Reading id 1 makes it the most recently used, which leaves 2 as the oldest when the
    // forty-first picture arrives.
    EXPECT_FALSE(cache.get(1).isNull()) << "1 is now the most recently used";
    cache.save(picture(41), 41);

    const QList<qint64> held = cache.storedIds();
    EXPECT_EQ(held.size(), 40);
    EXPECT_TRUE(held.contains(1));
    EXPECT_FALSE(held.contains(2));
    // Evicting an id also deletes its file from the cache folder, not just the entry.
    EXPECT_FALSE(QFileInfo::exists(files->createFilePath(TallyImageCache::imageIdToFileName(2))));

    // Id 41 is already held, so the new picture replaces its content, and 3, the next oldest,
    // stays.
    cache.save(picture(200), 41);
    EXPECT_EQ(cache.storedIds().size(), 40) << "saving a held id again evicts nothing";
    EXPECT_TRUE(cache.storedIds().contains(3));
    EXPECT_EQ(cache.get(41).pixelColor(0, 0), QColor(200, 200, 200));
}

TEST_F(ImageCacheTest, CacheFilesAreReadableByTheOwnerOnly)
{
    cache.save(picture(7), 7);
    // The parser file is saved straight through the file cache, so the mode check covers both
    // direct saves and pictures saved by the image cache.
    const QString parser = files->save(QStringLiteral("a parser"), QStringLiteral("adParser"));
    for (const QString &path : {files->createFilePath(TallyImageCache::imageIdToFileName(7)), parser}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(testsupport::unixMode(path), 0600);
    }
}

TEST_F(ImageCacheTest, APictureWhoseFileIsGoneIsForgotten)
{
    cache.save(picture(9), 9);
    // Deleting the file outside the cache leaves the cache's entry in place until the next get
    // notices the file is gone.
    ASSERT_TRUE(QFile::remove(files->createFilePath(TallyImageCache::imageIdToFileName(9))));
    EXPECT_TRUE(cache.get(9).isNull());
    EXPECT_FALSE(cache.storedIds().contains(9));
    // The get has already dropped id 9, so remove finds nothing to remove and returns false.
    EXPECT_FALSE(cache.remove(9));
}

TEST_F(ImageCacheTest, EveryStartWithoutAStoredImageCacheClearsTheCacheFolder)
{
    // The parser file stands for leftovers of an earlier run; the session start must delete it
    // because no image cache was stored.
    const QString parser = files->save(QStringLiteral("an earlier parser"), QStringLiteral("adParser"));
    ASSERT_TRUE(QFileInfo::exists(parser));
    TallyAPI::startSession(Key);
    // The start report is awaited so the clearing and the new cache instance are in place before
    // they are checked.
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(QFileInfo::exists(parser));
    ASSERT_TRUE(TallyImageCache::instance());
    EXPECT_TRUE(TallyImageCache::instance()->storedIds().isEmpty());
    EXPECT_EQ(lastReport().cacheTimeStamp, 0);
}

TEST_F(ImageCacheTest, AStoredImageCacheIsKeptWithItsPictures)
{
    // The cache is archived and saved under CachePrefix, the name the session start looks for; it
    // holds picture 5 and timestamp 987654321.
    auto stored = std::make_shared<TallyImageCache>(files);
    stored->save(picture(5), 5);
    stored->setCacheUpdateTimestamp(987654321);
    ASSERT_FALSE(files->save(foundation::codingValue(stored), TallyImageCache::CachePrefix).isNull());

    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(lastReport().cacheTimeStamp, 987654321);
    // The start report lists the cached pictures as pairs; here the one pair is (1, 5), with 5 the
    // stored id.
    EXPECT_EQ(lastReport().cachedItems, (QList<QPair<int, qint64>>{{1, 5}}));
    EXPECT_EQ(TallyImageCache::instance()->get(5).pixelColor(0, 0), QColor(5, 5, 5));
}

} // namespace
