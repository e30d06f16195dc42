/*
 * Turns hook names into ad views in three ways: a reused banner for each hook and parent, a
 * catalogue canvas in a window of its own, and an offer written into the caller's container.
 * Banners go through TallyAdAssignment, which remembers the banner that holds each hook in each
 * parent, so repeated requests get the same banner back. Catalogues and offers create a fresh
 * impression on every call and get their addresses through the parser and TallyAdAddresses.
 */
#include "analytics/adviews/TallyAdEntryPoints.h"

#include "analytics/TallyAPI.h"
#include "analytics/TallyUtil.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adshelf/TallyAdAddresses.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adshelf/TallyOfferContainer.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "analytics/adviews/TallyAdView.h"

#include <QUrl>

TallyAdView *TallyAdEntryPoints::getHook(const QString &hook, int x, int y, ui::View *view, bool attachToView,
                                         const QString &orientation, const QString &canvasOrientation,
                                         bool autoRefresh, bool canvasAnimated)
{
    if (!TallyAPI::adShelfEnabled()) {
        TallyUtil::showAlert(AdsDisabled);
        return nullptr;
    }
    // The parent name is part of the key, so the same hook in two views yields two separate
    // banners.
    const QString parentName = TallyAdAssignment::parentNameOf(view);
    const std::shared_ptr<TallyAdAssignment> assignment = TallyAdAssignment::createInstance();
    if (TallyAdView *banner = assignment->assignedBanner(hook, parentName))
        return banner;
    auto *banner = TallyAdView::create(TallyAdParser::fastAdWithHook(hook, parentName), hook, x, y, view, attachToView,
                                       orientation, canvasOrientation, autoRefresh);
    banner->setAdDelegate(TallyAdParser::instance()->adDelegate());
    banner->setCanvasAnimated(canvasAnimated);
    // Registered so that the next getHook with the same hook and parent returns this banner, and
    // so that removeHook can release it.
    assignment->assignBanner(banner, hook, parentName);
    return banner;
}

void TallyAdEntryPoints::updateHook(TallyAdView *banner)
{
    if (banner)
        banner->refreshWithAd();
}

void TallyAdEntryPoints::removeHook(TallyAdView *banner)
{
    // Uses instance() rather than createInstance(): when no assignment exists there is nothing to
    // release, so none is created.
    if (const auto assignment = TallyAdAssignment::instance(); banner && assignment)
        assignment->unassignBanner(banner->hook(), banner->parentName());
}

void TallyAdEntryPoints::openCatalog(const QString &hook, const QString &canvasOrientation, bool canvasAnimated)
{
    const std::shared_ptr<TallyAd> ad = TallyAdParser::fastAdWithHook(hook, QString());
    // The impression is made before the ad is checked, so a hook with no ad still creates one
    // while nothing is shown.
    const std::shared_ptr<TallyAdImpression> impression = TallyAdImpression::createWithHook(hook, Catalog);
    if (!ad)
        return;
    impression->updateWithAd(*ad);
    auto *canvas = new TallyAdCanvasViewController;
    // The first argument is true, the same flag TallyAdView passes when it opens a canvas.
    canvas->setWebUrl(TallyAdAddresses::webUrlForCanvas(true, hook, *ad, *impression, canvasOrientation));
    canvas->setAdImpression(impression);
    canvas->setAd(ad);
    canvas->setAdDelegate(TallyAdParser::instance()->adDelegate());
    canvas->setCanvasOrientation(canvasOrientation);
    canvas->setCanvasAnimated(canvasAnimated);
    // The controller is not pushed onto any existing navigation; it builds and shows its own
    // canvas window.
    canvas->createCanvasWindow();
}

bool TallyAdEntryPoints::getOffer(const QString &hook, TallyOfferContainer *container)
{
    if (!TallyAPI::adShelfEnabled() || !container)
        return false;
    const std::shared_ptr<TallyAdImpression> impression = TallyAdImpression::createWithHook(hook, Offer);
    return TallyAdParser::fastOfferWithHook(hook, *impression, container);
}

bool TallyAdEntryPoints::getOffer(const QString &hook, TallyOfferContainer *container, const QVariantMap &userCookies)
{
    // Disabled ads or a null container fail at this point, so the loop below never touches a null
    // container.
    const bool valid = getOffer(hook, container);
    if (!valid)
        return false;
    // QVariantMap iterates in key order, so cookies are appended sorted by name. Keys and values
    // are percent-encoded: {"id": "a b"} appends "&c_id=a%20b". A value that does not convert to a
    // string is appended as empty.
    for (auto it = userCookies.cbegin(); it != userCookies.cend(); ++it)
        container->referralUrl += QStringLiteral("&c_%1=%2").arg(
            QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
            QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
    return true;
}
