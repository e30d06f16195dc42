// The ad parser of a session: the start send's reply read into it, the delegate told on the main
// thread, the previous parser standing in until a response arrives, and the lookups of hooks, ads,
// offers and pictures.
#include "analytics/AdsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adshelf/TallyOfferContainer.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/session/TallyArchiveClasses.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace analyticstest;
using B = AdResponseBuilder;

namespace {

// The parent name that ad assignments are kept under; a second name stands for another parent.
const QString Parent = QStringLiteral("<host: 0x1>");

class AdParserTest : public AdsTest {
protected:
    // Always returns the current session's parser, so a call made after a new session starts gives
    // the new one.
    static std::shared_ptr<TallyAdParser> parser() { return TallyAdParser::instance(); }

    // A long pause: the next activation starts a new session with its own start send. The pause
    // send and the start send run on threads of their own, so the pause report is awaited first
    // and the start report is the last one.
    void startNewSession(int reportsBefore)
    {
        // The pause report has to arrive before the clock moves on, or the two sends would race
        // and the last report would not be the start's.
        resignActive();
        ASSERT_TRUE(waitForReports(reportsBefore + 1));
        clock.advance(11s);
        becomeActive();
        ASSERT_TRUE(waitForReports(reportsBefore + 2));
    }
};

TEST_F(AdParserTest, AStartSendThatAsksForAdsHandsItsReplyToTheParser)
{
    // The reply is served as octet-stream so the start send treats it as ad data;
    // startNewSession(1) counts the first session's start report.
    answerWith(testsupport::FakeReply::text(AdCatalog::response().data(), "application/octet-stream"));
    startNewSession(1);
    EXPECT_EQ(lastReport().requestAds, 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return TallyAdParser::isAdParserFinished(); }, 10000));
    EXPECT_EQ(adDelegate.heard, QStringList{"available"});
    EXPECT_FALSE(adDelegate.offMainThread);
    // (5, 5) lies inside the 40×40 icon, so the pixel shows its colour.
    const auto ad = TallyAdParser::fastAdWithHook(AdCatalog::Banner, Parent);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->adImage().pixelColor(5, 5), AdCatalog::IconColor);

    // A start send that fails leaves the parser with nothing and the ads out of reach.
    answerWith(testsupport::FakeReply::status(500, AdCatalog::response().data()));
    // Three reports have been sent by now: the first start, the pause and the second start.
    startNewSession(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adDelegate.heard.size() == 2; }, 10000));
    EXPECT_EQ(adDelegate.heard.last(), "unavailable");
    EXPECT_FALSE(TallyAdParser::isAdParserFinished());
    EXPECT_FALSE(parser()->internetAvailable());
    EXPECT_FALSE(TallyAdParser::fastAdWithHook(AdCatalog::Banner, Parent)) << "no ads while offline";
    EXPECT_TRUE(TallyAdParser::fastHookWithName(AdCatalog::Banner)) << "the previous parser still knows its hooks";
}

TEST_F(AdParserTest, TheDelegateIsToldOnTheMainThread)
{
    const std::shared_ptr<TallyAdParser> current = parser();
    // Parsing empty data on a worker thread still has to reach the delegate on the main thread, as
    // "unavailable" with phase 0.
    std::thread([current] { current->parseData(QByteArray()); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return adDelegate.heard.size() == 1; }, 10000));
    EXPECT_EQ(adDelegate.heard, QStringList{"unavailable"});
    EXPECT_EQ(current->adParsingPhase(), 0);

    // The error chunk makes the parser report "unavailable" at once; the end of the message after
    // it then reports "available".
    ASSERT_TRUE(serveAds(B().error(3, "busy").version(2).data()));
    EXPECT_EQ(adDelegate.heard, (QStringList{"unavailable", "unavailable", "available"}))
        << "an error chunk is told at once, the end of the response after it";
    EXPECT_FALSE(adDelegate.offMainThread);
}

