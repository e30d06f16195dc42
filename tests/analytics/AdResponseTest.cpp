// Reading tagged ad responses: every chunk into its records, unknown tags skipped, and responses
// that are cut short or lie about their counts and lengths read only as far as they hold.
#include "analytics/AdCatalog.h"
#include "analytics/AnalyticsTest.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/ads/TallyFileCache.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdTaggedFile.h"

using namespace analyticstest;
using B = AdResponseBuilder;
using Orientation = TallyAdTheme::Orientation;
using Text = TallyAdTheme::Text;

namespace {

// Collects what one parse produced: the content, how many times each callback fired, and how many
// ads block 1 held at each end-of-message.
struct Read {
    TallyAdContent content;
    int endOfMessage = 0;
    int errors = 0;
    QList<int> adsAtEndOfMessage;
};

// The callbacks capture read by reference, so they must not outlive this call. The results are
// copied out once processTaggedFile returns.
Read readResponse(const QByteArray &bytes, TallyImageCache *cache = nullptr)
{
    Read read;
    TallyAdTaggedFile file(read.content, cache,
                           {.endOfMessage =
                                [&](const TallyAdContent &soFar) {
                                    ++read.endOfMessage;
                                    // Takes the count at the moment the callback runs, not after
                                    // parsing ends.
                                    read.adsAtEndOfMessage.append(soFar.adBlockMap.value(1).size());
                                },
                            .error = [&] { ++read.errors; }});
    file.processTaggedFile(bytes);
    return read;
}

class AdResponseTest : public AnalyticsTest {
protected:
    // Declared before cache, so it is constructed first; cache takes it at construction.
    std::shared_ptr<TallyFileCache> files = std::make_shared<TallyFileCache>(Key);
    TallyImageCache cache{files};
};

TEST_F(AdResponseTest, EveryChunkIsReadIntoItsRecords)
{
    // The catalog response is followed by more chunks, so the hook attributes, properties and
    // error chunk all come after its end of message.
    const QByteArray response = AdCatalog::response(1)
                                    .hookAttributes(AdCatalog::Banner, {{9, 77}, {B::ClickActionKey, 3}})
                                    .properties({.bannerRefreshSeconds = 45,
                                                 .cacheUpdateTimestamp = 1300000000123,
                                                 .portraitAdsMaxShown = -2,
                                                 .landscapeAdsMaxShown = 4,
                                                 .portraitAdsShownAtStart = "1.5",
                                                 .landscapeAdsShownAtStart = "many"})
                                    .error(17, "quota")
                                    .data();
    const Read read = readResponse(response, &cache);
    const TallyAdContent &content = read.content;

    EXPECT_EQ(content.versionId.toInt(), 3);
    EXPECT_EQ(read.endOfMessage, 1);
    // The error chunk comes after the end of the message, yet it still raises the error callback.
    EXPECT_EQ(read.errors, 1) << "chunks after the end of the message are read too";

    const auto ads = content.adBlockMap.value(AdCatalog::BannerBlock);
    ASSERT_EQ(ads.size(), 2);
    EXPECT_EQ(ads[0]->adId().toLongLong(), AdCatalog::CanvasAdId);
    EXPECT_EQ(ads[0]->projectId().toLongLong(), 5001);
    EXPECT_EQ(ads[0]->adText(), "Inkwell");
    EXPECT_EQ(ads[0]->advertiser(), "Quill Labs");
    EXPECT_EQ(ads[0]->canvasId().toLongLong(), 7);
    EXPECT_EQ(ads[0]->imageId().toLongLong(), AdCatalog::IconId);
    EXPECT_EQ(ads[0]->adCookieSize().toInt(), 2);
    EXPECT_EQ(ads[0]->adCookieString(), "0aff");
    EXPECT_TRUE(ads[1]->adCookie().isEmpty());

    const auto icon = content.imageMap.value(AdCatalog::IconId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width().toInt(), 40);
    EXPECT_EQ(icon->mimeFormat(), "image/png");
    EXPECT_EQ(icon->image().pixelColor(5, 5), AdCatalog::IconColor);
    // The decoded icon has to be found both in the content and in the image cache that was passed
    // in.
    EXPECT_EQ(cache.get(AdCatalog::IconId).pixelColor(5, 5), AdCatalog::IconColor) << "pictures go to the cache";
    EXPECT_EQ(content.imageCodeMap.value(1), AdCatalog::HandleId);

    const auto hook = content.hookMap.value(AdCatalog::Banner);
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->adBlockId().toInt(), AdCatalog::BannerBlock);
    EXPECT_EQ(hook->themeId().toInt(), AdCatalog::ThemeId);
    // Key 9 with value 77 is ignored; only the value under ClickActionKey, here 3, is kept.
    EXPECT_EQ(hook->clickAction().toLongLong(), 3) << "only the click-action attribute is taken";
    EXPECT_EQ(content.hookMap.value("Tally_Canvas_Hook_1")->adBlockId().toInt(), AdCatalog::StripBlock + 1);

