/*
 * Maps platform reachability flags to NotReachable, carrier data or Wi-Fi for three targets: the
 * remote host (by name, else by address), the default route and the link-local network. Queries
 * are created lazily by reachabilityRefForHostName and reachabilityRefForAddress and kept in
 * m_queries, keyed by their host name or address string. New queries are scheduled on the calling
 * thread. stopListeningForReachabilityChanges unschedules them but keeps them cached.
 * isHostReachable asks the platform directly and bypasses the cache.
 */
#include "net/Reachability.h"

#include "platform/foundation/Assert.h"
#include "platform/system/NetworkReachability.h"

#include <QHostAddress>
#include <QThread>

using sys::ReachabilityFlag;
using sys::ReachabilityFlags;

namespace {

// Both strings serve as cache keys and are parsed to IPv4 numbers by addressFromString.
const QString kDefaultRoute = QStringLiteral("0.0.0.0");
const QString kLinkLocalNetwork = QStringLiteral("169.254.0.0");

} // namespace

Reachability &Reachability::sharedReachability()
{
    static Reachability instance;
    return instance;
}

// The platform reference is bound once and must outlive this object and its queries.
Reachability::Reachability(sys::NetworkReachability *platform)
    : m_platform(platform ? *platform : *sys::NetworkReachability::shared())
{
}

Reachability::~Reachability() = default;

bool Reachability::isReachableWithoutRequiringConnection(ReachabilityFlags flags)
{
    // For example, Reachable|ConnectionRequired gives false, while
    // Reachable|ConnectionRequired|IsWWAN gives true.
    return flags.testFlag(ReachabilityFlag::Reachable)
        && (flags.testFlag(ReachabilityFlag::IsWWAN) || !flags.testFlag(ReachabilityFlag::ConnectionRequired));
}

Reachability::NetworkStatus Reachability::remoteHostStatus()
{
    if (m_hostName.isEmpty() && m_address.isEmpty())
        foundation::assertionFailed("No hostName or address specified. Cannot determine reachability.", __FILE__,
                                    __LINE__);
    // A host name wins when both are set. If assertionFailed returns with both empty, the address
    // lookup yields null and the status is NotReachable.
    ReachabilityQuery *query =
        m_hostName.isEmpty() ? reachabilityRefForAddress(m_address) : reachabilityRefForHostName(m_hostName);
    const std::optional<ReachabilityFlags> flags = query ? query->flags() : std::nullopt;
    if (!flags || !isReachableWithoutRequiringConnection(*flags))
        return NotReachable;
    // TransientConnection marks carrier data; any other reachable flag set counts as Wi-Fi.
    return flags->testFlag(ReachabilityFlag::TransientConnection) ? ReachableViaCarrierDataNetwork
                                                                   : ReachableViaWiFiNetwork;
}

Reachability::NetworkStatus Reachability::internetConnectionStatus()
{
    ReachabilityFlags flags;
    // A default route flagged IsDirect counts as no internet connection.
    if (!isNetworkAvailableFlags(&flags) || flags.testFlag(ReachabilityFlag::IsDirect))
        return NotReachable;
    return flags.testFlag(ReachabilityFlag::TransientConnection) ? ReachableViaCarrierDataNetwork
                                                                  : ReachableViaWiFiNetwork;
}

Reachability::NetworkStatus Reachability::localWiFiConnectionStatus()
{
    ReachabilityFlags flags;
    // The link-local network must be both reachable and flagged IsDirect.
    return isAdHocWiFiNetworkAvailableFlags(&flags) && flags.testFlag(ReachabilityFlag::IsDirect)
        ? ReachableViaWiFiNetwork
        : NotReachable;
}

bool Reachability::isHostReachable(const QString &hostName) const
{
    if (hostName.isEmpty())
        return false;
    const std::optional<ReachabilityFlags> flags = m_platform.flagsForHostName(hostName);
    return flags && isReachableWithoutRequiringConnection(*flags);
}

ReachabilityQuery *Reachability::cache(std::unique_ptr<ReachabilityQuery> query)
{
    // The query is scheduled before it is stored. Callers reach this only after a cache miss, so
    // no live entry is replaced.
    query->scheduleOnRunLoop(QThread::currentThread());
    ReachabilityQuery *cached = query.get();
    m_queries[cached->hostNameOrAddress()] = std::move(query);
    return cached;
}

ReachabilityQuery *Reachability::reachabilityRefForHostName(const QString &hostName)
{
    if (hostName.isEmpty())
        return nullptr;
    // Host names and addresses share one map, so a host name spelled like a cached address gets
    // that address query.
    if (auto found = m_queries.find(hostName); found != m_queries.end())
        return found->second.get();
    return cache(std::make_unique<ReachabilityQuery>(*this, m_platform, hostName));
}

ReachabilityQuery *Reachability::reachabilityRefForAddress(const QString &address)
{
    if (address.isEmpty())
        return nullptr;
    if (auto found = m_queries.find(address); found != m_queries.end())
        return found->second.get();
    // Parsing happens only on a cache miss.
    const std::optional<quint32> ipv4 = addressFromString(address);
    if (!ipv4) {
        const QByteArray message = "Failed to convert an IP address string to a sockaddr_in: " + address.toUtf8();
        foundation::assertionFailed(message.constData(), __FILE__, __LINE__);
    }
    return cache(std::make_unique<ReachabilityQuery>(*this, m_platform, address, *ipv4));
}

bool Reachability::isAvailable(const QString &address, ReachabilityFlags *outFlags)
{
    ReachabilityQuery *query = reachabilityRefForAddress(address);
    // This is called only with the two non-empty constants, so the query is never null here.
    const std::optional<ReachabilityFlags> flags = query->flags();
    if (!flags)
        return false;
    // outFlags is filled whenever flags are known, reachable or not, and is left untouched
    // otherwise.
    if (outFlags)
        *outFlags = *flags;
    return isReachableWithoutRequiringConnection(*flags);
}

bool Reachability::isNetworkAvailableFlags(ReachabilityFlags *outFlags)
{
    return isAvailable(kDefaultRoute, outFlags);
}

bool Reachability::isAdHocWiFiNetworkAvailableFlags(ReachabilityFlags *outFlags)
{
    return isAvailable(kLinkLocalNetwork, outFlags);
}

std::optional<quint32> Reachability::addressFromString(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QHostAddress parsed(address);
    const quint32 ipv4 = parsed.toIPv4Address(&ok);
    if (!ok || parsed.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return ipv4;
}

void Reachability::stopListeningForReachabilityChanges()
{
    // The queries stay in the map, and a later lookup returns them without scheduling them again.
    for (auto &[key, query] : m_queries)
        query->unscheduleFromAllRunLoops();
}
