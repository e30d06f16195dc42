// The facade's ad entry points: with ads off, as the application always has them, banners answer
// with the disabled alert and nothing reaches the ad host; with ads on, one banner per hook and
// parent, and offers with the caller's cookies in their referral address.
#include "analytics/AdsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/adshelf/TallyOfferContainer.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "analytics/adviews/TallyAdEntryPoints.h"
#include "analytics/adviews/TallyAdView.h"
#include "platform/ui/views/View.h"
#include "support/RecordingAlertPresenter.h"

#include <QUrlQuery>

using namespace analyticstest;

namespace {

// The tests read, and click, the alerts through this presenter instead of a real alert.
class AdsOffTest : public AnalyticsTest {
protected:
    RecordingAlertPresenter alerts;
};

TEST_F(AdsOffTest, TheEntryPointsShowTheDisabledAlertAndAskTheAdHostNothing)
{
    // Both ad addresses point at the test server, so any ad or canvas request the entry points
    // made would show up in server.requests().
    TallyAPI::setCanvasURL(server.url("/getCanvas.do"));
    TallyAPI::setAppStoreURL(server.url("/getIPhoneApp.do"));
    TallyAPI::setAdShelfEnabled(true);
    TallyAPI::startSession(Key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(TallyAPI::adShelfEnabled()) << "a session start switches ads off";
    EXPECT_EQ(lastReport().requestAds, 0);

    ui::View host(QRectF(0, 0, 320, 480));
    // With ads off, getHook returns null and presents one alert with an empty title, the
    // AdsDisabled text and only a Cancel button; dismissing it adds no banner to the host.
    EXPECT_FALSE(TallyAPI::getHook("banner", 0, 0, &host));
    ASSERT_EQ(alerts.shown.size(), 1);
    ASSERT_TRUE(alerts.top());
    EXPECT_EQ(alerts.top()->title(), "");
    EXPECT_EQ(alerts.top()->message(), TallyAdEntryPoints::AdsDisabled);
    EXPECT_EQ(alerts.top()->buttonTitles(), QStringList{"Cancel"});
    alerts.clickButton(0);
    EXPECT_TRUE(host.findChildren<TallyAdView *>().isEmpty());

    // "kept" shows that a refused offer, with or without cookies, leaves the container as it was.
    TallyOfferContainer offer{.appName = {}, .appIcon = {}, .referralUrl = "kept"};
    EXPECT_FALSE(TallyAPI::getOffer("banner", &offer));
    EXPECT_FALSE(TallyAPI::getOffer("banner", &offer, {{"user", "7"}}));
    EXPECT_EQ(offer.referralUrl, "kept");
    TallyAPI::openCatalog("banner", "portrait", false);
    EXPECT_FALSE(TallyAdCanvasViewController::getOpenCanvasController());

    // settle lets pending work finish, so the count of one request, the start report, is final.
    ASSERT_TRUE(settle());
    for (const auto &request : server.requests())
        EXPECT_EQ(request.path, ReportPath) << "only reports reach the service";
    EXPECT_EQ(server.requestCount(), 1);
}

// Two separate parent views, so the test can tell one banner per parent apart from one banner per
// hook.
class AdEntryPointsTest : public AdsTest {
protected:
    ui::View host{QRectF(0, 0, 800, 600)};
    ui::View otherHost{QRectF(0, 0, 800, 600)};
};

TEST_F(AdEntryPointsTest, AHookHasOneBannerInEachParentUntilItIsRemoved)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    TallyAdView *first = TallyAPI::getHook(AdCatalog::Banner, 0, 0, &host);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), &host);
    EXPECT_EQ(first->appNameLabel()->text(), "Inkwell");
    // A second request for the same hook and parent returns the same view; the new position does
    // not make a new banner.
    EXPECT_EQ(TallyAPI::getHook(AdCatalog::Banner, 50, 50, &host), first);

    TallyAdView *elsewhere = TallyAPI::getHook(AdCatalog::Banner, 0, 0, &otherHost);
    ASSERT_TRUE(elsewhere);
    EXPECT_NE(elsewhere, first);
    EXPECT_EQ(elsewhere->ad()->adId().toLongLong(), AdCatalog::StoreAdId) << "the block took its turn";

    // The banner block holds two ads, so one step after the store ad wraps round to the canvas ad.
    TallyAPI::updateHook(elsewhere);
    EXPECT_EQ(elsewhere->ad()->adId().toLongLong(), AdCatalog::CanvasAdId) << "its next ad";

    TallyAPI::removeHook(first);
    TallyAdView *second = TallyAPI::getHook(AdCatalog::Banner, 0, 0, &host);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // Deleting the view directly, without removeHook, must not leave a dangling banner that
    // getHook hands back.
    delete second;
    TallyAdView *third = TallyAPI::getHook(AdCatalog::Banner, 0, 0, &host);
    EXPECT_TRUE(host.findChildren<TallyAdView *>().contains(third)) << "a banner that is gone is not handed out";
}

TEST_F(AdEntryPointsTest, AnOfferCarriesTheCallersCookiesEscaped)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    TallyOfferContainer plain;
    ASSERT_TRUE(TallyAPI::getOffer(AdCatalog::Banner, &plain, {}));
    // With no cookies nothing follows the ats parameter, so the address ends with its value.
    EXPECT_TRUE(plain.referralUrl.endsWith(QUrlQuery(QUrl(plain.referralUrl)).queryItemValue("ats")))
        << "no cookies, nothing appended";

    TallyOfferContainer offer;
    ASSERT_TRUE(TallyAPI::getOffer(AdCatalog::Banner, &offer, {{"user id", "a&b=c/d?#"}, {"z", 3}}));
    // Each cookie becomes c_<name>=<value>, percent-escaped: the space in the name becomes %20,
    // the & = / ? # in the value are escaped, and the number 3 is written as "3".
    EXPECT_TRUE(offer.referralUrl.endsWith("&c_user%20id=a%26b%3Dc%2Fd%3F%23&c_z=3")) << offer.referralUrl.toStdString();
    const QUrlQuery query(QUrl(offer.referralUrl));
    EXPECT_EQ(query.queryItemValue("c_user id", QUrl::FullyDecoded), "a&b=c/d?#");
    EXPECT_EQ(offer.appName, "Papyrus") << "the second offer is the block's next ad";

    TallyOfferContainer none{.appName = {}, .appIcon = {}, .referralUrl = "kept"};
    EXPECT_FALSE(TallyAPI::getOffer("no such hook", &none, {{"user", "7"}}));
    // A version-9 response with no blocks replaces the ads, so the banner hook can no longer give
    // an offer.
    ASSERT_TRUE(serveAds(AdResponseBuilder().version(9).data()));
    EXPECT_FALSE(TallyAPI::getOffer(AdCatalog::Banner, &none, {{"user", "7"}}));
    EXPECT_EQ(none.referralUrl, "kept") << "an invalid offer leaves the container as it was";
}

} // namespace