    const auto theme = content.themeMap.value(AdCatalog::ThemeId);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->sellMessage(), "Read everywhere");
    EXPECT_EQ(theme->adImageId(Orientation::Landscape).toLongLong(), AdCatalog::LandscapeBackgroundId);
    const auto portraitName = theme->textStyle(Orientation::Portrait, Text::AppName);
    EXPECT_EQ(portraitName->font(), "Helvetica-Bold");
    EXPECT_EQ(portraitName->fontSize().toInt(), 14);
    EXPECT_EQ(portraitName->fontColor(), QColor(255, 255, 0));
    // The font comes from the theme chunk, but the location and dimension come from the theme
    // extension.
    EXPECT_EQ(portraitName->location()->x().toInt(), 50) << "positions come from the extension";
    EXPECT_EQ(portraitName->dimension()->width().toInt(), 260);
    const auto landscapeName = theme->textStyle(Orientation::Landscape, Text::AppName);
    EXPECT_EQ(landscapeName->font(), "Georgia");
    EXPECT_EQ(landscapeName->fontColor(), QColor(255, 0, 255));
    EXPECT_EQ(landscapeName->location()->y().toInt(), 2);
    EXPECT_EQ(theme->textStyle(Orientation::Landscape, Text::Advertiser)->dimension()->height().toInt(), 12);
    EXPECT_EQ(theme->dimension(Orientation::Landscape, TallyAdTheme::Dimension::Ad)->width().toInt(), 480);
    EXPECT_EQ(theme->appImageLocation(Orientation::Portrait)->x().toInt(), 4);

    // The properties are checked through static getters and the cache, not through the parsed
    // content.
    EXPECT_EQ(TallyAdProperties::getBannerRefreshInSeconds(), 45);
    EXPECT_EQ(TallyAdProperties::getCacheUpdateTimestamp(), 1300000000123);
    EXPECT_EQ(cache.cacheUpdateTimestamp(), 1300000000123);
    EXPECT_EQ(TallyAdProperties::getPortraitAdsMaxShown(), -2);
    EXPECT_EQ(TallyAdProperties::getLandscapeAdsMaxShown(), 4);
    EXPECT_FLOAT_EQ(TallyAdProperties::getPortraitAdsShownAtStart(), 1.5f);
    // "many" does not parse as a number, so the value stays at 0.75, while "1.5" is taken. The
    // one-byte -2 comes back signed.
    EXPECT_FLOAT_EQ(TallyAdProperties::getLandscapeAdsShownAtStart(), 0.75f) << "a text that is no number gives the default";
}

// Unknown tags 260, 261, 267 and 0xFFFF carry bodies of 9, 0, 8 and 300 bytes. Skipping them by
// their length fields puts the version chunk at offset 4·6 + 317 = 341, and it must be read from
// there.
TEST_F(AdResponseTest, UnknownTagsAreSkippedByTheirLength)
{
    const QByteArray response = B()
                                    .raw(260, QByteArray(9, '\x01'))
                                    .raw(261, QByteArray())
                                    .raw(267, QByteArray::fromHex("0102030405060708"))
                                    .raw(0xFFFF, QByteArray(300, '\x7f'))
                                    .version(12)
                                    .data();
    EXPECT_EQ(readResponse(response).content.versionId.toInt(), 12);
}

