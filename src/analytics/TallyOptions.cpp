/*
 * Builds the one options object on the first call to shared() and hands back that same object on
 * every later call.
 */
#include "analytics/TallyOptions.h"

TallyOptions &TallyOptions::shared()
{
    static TallyOptions options;
    return options;
}
