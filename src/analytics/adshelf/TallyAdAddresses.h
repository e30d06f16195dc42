#pragma once

#include <QString>

class TallyAd;
class TallyAdImpression;

// The two ad addresses of the ad host: the canvas page of an ad and its store referral link.
// Each carries the application key, the ad, the device, the session and the impression in its
// query. Main thread.
class TallyAdAddresses {
public:
    TallyAdAddresses() = delete;

    // The canvas page (the landscape one for a canvas orientation other than portrait) or, when
    // `canvas` is false, the store referral link.
    static QString webUrlForCanvas(bool canvas, const QString &hook, const TallyAd &ad,
                                   const TallyAdImpression &impression, const QString &canvasOrientation);
    // The store referral link of an offer, which names no canvas.
    static QString webUrlForOffer(const QString &hook, const TallyAd &ad, const TallyAdImpression &impression);
};
