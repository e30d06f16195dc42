#pragma once

#include <QVariant>

// The tuning values the ad service sends with an ad response. Each is the number last given to
// its setter, or its default while none is set (an invalid value sets none). Safe from any thread.
class TallyAdProperties {
public:
    TallyAdProperties() = delete;

    static void setBannerRefreshInSeconds(const QVariant &seconds);
    static int getBannerRefreshInSeconds(); // default 20
    static void setCacheUpdateTimestamp(const QVariant &timestamp);
    static qint64 getCacheUpdateTimestamp(); // default 0
    static void setPortraitAdsMaxShown(const QVariant &count);
    static int getPortraitAdsMaxShown(); // default 5
    static void setLandscapeAdsMaxShown(const QVariant &count);
    static int getLandscapeAdsMaxShown(); // default 3
    static void setPortraitAdsShownAtStart(const QVariant &count);
    static float getPortraitAdsShownAtStart(); // default 2.5
    static void setLandscapeAdsShownAtStart(const QVariant &count);
    static float getLandscapeAdsShownAtStart(); // default 0.75
    // Every value back to its default.
    static void reset();
};