// Id -1 stops its chunk, so id 9 after it is never read, and id 0 is dropped. Id 5 is kept without
// a picture, and id 6 at 5000×1 is kept undecoded. The second block 1 replaces the first, and
// attributes for an unknown hook are ignored. A hook with a non-UTF-8 name is left out, and an
// extension for a theme that does not exist adds nothing.
TEST_F(AdResponseTest, RecordsThatDoNotBelongAreLeftOut)
{
    // The same PNG bytes serve several ids; only the id field in each record varies.
    const QByteArray seven = AdCatalog::image(7, QSize(2, 2), Qt::red).data;
    const QByteArray response =
        B().images({{.id = 7, .data = seven}, {.id = -1, .data = seven}, {.id = 9, .data = seven}})
            .images({{.id = 0, .data = seven}, {.id = 5, .data = "not a picture"}})
            .images({{.id = 6, .data = AdCatalog::image(6, QSize(5000, 1), Qt::red).data}})
            .adBlock(1, {{.adId = 1}, {.adId = 2}})
            .adBlock(1, {{.adId = 3}})
            .hooks({{.name = "known", .adBlockId = 1}})
            .hookAttributes("unknown", {{B::ClickActionKey, 4}})
            .raw(B::HooksTag, [] {
                // A hand-built hook body: count 1, a 2-byte name, then block id 1 and theme id 1.
                QByteArray body;
                B::u32(body, 1);
                B::u16(body, 2);
                body.append("\xc3\x28", 2); // not UTF-8
                body.append("\x01\x01", 2);
                return body;
            }())
            .themeExtensions({{.themeId = 42}})
            .data();
    const TallyAdContent content = readResponse(response).content;
    EXPECT_EQ(content.imageMap.keys(), (QList<qint64>{5, 6, 7})) << "a negative id ends its chunk; id 0 is dropped";
    EXPECT_TRUE(content.imageMap.value(5)->image().isNull()) << "bytes that are no picture give none";
    EXPECT_TRUE(content.imageMap.value(6)->image().isNull()) << "a picture larger than an ad's is not decoded";
    ASSERT_EQ(content.adBlockMap.value(1).size(), 1) << "a second block of one id replaces the first";
    EXPECT_EQ(content.adBlockMap.value(1).first()->adId().toLongLong(), 3);
    EXPECT_EQ(content.hookMap.keys(), QStringList{"known"});
    EXPECT_FALSE(content.hookMap.value("known")->clickAction().isValid());
    EXPECT_TRUE(content.themeMap.isEmpty());
}

TEST_F(AdResponseTest, TextsEndAtTheirFirstZeroAndColoursIgnoreTheirTopByte)
{
    B::Theme theme = AdCatalog::theme();
    // The NUL sits at index 4, but all 16 bytes are written with their length. The reader must
    // still stop at the NUL and give "Read".
    theme.sellMessage = QString::fromLatin1("Read\0 everywhere", 16);
    // The top byte 0x7F is not taken as alpha: the colour must read back as opaque 10 20 30.
    theme.portraitFaces[0].color = 0x7F102030;
    const TallyAdContent content = readResponse(B().themes({theme}).data()).content;
    const auto read = content.themeMap.value(AdCatalog::ThemeId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sellMessage(), "Read");
    const QColor colour = read->textStyle(Orientation::Portrait, Text::SellMessage)->fontColor();
    EXPECT_EQ(colour, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(colour.alpha(), 255);
}

TEST_F(AdResponseTest, AResponseCutAnywhereKeepsOnlyWholeRecords)
{
    const QByteArray whole = AdCatalog::response().data();
    const Read full = readResponse(whole);
    // Checks every prefix from 0 bytes up to one byte short of the whole. No cut may show a
    // partial ad, an image without a picture, more images than the full read, or the
    // end-of-message callback, which needs the final chunk.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const Read cut = readResponse(whole.left(length));
        const auto ads = cut.content.adBlockMap.value(AdCatalog::BannerBlock);
        ASSERT_LE(ads.size(), 2) << length;
        for (const auto &ad : ads)
            ASSERT_FALSE(ad->adText().isNull()) << "a cut ad is not kept, at " << length;
        ASSERT_LE(cut.content.imageMap.size(), full.content.imageMap.size());
        for (const auto &image : cut.content.imageMap)
            ASSERT_FALSE(image->image().isNull()) << length;
        ASSERT_EQ(cut.endOfMessage, 0) << "the end of the message is the last chunk";
    }

    // Cut right after the first ad, its block keeps that ad.
    const QByteArray firstAd = B::adRecord(AdCatalog::bannerAds().first());
    // The match has to be past offset 0, because a chunk header and block header always come
    // before the record.
    const qsizetype blockStart = whole.indexOf(firstAd);
    ASSERT_GT(blockStart, 0);
    // Cutting just after the first record leaves a block announcing two ads, and exactly the one
    // complete ad must be kept.
    const Read half = readResponse(whole.left(blockStart + firstAd.size()));
    ASSERT_EQ(half.content.adBlockMap.value(AdCatalog::BannerBlock).size(), 1);
}

