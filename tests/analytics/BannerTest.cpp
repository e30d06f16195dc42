// Banners drawn headless in a real window: the theme's layout for either orientation probed at a
// few pixels, the refresh while on screen and its pause while away, the first sighting, the three
// kinds of tap, and the ad addresses.
#include "analytics/AdsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adshelf/TallyAdAddresses.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "analytics/adviews/TallyAdView.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/session/TallySession.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/ui/views/Window.h"
#include "support/RecordingAlertPresenter.h"
#include "support/SimulatedMouse.h"

#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;
using namespace analyticstest;
using B = AdResponseBuilder;
using testsupport::FakeReply;

namespace {

// Each case hosts banners in an 800 by 600 view inside a shown window, so that grabs contain real
// pixels. The store route is served before any case runs.
class BannerTest : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // Cases hide this host, not the banner, to take banners off screen.
        host = new ui::View(QRectF(0, 0, 800, 600));
        window.contentView()->addSubview(host);
        window.show();
        serveStore();
    }

    TallyAdView *banner(const QString &orientation = QStringLiteral("portrait"), bool autoRefresh = true)
    {
        // The banner's origin (10, 100) in the host is what every pixel probe and tap point below
        // adds its offsets to.
        return TallyAPI::getHook(AdCatalog::Banner, 10, 100, host, true, orientation, QStringLiteral("portrait"),
                                 autoRefresh, false);
    }
    QImage shot() { return window.grab().toImage(); }
    // Whether some pixel of the rectangle (window points) has the colour.
    bool shows(const QImage &image, const QRect &area, QColor color)
    {
        // The scan includes both edges and stops at the first near match, so one pixel of the
        // colour anywhere in a 120 by 20 box is enough.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (near(image.pixelColor(x, y), color))
                    return true;
        return false;
    }
    void tick(std::chrono::seconds seconds)
    {
        // Moves the clock in one-second steps with an event pass after each, so timers see every
        // second rather than one jump: tick(20s) gives twenty heartbeats.
        for (auto i = 0s; i < seconds; ++i) {
            clock.advance(1s);
            QCoreApplication::processEvents();
        }
    }

    ui::Window window;
    ui::View *host = nullptr;
    RecordingAlertPresenter alerts;
};

TEST_F(BannerTest, APortraitBannerIsDrawnFromItsTheme)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    TallyAdView *shown = banner();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isViewHidden());
    // The portrait size is 320 by 48 at the requested origin, whatever the host's size.
    EXPECT_EQ(shown->frame(), QRectF(10, 100, 320, 48));
    EXPECT_EQ(shown->appNameLabel()->text(), "Inkwell");
    EXPECT_EQ(shown->sellMessageLabel()->text(), "Read everywhere");
    EXPECT_TRUE(shown->advertiserLabel()->isViewHidden());

    const QImage image = shot();
    EXPECT_TRUE(near(image.pixelColor(10 + 20, 100 + 20), AdCatalog::IconColor)) << "the icon";
    EXPECT_TRUE(near(image.pixelColor(10 + 316, 100 + 46), AdCatalog::PortraitColor)) << "the portrait background";
    EXPECT_TRUE(shows(image, QRect(10 + 50, 100 + 2, 120, 20), QColor(255, 255, 0))) << "the name in its colour";
    // This box starts at x = 410, beyond the 320-point-wide portrait banner, so the landscape
    // colour must not appear there.
    EXPECT_FALSE(shows(image, QRect(10 + 400, 100 + 10, 40, 20), AdCatalog::LandscapeColor));
}

TEST_F(BannerTest, TheWordLandscapeInAnyCaseLaysTheBannerOutForLandscape)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    // The upper-case word shows that the orientation is matched without regard to case.
    TallyAdView *shown = banner(QStringLiteral("LANDSCAPE"));
    ASSERT_TRUE(shown);
    // Landscape is 480 by 32, so the probe at (476, 30) from the origin sits inside its
    // bottom-right corner.
    EXPECT_EQ(shown->frame(), QRectF(10, 100, 480, 32));
    EXPECT_FALSE(shown->advertiserLabel()->isViewHidden());
    EXPECT_EQ(shown->appNameLabel()->font().pixelSize(), 13);
    const QImage image = shot();
    EXPECT_TRUE(near(image.pixelColor(10 + 476, 100 + 30), AdCatalog::LandscapeColor));
    EXPECT_TRUE(near(image.pixelColor(10 + 15, 100 + 15), AdCatalog::IconColor));
    EXPECT_TRUE(shows(image, QRect(10 + 36, 100 + 2, 100, 16), QColor(255, 255, 0)))
        << "in its landscape place and font, the name keeps the colour it was built with";
}

