/*
 * Stands in for the platform reachability service: constructing one registers it as the shared
 * instance and destroying it clears that. A network preset fills two flag sets, one for the
 * link-local address and one for every other target, and overrides for a single target take
 * precedence. Each setter emits changed().
 */
#include "support/FakeNetworkReachability.h"

#include <QHostAddress>

namespace testsupport {

using sys::ReachabilityFlag;
using sys::ReachabilityFlags;

FakeNetworkReachability::FakeNetworkReachability(Network network)
{
    // The preset is applied, and changed() emitted, before the fake is registered as shared.
    setNetwork(network);
    sys::NetworkReachability::setShared(this);
}

FakeNetworkReachability::~FakeNetworkReachability()
{
    sys::NetworkReachability::setShared(nullptr);
}

void FakeNetworkReachability::setNetwork(Network network)
{
    switch (network) {
    case Network::WiFi:
        m_defaultRoute = ReachabilityFlag::Reachable;
        m_linkLocal = ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect;
        break;
    case Network::Carrier:
        m_defaultRoute = ReachabilityFlag::Reachable | ReachabilityFlag::IsWWAN | ReachabilityFlag::TransientConnection;
        m_linkLocal = {};
        break;
    case Network::Offline:
        m_defaultRoute = {};
        m_linkLocal = {};
        break;
    case Network::LocalOnly:
        m_defaultRoute = ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect;
        m_linkLocal = ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect;
        break;
    }
    emit changed();
}

void FakeNetworkReachability::setFlags(const QString &hostOrAddress, std::optional<ReachabilityFlags> flags)
{
    m_exact.insert(hostOrAddress, flags);
    emit changed();
}

std::optional<ReachabilityFlags> FakeNetworkReachability::flagsFor(const QString &target) const
{
    if (m_exact.contains(target))
        return m_exact.value(target);
    return target == QLatin1String("169.254.0.0") ? m_linkLocal : m_defaultRoute;
}

std::optional<ReachabilityFlags> FakeNetworkReachability::flagsForHostName(const QString &hostName) const
{
    return flagsFor(hostName);
}

std::optional<ReachabilityFlags> FakeNetworkReachability::flagsForAddress(quint32 ipv4Address) const
{
    // The address becomes dotted text, so flagsForAddress(0xA9FE0000) reads the link-local flags
    // and overrides set by address text apply.
    return flagsFor(QHostAddress(ipv4Address).toString());
}

} // namespace testsupport
