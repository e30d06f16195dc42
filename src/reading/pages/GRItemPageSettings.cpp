/*
 * Copies the shared configuration's font size, font family and summary choice, together with the
 * shared reachability, into a value at call time, so a page composed from it is unaffected by
 * later changes.
 */
#include "reading/pages/GRItemPageSettings.h"

#include "core/GRConfiguration.h"
#include "net/OWReachability.h"

GRItemPageSettings GRItemPageSettings::current()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    GRItemPageSettings settings;
    settings.fontSize = configuration->fontSize();
    settings.fontFamily = configuration->fontFamily();
    settings.loadSummary = configuration->loadSummary();
    settings.canAccessNetwork = OWReachability::sharedInstance().canAccessNetwork();
    return settings;
}
