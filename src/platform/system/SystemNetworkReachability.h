#pragma once

#include "platform/system/NetworkReachability.h"

class QNetworkInformation;

namespace sys {

// Reachability from QNetworkInformation. Without a backend the network counts as reachable;
// any network that is not a carrier's counts as Wi-Fi, as a desktop's does; the loopback
// host is always reachable.
class SystemNetworkReachability : public NetworkReachability {
    Q_OBJECT
public:
    explicit SystemNetworkReachability(QObject *parent = nullptr);

    std::optional<ReachabilityFlags> flagsForHostName(const QString &hostName) const override;
    std::optional<ReachabilityFlags> flagsForAddress(quint32 ipv4Address) const override;

private:
    ReachabilityFlags defaultRouteFlags() const;
    bool isConnected() const;
    bool isCarrierNetwork() const;

    QNetworkInformation *m_information = nullptr;
};

} // namespace sys
