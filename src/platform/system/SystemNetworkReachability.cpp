/*
 * Answers reachability questions from the QNetworkInformation backend, which is loaded once in the
 * constructor; the backend's reachability and transport-medium changes are forwarded as changed.
 * isConnected and isCarrierNetwork read the backend's current state, and defaultRouteFlags turns
 * them into flags. Both lookups treat loopback specially, and the address lookup also treats the
 * link-local range specially, before falling back to the default route.
 */
#include "platform/system/SystemNetworkReachability.h"

#include <QHostAddress>
#include <QNetworkInformation>

namespace sys {

namespace {

constexpr quint32 kLinkLocalNetwork = 0xA9FE0000; // 169.254.0.0

} // namespace

SystemNetworkReachability::SystemNetworkReachability(QObject *parent) : NetworkReachability(parent)
{
    // When no backend loads, m_information stays null, and every query below treats the network as
    // connected and not a carrier.
    if (QNetworkInformation::loadDefaultBackend())
        m_information = QNetworkInformation::instance();
    if (!m_information)
        return;
    connect(m_information, &QNetworkInformation::reachabilityChanged, this, &NetworkReachability::changed);
    connect(m_information, &QNetworkInformation::transportMediumChanged, this, &NetworkReachability::changed);
}

bool SystemNetworkReachability::isConnected() const
{
    // Any reachability other than Disconnected counts as connected, including Unknown and the
    // local-only states.
    return !m_information || m_information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool SystemNetworkReachability::isCarrierNetwork() const
{
    return m_information && m_information->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
}

ReachabilityFlags SystemNetworkReachability::defaultRouteFlags() const
{
    if (!isConnected())
        return {};
    if (isCarrierNetwork())
        return ReachabilityFlag::Reachable | ReachabilityFlag::IsWWAN | ReachabilityFlag::TransientConnection;
    return ReachabilityFlag::Reachable;
}

std::optional<ReachabilityFlags> SystemNetworkReachability::flagsForHostName(const QString &hostName) const
{
    // A name that is not an address literal leaves address null, so only "localhost" matches by
    // name; any other host name takes the default route's flags without being resolved.
    const QHostAddress address(hostName);
    if (hostName.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || address.isLoopback())
        return ReachabilityFlags(ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect);
    return defaultRouteFlags();
}

std::optional<ReachabilityFlags> SystemNetworkReachability::flagsForAddress(quint32 ipv4Address) const
{
    if (QHostAddress(ipv4Address).isLoopback())
        return ReachabilityFlags(ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect);
    if ((ipv4Address & 0xFFFF0000) == kLinkLocalNetwork) {
        // Link-local peers get empty flags while offline or on a carrier network, and count as
        // direct otherwise.
        if (!isConnected() || isCarrierNetwork())
            return ReachabilityFlags();
        return ReachabilityFlags(ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect);
    }
    return defaultRouteFlags();
}

} // namespace sys
