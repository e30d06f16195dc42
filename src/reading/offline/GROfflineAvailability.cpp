/*
 * Looks at the network first, so that no setting allows anything without one; after that, only
 * settings 1 and 2 can return true.
 */
#include "reading/offline/GROfflineAvailability.h"

bool GROfflineAvailability::allows(int downloadSetting, bool canAccessNetwork, bool isWifi)
{
    if (!canAccessNetwork)
        return false;
    switch (downloadSetting) {
    case 1:
        return isWifi;
    case 2:
        return true;
    default:
        return false;
    }
}
