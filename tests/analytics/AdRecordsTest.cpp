// The records of the ad side: archives of the older impression form, cookies and colours, themes
// as made and as read back, and impressions in the session's log.
#include "analytics/AnalyticsTest.h"
#include "analytics/ArchivedObject.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdConversions.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/session/TallyArchiveClasses.h"
#include "analytics/session/TallyImpressionLog.h"
#include "analytics/session/TallyLimits.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/KeyedArchiver.h"

#include <QtEndian>

using namespace std::chrono_literals;
using namespace analyticstest;
using Orientation = TallyAdTheme::Orientation;

namespace {

// Archives the value, then unarchives it allowing only the ad record classes, and casts the result
// to T.
template <typename T>
std::shared_ptr<T> readBack(const QVariant &root)
{
    return foundation::codingObject<T>(foundation::KeyedUnarchiver::unarchiveObjectWithData(
        archived(root), TallyArchiveClasses::adClasses()));
}

// Flattens the impression's states into (state, offset) pairs so whole sequences can be compared
// in one check.
QList<QPair<int, qint64>> states(const TallyAdImpression &impression)
{
    QList<QPair<int, qint64>> all;
    for (const auto &state : impression.adStates())
        all.append({state->state(), state->timeIntervalSinceSessionStart()});
    return all;
}

TEST(AdRecordsTest, ImpressionsOfTheOlderFormGetTheirStatesBack)
{
    struct Case {
        const char *name;
        QVariant adResult;
        QList<QPair<int, qint64>> states;
    };
    // Result 2 adds state 4 and result 4 adds state 8, each at the creation offset; result 0 and a
    // missing result leave only state 1.
    const QList<Case> cases{{"tapped", 2, {{1, 250}, {4, 250}}},
                            {"created", 0, {{1, 250}}},
                            {"no result", {}, {{1, 250}}},
                            {"store", 4, {{1, 250}, {8, 250}}}};
    for (const Case &old : cases) {
        SCOPED_TRACE(old.name);
        // The archived offset 250.9 reads back as 250, both on the impression and on each of its
        // states.
        ArchivedObject::Fields fields{{"timeIntervalSinceSessionStart", 250.9}, {"hook", QStringLiteral("main")}};
        if (old.adResult.isValid())
            fields.append({"adResult", old.adResult});
        const auto impression = readBack<TallyAdImpression>(ArchivedObject::make("TallyAdImpression", fields));
        ASSERT_TRUE(impression);
        EXPECT_EQ(states(*impression), old.states);
        EXPECT_EQ(impression->adFormat().toInt(), 0) << "no format archived";
        EXPECT_EQ(impression->timeIntervalSinceSessionStart(), 250);
    }
}

TEST(AdRecordsTest, CookiesAndColoursInTheirWireForms)
{
    TallyAd ad;
    EXPECT_EQ(ad.adCookieString(), "");
    ad.setAdCookie(QByteArray::fromHex("0aff"));
    EXPECT_EQ(ad.adCookieString(), "0aff");

    // The bytes are taken from the lowest up: 0x20 = 32, 0x40 = 64, 0xFF = 255, 0x80 = 128.
    EXPECT_EQ(TallyAdConversions::_convertIntegerToRGBA(0x80FF4020), (std::array<int, 4>{32, 64, 255, 128}));
    EXPECT_EQ(TallyAdConversions::_ntohll(qToBigEndian<quint64>(0x0102030405060708)), 0x0102030405060708u);

    // An alpha of 40 has to survive the archive along with the three colour channels.
    TallyAdTextStyle style;
    style.setFontColor(QColor(10, 20, 30, 40));
    const auto back = readBack<TallyAdTextStyle>(foundation::codingValue(std::make_shared<TallyAdTextStyle>(style)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fontColor(), QColor(10, 20, 30, 40));
}

TEST(AdRecordsTest, AThemeMadeHasEveryPartAndOneReadBackOnlyWhatWasArchived)
{
    // A newly made theme has every text style, size and icon position in both orientations.
    TallyAdTheme made;
    for (const Orientation orientation : {Orientation::Portrait, Orientation::Landscape}) {
        for (const auto text : {TallyAdTheme::Text::AppName, TallyAdTheme::Text::SellMessage, TallyAdTheme::Text::Advertiser}) {
            const auto style = made.textStyle(orientation, text);
            ASSERT_TRUE(style);
            EXPECT_TRUE(style->location() && style->dimension());
        }
        EXPECT_TRUE(made.dimension(orientation, TallyAdTheme::Dimension::Ad));
        EXPECT_TRUE(made.dimension(orientation, TallyAdTheme::Dimension::AppImage));
        EXPECT_TRUE(made.appImageLocation(orientation));
    }

    // The archive holds only the theme id and a portrait ad size with just a width of 320, so no
    // text styles come back.
    const auto sparse = readBack<TallyAdTheme>(ArchivedObject::make(
        "TallyAdTheme", {{"themeId", qint64(4)}, {"portraitAdDimension", ArchivedObject::make("TallyAdDimension", {{"width", qint64(320)}})}}));
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->themeId().toInt(), 4);
    EXPECT_FALSE(sparse->textStyle(Orientation::Portrait, TallyAdTheme::Text::AppName));
    ASSERT_TRUE(sparse->dimension(Orientation::Portrait, TallyAdTheme::Dimension::Ad));
    EXPECT_EQ(sparse->dimension(Orientation::Portrait, TallyAdTheme::Dimension::Ad)->width().toInt(), 320);

    TallyAdHook hook;
    hook.setName(QStringLiteral("main"));
    // A default theme, archived inside its hook, still has its parts after reading back.
    hook.setAdTheme(std::make_shared<TallyAdTheme>());
    const auto hookBack = readBack<TallyAdHook>(foundation::codingValue(std::make_shared<TallyAdHook>(hook)));
    ASSERT_TRUE(hookBack && hookBack->adTheme());
    EXPECT_EQ(hookBack->name(), "main");
    EXPECT_TRUE(hookBack->adTheme()->textStyle(Orientation::Landscape, TallyAdTheme::Text::Advertiser)->location());
}

TEST(AdRecordsTest, APictureTravelsAsPngBytes)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(QColor(200, 10, 10));
    TallyAdImage image;
    image.setImage(picture);
    image.setImageId(qint64(9));
    // The picture is archived as PNG bytes; its size, its colour and its id must all come back.
    const auto back = readBack<TallyAdImage>(foundation::codingValue(std::make_shared<TallyAdImage>(image)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image().size(), QSize(4, 3));
    EXPECT_EQ(back->image().pixelColor(1, 1), QColor(200, 10, 10));
    EXPECT_EQ(back->imageId().toInt(), 9);
}

class ImpressionLogTest : public AnalyticsTest {};

TEST_F(ImpressionLogTest, AnImpressionIsLoggedOnceAndShowsItsLatestStates)
{
    // Outside a session an impression is still made, but the check below finds only the one made
    // inside the session in the log.
    EXPECT_TRUE(TallyAdImpression::createWithHook(QStringLiteral("nobody"), 1)) << "made even without a session";

    TallyAPI::startSession(Key);
    // Creation lands 100 ms into the session; the ad arrives at 150 ms and Seen at 200 ms, giving
    // three states with the last at 200.
    clock.advance(100ms);
    const auto impression = TallyAdImpression::createWithHook(QStringLiteral("main"), 2);
    clock.advance(50ms);
    TallyAd ad;
    ad.setAdId(qint64(77));
    ad.setCanvasId(qint64(5));
    ad.setAdCookie(QByteArray::fromHex("0aff"));
    impression->updateWithAd(ad);
    clock.advance(50ms);
    impression->updateWithResult(TallyAdState::Seen);
    EXPECT_EQ(impression->currentState(), TallyAdState::Seen);

    const auto session = TallySession::currentSession();
    ASSERT_EQ(session->adLog().size(), 1);
    // The session's encoded record is decoded, so the check covers the logged bytes and not only
    // the objects in memory.
    const auto decoded = decodeSessionRecord(session->data());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->impressions.size(), 1);
    const DecodedImpression logged = decoded->impressions[0];
    EXPECT_EQ(logged.hook, "main");
    EXPECT_EQ(logged.adFormat, 2);
    EXPECT_EQ(logged.adId, 77);
    EXPECT_EQ(logged.canvasId, 5);
    EXPECT_EQ(logged.adCookie, QByteArray::fromHex("0aff"));
    ASSERT_EQ(logged.states.size(), 3);
    EXPECT_EQ(logged.states[0].state, 1);
    EXPECT_EQ(logged.states[0].sessionOffset, 100);
    EXPECT_EQ(logged.states[2].state, 3);
    EXPECT_EQ(logged.states[2].sessionOffset, 200);
}

// The log is filled to TallyLimits::MAX_IMPRESSIONS, which the size check takes to be 1000.
TEST(ImpressionLogLimitTest, AFullLogTakesNoNewImpressionButKeepsShowingItsOwn)
{
    TallyImpressionLog log;
    std::vector<std::shared_ptr<TallyAdImpression>> kept;
    for (int i = 0; i < TallyLimits::MAX_IMPRESSIONS; ++i) {
        kept.push_back(TallyAdImpression::createWithHook(QStringLiteral("h"), 1));
        EXPECT_TRUE(log.record(kept.back()));
    }
    EXPECT_FALSE(log.record(TallyAdImpression::createWithHook(QStringLiteral("late"), 1)));
    // A full log rejects even an impression it already holds.
    EXPECT_FALSE(log.record(kept.front())) << "an update of a logged one no longer counts as recorded";
    EXPECT_EQ(log.impressions().size(), 1000);
    // The log holds the same impression objects, so a later update shows through it without being
    // recorded again.
    kept.front()->updateWithResult(TallyAdState::Tapped);
    EXPECT_EQ(log.impressions().front()->currentState(), TallyAdState::Tapped);
}

} // namespace