TEST_F(BannerTest, TheBannerRefreshesOnlyWhileOnScreen)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    TallyAdView *shown = banner();
    const auto first = shown->adImpression();
    tick(1s);
    // Exactly three states: two recorded before display, then Seen on the first tick.
    EXPECT_EQ(statesOf(*first), (QList<qint32>{1, 2, TallyAdState::Seen})) << "seen on the first heartbeat";
    const int elements = shown->findChildren<ui::View *>(Qt::FindDirectChildrenOnly).size();

    // Seen at t = 1 s, the banner still shows the first ad at t = 20 s and switches at t = 21 s,
    // twenty seconds after the sighting.
    tick(19s);
    EXPECT_EQ(shown->appNameLabel()->text(), "Inkwell");
    tick(1s);
    EXPECT_EQ(shown->appNameLabel()->text(), "Papyrus") << "the refresh seconds after it was first seen";
    EXPECT_EQ(shown->findChildren<ui::View *>(Qt::FindDirectChildrenOnly).size(), elements)
        << "the new ad's elements replace the old";
    EXPECT_NE(shown->adImpression(), first) << "a new ad, a new impression";
    EXPECT_EQ(statesOf(*first), (QList<qint32>{1, 2, TallyAdState::Seen})) << "seen once";

    // Hiding the host alone is enough to pause the refresh.
    host->setViewHidden(true);
    tick(30s);
    EXPECT_TRUE(shown->isRefreshPaused());
    EXPECT_EQ(shown->appNameLabel()->text(), "Papyrus") << "no refresh while away";
    // Shown again at t = 51 s, it is next seen on the heartbeat at 52 s, so it still shows Papyrus
    // at 71 s and switches at 72 s.
    host->setViewHidden(false);
    tick(20s);
    EXPECT_EQ(shown->appNameLabel()->text(), "Papyrus") << "the next refresh counts from the sighting";
    tick(1s);
    EXPECT_EQ(shown->appNameLabel()->text(), "Inkwell");
}

TEST_F(BannerTest, ARefreshIntervalOfNoTimeRefreshesOncePerSecond)
{
    // Covers both zero and a negative interval; each pass deletes its banner so the next one
    // starts clean.
    for (const qint32 seconds : {0, -5}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(serveAds(AdCatalog::response().properties({.bannerRefreshSeconds = seconds}).data()));
        TallyAdView *shown = banner();
        ASSERT_TRUE(shown);
        tick(1s);
        const auto seen = shown->adImpression();
        // Event passes without clock movement must not refresh, so the one-second floor is counted
        // on the manual clock.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown->adImpression(), seen) << "no refresh before the clock moves";
        tick(1s);
        EXPECT_NE(shown->adImpression(), seen);
        delete shown;
    }
}

TEST_F(BannerTest, ABannerWithoutAnAdWaitsHiddenAndAsksOnEveryHeartbeat)
{
    // No ads are served yet, so the banner starts hidden; with autoRefresh off, the later ad can
    // only come from a heartbeat request.
    TallyAdView *waiting = banner(QStringLiteral("portrait"), false);
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isViewHidden());
    tick(3s);
    EXPECT_TRUE(waiting->isViewHidden());
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    // One heartbeat after ads become available is enough to show the banner.
    tick(1s);
    EXPECT_FALSE(waiting->isViewHidden());
    EXPECT_EQ(waiting->appNameLabel()->text(), "Inkwell");
}

