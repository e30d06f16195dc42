/*
 * Holds the six ad tuning values in one mutex-guarded array indexed by the Property enum. Each
 * setter stores its QVariant as given. Each getter returns the stored value when valid, otherwise
 * its fallback, converted to the getter's type. reset() clears every slot back to invalid.
 */
#include "analytics/ads/TallyAdProperties.h"

#include <QMutex>

namespace {

// Count sizes the array, so any new property must be named before Count.
enum Property { BannerRefresh, CacheUpdate, PortraitMax, LandscapeMax, PortraitAtStart, LandscapeAtStart, Count };

QMutex s_mutex;
QVariant s_values[Count];

void set(Property property, const QVariant &value)
{
    QMutexLocker lock(&s_mutex);
    s_values[property] = value;
}

QVariant get(Property property, const QVariant &fallback)
{
    QMutexLocker lock(&s_mutex);
    // The check is for validity, not convertibility: a stored text "abc" is valid, so the banner
    // getter returns 0 for it instead of 20.
    return s_values[property].isValid() ? s_values[property] : fallback;
}

} // namespace

void TallyAdProperties::setBannerRefreshInSeconds(const QVariant &seconds)
{
    set(BannerRefresh, seconds);
}

int TallyAdProperties::getBannerRefreshInSeconds()
{
    return int(get(BannerRefresh, 20).toUInt());
}

void TallyAdProperties::setCacheUpdateTimestamp(const QVariant &timestamp)
{
    set(CacheUpdate, timestamp);
}

qint64 TallyAdProperties::getCacheUpdateTimestamp()
{
    return get(CacheUpdate, 0).toLongLong();
}

void TallyAdProperties::setPortraitAdsMaxShown(const QVariant &count)
{
    set(PortraitMax, count);
}

int TallyAdProperties::getPortraitAdsMaxShown()
{
    return get(PortraitMax, 5).toInt();
}

void TallyAdProperties::setLandscapeAdsMaxShown(const QVariant &count)
{
    set(LandscapeMax, count);
}

int TallyAdProperties::getLandscapeAdsMaxShown()
{
    return get(LandscapeMax, 3).toInt();
}

void TallyAdProperties::setPortraitAdsShownAtStart(const QVariant &count)
{
    set(PortraitAtStart, count);
}

float TallyAdProperties::getPortraitAdsShownAtStart()
{
    return get(PortraitAtStart, 2.5f).toFloat();
}

void TallyAdProperties::setLandscapeAdsShownAtStart(const QVariant &count)
{
    set(LandscapeAtStart, count);
}

float TallyAdProperties::getLandscapeAdsShownAtStart()
{
    return get(LandscapeAtStart, 0.75f).toFloat();
}

void TallyAdProperties::reset()
{
    QMutexLocker lock(&s_mutex);
    for (QVariant &value : s_values)
        value = QVariant();
}