TEST_F(AdResponseTest, CountsAndLengthsLargerThanTheDataAreRefused)
{
    // An ad block that announces 0xFFFF ads but holds one whole record.
    QByteArray manyAds;
    B::u8(manyAds, 1);
    B::u16(manyAds, 0xFFFF);
    manyAds.append(B::adRecord({.adId = 1, .text = "only"}));

    // Announces 0xFFFFFFFF hooks but holds one: "h", then block id 1 and theme id 1.
    QByteArray manyHooks;
    B::u32(manyHooks, 0xFFFFFFFF);
    B::text(manyHooks, "h");
    B::u16(manyHooks, 0x0101);

    // The data size field still says 2, but only "x" follows it.
    QByteArray longImage;
    B::u16(longImage, 1);
    longImage.append(B::imageRecord({.id = 4, .data = "xy"}));
    longImage.chop(1); // the size field now claims a byte that the chunk does not have

    // Width and height are 1 each. The size 0xFFFFFFF0 reads as -16 when signed, and no data
    // follows.
    QByteArray negativeImage;
    B::u16(negativeImage, 1);
    B::i64(negativeImage, 4);
    B::u32(negativeImage, 1);
    B::u32(negativeImage, 1);
    B::text(negativeImage, "image/png");
    B::u32(negativeImage, 0xFFFFFFF0);

    // Block 1 with one ad whose ids are 5 and 5, then a text announcing 0xFFFF bytes with only 5
    // present.
    QByteArray longText;
    B::u8(longText, 1);
    B::u16(longText, 1);
    B::i64(longText, 5);
    B::i64(longText, 5);
    B::u16(longText, 0xFFFF);
    longText.append("short");

    // A version chunk that says it is two bytes long cannot read its four.
    const QByteArray version = B().announcing(B::VersionTag, 2, QByteArray::fromHex("0000")).version(8).data();

    struct Case {
        const char *name;
        QByteArray response;
    };
    for (const Case &test : QList<Case>{{"ad count", B().raw(B::AdBlockTag, manyAds).data()},
                                        {"hook count", B().raw(B::HooksTag, manyHooks).data()},
                                        {"image size", B().raw(B::ImagesTag, longImage).version(1).data()},
                                        {"negative image size", B().raw(B::ImagesTag, negativeImage).data()},
                                        {"text length", B().raw(B::AdBlockTag, longText).data()},
                                        {"chunk length", B().announcing(B::AdBlockTag, 0xFFFFFFFF, manyAds).data()},
                                        {"field past its chunk", version}}) {
        // Each case may leave at most one ad in block 1 and at most one hook, and no image.
        SCOPED_TRACE(test.name);
        const TallyAdContent content = readResponse(test.response).content;
        EXPECT_LE(content.adBlockMap.value(1).size(), 1);
        EXPECT_TRUE(content.imageMap.isEmpty());
        EXPECT_LE(content.hookMap.size(), 1);
    }
    // The one complete ad survives even though its count claims 65535.
    EXPECT_EQ(readResponse(B().raw(B::AdBlockTag, manyAds).data()).content.adBlockMap.value(1).size(), 1);
    // The truncated image chunk must not shift the reader: version 1 is found right after that
    // chunk's announced length.
    EXPECT_EQ(readResponse(B().raw(B::ImagesTag, longImage).version(1).data()).content.versionId.toInt(), 1)
        << "the next chunk is read from its own place";
    // The 2-byte version chunk yields nothing; the version 8 comes from the next chunk.
    EXPECT_EQ(readResponse(version).content.versionId.toInt(), 8);
}

} // namespace