TEST_F(AdParserTest, ThePreviousParserServesUntilAResponseArrives)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    // The empty answer gives the new session's parser nothing to read, so lookups fall back to the
    // parser stored from the earlier response.
    answerWith(testsupport::FakeReply::text(""));
    startNewSession(1);
    ASSERT_TRUE(settle());

    const std::shared_ptr<TallyAdParser> previous = TallyAdParser::oldInstance();
    ASSERT_TRUE(previous) << "the end of the message stored the parser";
    EXPECT_EQ(previous->adParsingPhase(), 0) << "stored before it finished reading";
    EXPECT_FALSE(TallyAdParser::isAdParserFinished());
    const auto ad = TallyAdParser::fastAdWithHook(AdCatalog::Banner, Parent);
    ASSERT_TRUE(ad) << "the previous parser answers, its pictures read back from the image cache";
    EXPECT_EQ(ad->adImage().pixelColor(5, 5), AdCatalog::IconColor);
    // Image code 1 resolves through the previous parser to the handle picture kept in the image
    // cache.
    EXPECT_EQ(TallyAdParser::fastImageWithCode(1).pixelColor(0, 0), AdCatalog::HandleColor);

    // Once the current parser has read a response, it alone answers, even with nothing in it.
    ASSERT_TRUE(serveAds(B().version(4).data()));
    EXPECT_FALSE(TallyAdParser::fastAdWithHook(AdCatalog::Banner, Parent));
    EXPECT_FALSE(TallyAdParser::fastHookWithName(AdCatalog::Banner));
    EXPECT_TRUE(TallyAdParser::fastImageWithCode(1).isNull());
}

TEST_F(AdParserTest, AnUnknownHookFallsBackToTheHookWithNoNameAndAThemeNeedsItsPictures)
{
    // Theme 2 points its landscape picture at id 99, which the response does not contain.
    B::Theme missingPicture = AdCatalog::theme();
    missingPicture.id = 2;
    missingPicture.landscapeImageId = 99;
    ASSERT_TRUE(serveAds(AdCatalog::response()
                             .themes({AdCatalog::theme(), missingPicture})
                             .hooks({{"", AdCatalog::BannerBlock, AdCatalog::ThemeId},
                                     {"broken", AdCatalog::BannerBlock, 2}})
                             .data()));
    // "nowhere" matches no hook, so the hook with the empty name answers in its place.
    const auto fallback = TallyAdParser::fastHookWithName("nowhere");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->name(), "");
    ASSERT_TRUE(fallback->adTheme());
    // Right of the clear square the icon shows through.
    EXPECT_EQ(fallback->adTheme()->adImage(TallyAdTheme::Orientation::Portrait).pixelColor(100, 10),
              AdCatalog::PortraitColor);
    // A hook whose theme lacks a picture is not handed out until that picture can be found.
    EXPECT_FALSE(TallyAdParser::fastHookWithName("broken"));
    QImage kept(4, 4, QImage::Format_ARGB32);
    kept.fill(Qt::green);
    // Saving id 99 into the image cache is enough to let the hook "broken" through.
    TallyImageCache::instance()->save(kept, 99);
    EXPECT_TRUE(TallyAdParser::fastHookWithName("broken")) << "the picture the cache kept serves";

    ASSERT_TRUE(serveAds(B().version(5).data()));
    EXPECT_FALSE(TallyAdParser::fastHookWithName("nowhere"));
}

TEST_F(AdParserTest, AdsTakeTurnsAndAParentNeverGetsOneTwice)
{
    // Block 9 holds one ad whose picture 999 is never sent.
    ASSERT_TRUE(serveAds(AdCatalog::response()
                             .adBlock(9, {{.adId = 900, .imageId = 999}})
                             .hooks({{"faceless", 9, AdCatalog::ThemeId}})
                             .data()));
    // 0 stands for "no ad", so each request can be checked as a plain id.
    const auto adIdFor = [](const QString &parent) {
        const auto ad = TallyAdParser::fastAdWithHook(AdCatalog::Banner, parent);
        return ad ? ad->adId().toLongLong() : 0;
    };
    EXPECT_EQ(adIdFor(Parent), AdCatalog::CanvasAdId);
    EXPECT_EQ(adIdFor(Parent), AdCatalog::StoreAdId);
    EXPECT_EQ(adIdFor(Parent), 0) << "both are shown there already";
    EXPECT_EQ(adIdFor("<other: 0x2>"), AdCatalog::StoreAdId) << "five tries moved the block on five places";
    // An empty parent name records no assignment, so the next ad in turn comes back.
    EXPECT_EQ(adIdFor(QString()), AdCatalog::CanvasAdId) << "without a parent nothing is held";

    // Releasing Parent's assignments lets it receive ads again.
    TallyAdAssignment::instance()->removeAdsOnParentName(Parent);
    EXPECT_NE(adIdFor(Parent), 0);

    EXPECT_FALSE(TallyAdParser::fastAdWithHook("faceless", Parent)) << "an ad without its picture is not shown";
    auto faceless = std::make_shared<TallyAd>();
    faceless->setAdId(900);
    // assignAd succeeds for ad 900 on Parent, so the failed lookup above held nothing for it.
    EXPECT_TRUE(TallyAdAssignment::instance()->assignAd(faceless, Parent)) << "nor held for the parent";
}

