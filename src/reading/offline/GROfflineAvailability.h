#pragma once

// Whether offline content may be downloaded now under a download setting: 0 never, 1 on Wi-Fi
// only, 2 on any network; never without a network, and no other setting allows anything.
class GROfflineAvailability {
public:
    static bool allows(int downloadSetting, bool canAccessNetwork, bool isWifi);
};
