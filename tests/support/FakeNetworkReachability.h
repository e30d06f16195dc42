#pragma once

#include "platform/system/NetworkReachability.h"

#include <QMap>

namespace testsupport {

// A network the test switches at will. It replaces the platform's reachability service for
// its lifetime; every change signals at once.
class FakeNetworkReachability : public sys::NetworkReachability {
public:
    enum class Network {
        WiFi,      // reachable, the local network direct
        Carrier,   // reachable through the carrier data network only
        Offline,   // nothing reachable
        LocalOnly, // only the local network, which answers directly
    };

    explicit FakeNetworkReachability(Network network = Network::WiFi);
    ~FakeNetworkReachability() override;

    void setNetwork(Network network);
    // Exact flags for one host name or dotted address; nothing means the platform gives none.
    void setFlags(const QString &hostOrAddress, std::optional<sys::ReachabilityFlags> flags);

    std::optional<sys::ReachabilityFlags> flagsForHostName(const QString &hostName) const override;
    std::optional<sys::ReachabilityFlags> flagsForAddress(quint32 ipv4Address) const override;

private:
    std::optional<sys::ReachabilityFlags> flagsFor(const QString &target) const;

    sys::ReachabilityFlags m_defaultRoute;
    sys::ReachabilityFlags m_linkLocal;
    QMap<QString, std::optional<sys::ReachabilityFlags>> m_exact;
};

} // namespace testsupport
