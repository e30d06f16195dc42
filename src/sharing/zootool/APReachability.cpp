/*
 * Answers how the route to one host name or IPv4 address stands by asking the platform's shared
 * reachability monitor each time, and turns its flags into a network status. startNotifier links
 * the monitor's change signal to a post of ChangedNotification, so observers can read
 * currentReachabilityStatus again after each change.
 */
#include "sharing/zootool/APReachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/NetworkReachability.h"

using sys::ReachabilityFlag;

std::unique_ptr<APReachability> APReachability::reachabilityWithHostName(const QString &hostName)
{
    return std::unique_ptr<APReachability>(new APReachability(hostName, std::nullopt, false));
}

std::unique_ptr<APReachability> APReachability::reachabilityWithAddress(quint32 ipv4Address)
{
    return std::unique_ptr<APReachability>(new APReachability(QString(), ipv4Address, false));
}

std::unique_ptr<APReachability> APReachability::reachabilityForInternetConnection()
{
    // Uses the address form with 0, so flags() asks the platform by address and not by host name.
    return reachabilityWithAddress(0);
}

std::unique_ptr<APReachability> APReachability::reachabilityForLocalWiFi()
{
    return std::unique_ptr<APReachability>(new APReachability(QString(), 0xA9FE0000u, true));
}

APReachability::APReachability(QString hostName, std::optional<quint32> address, bool localWiFi)
    : m_hostName(std::move(hostName)), m_address(address), m_localWiFi(localWiFi)
{
}

bool APReachability::startNotifier()
{
    // An earlier link is dropped first, so repeated starts still post only once per change. The
    // context object `this` also ends the link when the watcher is destroyed.
    stopNotifier();
    m_notifier = connect(sys::NetworkReachability::shared(), &sys::NetworkReachability::changed, this,
                         [this] { foundation::NotificationCenter::defaultCenter().post(ChangedNotification, this); });
    return bool(m_notifier);
}

void APReachability::stopNotifier()
{
    disconnect(m_notifier);
}

std::optional<sys::ReachabilityFlags> APReachability::flags() const
{
    const sys::NetworkReachability *platform = sys::NetworkReachability::shared();
    return m_address ? platform->flagsForAddress(*m_address) : platform->flagsForHostName(m_hostName);
}

APReachability::NetworkStatus APReachability::statusForFlags(sys::ReachabilityFlags flags, bool localWiFi)
{
    // Local Wi-Fi needs both Reachable and IsDirect. IsWWAN and ConnectionRequired are not looked
    // at in this case.
    if (localWiFi)
        return flags.testFlag(ReachabilityFlag::Reachable) && flags.testFlag(ReachabilityFlag::IsDirect)
                   ? ReachableViaWiFi
                   : NotReachable;
    if (!flags.testFlag(ReachabilityFlag::Reachable))
        return NotReachable;
    // IsWWAN is tested before ConnectionRequired, so Reachable|IsWWAN|ConnectionRequired gives
    // ReachableViaWWAN, while Reachable|ConnectionRequired gives NotReachable.
    if (flags.testFlag(ReachabilityFlag::IsWWAN))
        return ReachableViaWWAN;
    return flags.testFlag(ReachabilityFlag::ConnectionRequired) ? NotReachable : ReachableViaWiFi;
}

APReachability::NetworkStatus APReachability::currentReachabilityStatus() const
{
    const std::optional<sys::ReachabilityFlags> current = flags();
    // When the platform gives no flags, the route counts as not reachable.
    return current ? statusForFlags(*current, m_localWiFi) : NotReachable;
}

bool APReachability::connectionRequired() const
{
    const std::optional<sys::ReachabilityFlags> current = flags();
    return current && current->testFlag(ReachabilityFlag::ConnectionRequired);
}