TEST_F(BannerTest, ATapActsAsTheHooksClickActionSays)
{
    SimulatedMouse mouse(&window);
    // The centre of the 320 by 48 portrait banner placed at (10, 100).
    const QPoint centre(10 + 160, 100 + 24);

    // Action 1 with a canvas: the canvas opens in a window of its own (the parent is a plain view).
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    TallyAdView *canvasBanner = banner();
    mouse.tap(centre);
    TallyAdCanvasViewController *canvas = TallyAdCanvasViewController::getOpenCanvasController();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->webUrl().startsWith(TallyAPI::canvasURL() + "?apik=" + Key + "&cid=7&adid=101"));
    EXPECT_EQ(adDelegate.heard.last(), "display banner");
    // The first two states come before display, so only what the tap added is compared.
    EXPECT_EQ(statesOf(*canvasBanner->adImpression()).mid(2), (QList<qint32>{TallyAdState::Tapped}));
    canvas->removeCanvasWindow();
    delete canvasBanner;

    // Action 2: the store only after the user agrees.
    ASSERT_TRUE(serveAds(AdCatalog::response().hookAttributes(AdCatalog::Banner, {{B::ClickActionKey, 2}}).data()));
    TallyAdView *asking = banner();
    mouse.tap(centre);
    ASSERT_TRUE(alerts.top());
    EXPECT_EQ(alerts.top()->title(), "");
    EXPECT_EQ(alerts.top()->message(), TallyAdView::StoreConfirmation);
    EXPECT_EQ(alerts.top()->buttonTitles(), (QStringList{"Don't Allow", "OK"}));
    alerts.clickButton(0);
    // Declining the alert follows no link, so the activity count stays at zero.
    EXPECT_EQ(sys::NetworkActivityIndicator::sharedInstance()->activityCount(), 0) << "no referral link followed";
    mouse.tap(centre);
    alerts.clickButton(1);
    // Spins the event loop for up to ten seconds while the referral link redirects to the store
    // route.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_EQ(opened.first().path(), "/getIPhoneApp.do") << "the referral link redirected once";
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("adid"), "101");
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("cid"), "7");
    const auto asked = statesOf(*asking->adImpression());
    // Compared from the first Tapped on: the declined tap and the accepted tap each show the
    // confirmation, then the referral and the store address are opened.
    EXPECT_EQ(asked.mid(asked.indexOf(TallyAdState::Tapped)),
              (QList<qint32>{TallyAdState::Tapped, TallyAdState::StoreConfirmationShown, TallyAdState::Tapped,
                             TallyAdState::StoreConfirmationShown, TallyAdState::ReferralOpened,
                             TallyAdState::StoreAddressOpened}));
    delete asking;

    // Action 3: straight to the store.
    opened.clear();
    // Counting alerts now lets the direct store action be shown to add none.
    const int alertsShown = int(alerts.shown.size());
    ASSERT_TRUE(serveAds(AdCatalog::response().hookAttributes(AdCatalog::Banner, {{B::ClickActionKey, 3}}).data()));
    banner();
    mouse.tap(centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_EQ(alerts.shown.size(), alertsShown);
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("hid"), "banner");
}

TEST_F(BannerTest, TheAdAddressesCarryTheSessionAndEscapeTheHook)
{
    auto ad = std::make_shared<TallyAd>();
    ad->setAdId(qint64(101));
    ad->setCanvasId(qint64(7));
    ad->setAdCookie(QByteArray::fromHex("0aff"));
    const auto impression = TallyAdImpression::createWithHook("h", 1);
    // Moves the clock after the impression exists, so the ats field, taken as now, is compared
    // against the advanced time.
    clock.advance(1500ms);
    const qint64 start = TallySession::currentSession()->startTime().toMSecsSinceEpoch();
    const QString device = TallyDeviceIdentifier::identifier();
    ASSERT_FALSE(device.isEmpty());

    // A hook holding a space, an ampersand and an equals sign; unescaped, it would add a field x
    // to the query.
    const QString hook = QStringLiteral("my hook&x=1");
    const QUrl canvas(TallyAdAddresses::webUrlForCanvas(true, hook, *ad, *impression, "Portrait"));
    EXPECT_EQ(canvas.path(), "/getCanvas.do");
    const QUrlQuery query(canvas);
    const QList<QPair<QString, QString>> expected{{"apik", Key},
                                                  {"cid", "7"},
                                                  {"adid", "101"},
                                                  {"pid", "IPHONE" + device},
                                                  {"sid", QString::number(start)},
                                                  {"its", QString::number(impression->timeIntervalSinceSessionStart())},
                                                  {"hid", hook},
                                                  {"ac", "0aff"},
                                                  {"ats", QString::number(nowMillis())}};
    // Compares the unescaped values of all nine fields in this exact order; any extra field from
    // the hook would break the match.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded), expected) << "the hook cannot add fields of its own";
    // In the encoded form the space, ampersand and equals sign appear as %20, %26 and %3D.
    EXPECT_TRUE(canvas.toString(QUrl::FullyEncoded).contains("&hid=my%20hook%26x%3D1&"));
    EXPECT_GT(query.queryItemValue("pid").size(), 6);

    // A landscape orientation selects the landscape canvas page, and false as the first argument
    // selects the app page instead.
    EXPECT_EQ(QUrl(TallyAdAddresses::webUrlForCanvas(true, hook, *ad, *impression, "landscapeLeft")).path(),
              "/getCanvasLandscape.do");
    EXPECT_EQ(QUrl(TallyAdAddresses::webUrlForCanvas(false, hook, *ad, *impression, "portrait")).path(),
              "/getIPhoneApp.do");
    // Offer addresses carry cid 0, though this ad's canvas id is 7.
    EXPECT_EQ(QUrlQuery(QUrl(TallyAdAddresses::webUrlForOffer(hook, *ad, *impression))).queryItemValue("cid"), "0");
}

} // namespace
