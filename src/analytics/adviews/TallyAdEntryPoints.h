#pragma once

#include <QString>
#include <QVariantMap>

class QObject;
class TallyAdView;
struct TallyOfferContainer;
namespace ui {
class View;
}

// The ad operations of the facade: banners under hook names in a host view, the catalogue (the
// canvas of a hook's ad) and offers. While ads are switched off a banner request shows an alert
// and makes nothing, and an offer is refused. Main thread; the facade asks its gate first.
class TallyAdEntryPoints {
public:
    TallyAdEntryPoints() = delete;

    static inline const QString AdsDisabled = QStringLiteral(
        "TallyAPI: AdShelf is disabled. Please enable AdShelf from Tally SDK before using AdShelf banners.");
    enum AdFormat { Catalog = 2, Offer = 3 };

    // The banner of the hook in that view: the one made before, else a new one.
    static TallyAdView *getHook(const QString &hook, int x, int y, ui::View *view, bool attachToView,
                                const QString &orientation, const QString &canvasOrientation, bool autoRefresh,
                                bool canvasAnimated);
    static void updateHook(TallyAdView *banner);
    static void removeHook(TallyAdView *banner);
    // Opens the canvas of the hook's next ad in a window of its own; nothing without an ad.
    static void openCatalog(const QString &hook, const QString &canvasOrientation, bool canvasAnimated);
    // Fills the container with the hook's next offer.
    static bool getOffer(const QString &hook, TallyOfferContainer *container);
    // The same, with the cookies appended to the referral address as "&c_<name>=<value>".
    static bool getOffer(const QString &hook, TallyOfferContainer *container, const QVariantMap &userCookies);
};
