/*
 * Gives the unarchiver two fixed tables that map an archived class name to the factory rebuilding
 * that class from a coder. Each table is a function-local static, built on the first call and
 * returned by reference after that; C++ makes that first initialization thread-safe.
 */
#include "analytics/session/TallyArchiveClasses.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/session/TallyEvent.h"
#include "analytics/session/TallySession.h"

const foundation::KeyedUnarchiver::ClassTable &TallyArchiveClasses::sessionClasses()
{
    // A class a session archive holds must be listed here with its factory to be rebuilt;
    // TallyAdImpression and TallyAdState appear in both tables.
    static const foundation::KeyedUnarchiver::ClassTable classes{
        {TallySession::ClassName, &TallySession::createFromCoder},
        {TallyEvent::ClassName, &TallyEvent::createFromCoder},
        {TallyAdImpression::ClassName, &TallyAdImpression::createFromCoder},
        {TallyAdState::ClassName, &TallyAdState::createFromCoder},
    };
    return classes;
}

const foundation::KeyedUnarchiver::ClassTable &TallyArchiveClasses::adClasses()
{
    // Eleven entries: the ad records together with the image cache and the ad parser.
    static const foundation::KeyedUnarchiver::ClassTable classes{
        {TallyAd::ClassName, &TallyAd::createFromCoder},
        {TallyAdImage::ClassName, &TallyAdImage::createFromCoder},
        {TallyAdHook::ClassName, &TallyAdHook::createFromCoder},
        {TallyAdTheme::ClassName, &TallyAdTheme::createFromCoder},
        {TallyAdTextStyle::ClassName, &TallyAdTextStyle::createFromCoder},
        {TallyAdLocation::ClassName, &TallyAdLocation::createFromCoder},
        {TallyAdDimension::ClassName, &TallyAdDimension::createFromCoder},
        {TallyAdImpression::ClassName, &TallyAdImpression::createFromCoder},
        {TallyAdState::ClassName, &TallyAdState::createFromCoder},
        {TallyImageCache::ClassName, &TallyImageCache::createFromCoder},
        {TallyAdParser::ClassName, &TallyAdParser::createFromCoder},
    };
    return classes;
}
