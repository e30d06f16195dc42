#pragma once

#include "net/Reachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"

// Whether the network can be used and whether it is Wi-Fi, recomputed on every reachability
// change and announced under "canAccessNetwork" and "isWifi" (only when a value changes).
class OWReachability : public foundation::Observable {
public:
    static OWReachability &sharedInstance();
    // Watches the given reachability, probing the reader service's host.
    explicit OWReachability(Reachability &reachability);
    ~OWReachability() override;

    bool canAccessNetwork() const { return m_canAccessNetwork; }
    bool isWifi() const { return m_isWifi; }
    QVariant valueForKey(const QString &key) const override;

    void networkReachabilityChanged();

private:
    void readStatuses();
    void setCanAccessNetwork(bool canAccessNetwork);
    void setIsWifi(bool isWifi);
    // Observers hear of a change only, never of the same value written again.
    void setAnnounced(bool &field, bool value, const QString &key);

    Reachability &m_reachability;
    foundation::NotificationCenter::ObserverToken m_observer = 0;
    Reachability::NetworkStatus m_remoteHostStatus = Reachability::NotReachable;
    Reachability::NetworkStatus m_internetConnectionStatus = Reachability::NotReachable;
    Reachability::NetworkStatus m_localWiFiConnectionStatus = Reachability::NotReachable;
    bool m_isWifi = false;
    bool m_canAccessNetwork = false;
};