TEST_F(AdParserTest, AnOfferFillsTheContainerAndTheImpression)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    // The impression is made with format 3 and is filled in by the offer lookup below.
    const auto impression = TallyAdImpression::createWithHook(AdCatalog::Banner, 3);
    TallyOfferContainer container;
    ASSERT_TRUE(TallyAdParser::fastOfferWithHook(AdCatalog::Banner, *impression, &container));
    EXPECT_EQ(container.appName, "Inkwell");
    EXPECT_EQ(container.appIcon.pixelColor(5, 5), AdCatalog::IconColor);
    EXPECT_TRUE(container.referralUrl.startsWith(TallyAPI::appStoreURL() + "?apik=" + Key + "&cid=0&adid=101&pid=IPHONE"))
        << container.referralUrl.toStdString();
    EXPECT_TRUE(container.referralUrl.contains("&hid=banner&ac=0aff&ats="));
    // A filled offer moves the impression to AdAssigned and records the canvas ad's id, 101.
    EXPECT_EQ(impression->currentState(), TallyAdState::AdAssigned);
    EXPECT_EQ(impression->adId().toLongLong(), AdCatalog::CanvasAdId);

    // A null container is refused, and so is any offer while the internet is marked unavailable.
    EXPECT_FALSE(TallyAdParser::fastOfferWithHook(AdCatalog::Banner, *impression, nullptr));
    parser()->setInternetAvailable(false);
    EXPECT_FALSE(TallyAdParser::fastOfferWithHook(AdCatalog::Banner, *impression, &container));
}

TEST_F(AdParserTest, AParserReadBackFromItsArchiveHasWhatItRead)
{
    // The hook attribute sets the click action to 2, so the round trip can be checked on a value
    // that is not a default.
    ASSERT_TRUE(serveAds(AdCatalog::response().hookAttributes(AdCatalog::Banner, {{B::ClickActionKey, 2}}).data()));
    const QByteArray archive = foundation::KeyedArchiver::archivedDataWithRootObject(foundation::codingValue(parser()));
    const auto read = foundation::codingObject<TallyAdParser>(
        foundation::KeyedUnarchiver::unarchiveObjectWithData(archive, TallyArchiveClasses::adClasses()));
    ASSERT_TRUE(read);
    const TallyAdContent &content = read->content();
    EXPECT_EQ(read->adParsingPhase(), 1);
    // The read-back parser reports no internet, even though the parser that was archived had just
    // read a response.
    EXPECT_FALSE(read->internetAvailable());
    EXPECT_EQ(content.versionId.toInt(), 3);
    EXPECT_EQ(content.adBlockMap.keys(), parser()->content().adBlockMap.keys());
    EXPECT_EQ(content.adBlockMap.value(AdCatalog::BannerBlock).at(1)->advertiser(), "Reed & Co");
    EXPECT_EQ(content.hookMap.value(AdCatalog::Banner)->clickAction().toInt(), 2);
    EXPECT_EQ(content.themeMap.value(AdCatalog::ThemeId)
                  ->textStyle(TallyAdTheme::Orientation::Landscape, TallyAdTheme::Text::SellMessage)
                  ->dimension()
                  ->width()
                  .toInt(),
              230);
    EXPECT_EQ(content.imageCodeMap.value(1), AdCatalog::HandleId);
    // The picture maps are left out of the archive; lookups read the pictures from the image cache
    // instead.
    EXPECT_TRUE(content.imageMap.isEmpty()) << "pictures stay in the image cache";
}

} // namespace
