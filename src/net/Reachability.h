#pragma once

#include "net/ReachabilityQuery.h"
#include "platform/system/ReachabilityFlags.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace sys {
class NetworkReachability;
}

// Turns the platform's reachability flags into a network status, for a remote host, the
// default route (0.0.0.0) and the link-local network (169.254.0.0). Queries are made on first
// use, cached and scheduled on the current thread's event loop. Main thread only.
class Reachability {
public:
    enum NetworkStatus { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaWiFiNetwork = 2 };

    static Reachability &sharedReachability();
    // A null platform means the shared one.
    explicit Reachability(sys::NetworkReachability *platform = nullptr);
    ~Reachability();
    Reachability(const Reachability &) = delete;
    Reachability &operator=(const Reachability &) = delete;

    const QString &hostName() const { return m_hostName; }
    void setHostName(const QString &hostName) { m_hostName = hostName; }
    const QString &address() const { return m_address; }
    void setAddress(const QString &address) { m_address = address; }
    bool networkStatusNotificationsEnabled() const { return m_networkStatusNotificationsEnabled; }
    void setNetworkStatusNotificationsEnabled(bool enabled) { m_networkStatusNotificationsEnabled = enabled; }
    const std::map<QString, std::unique_ptr<ReachabilityQuery>> &reachabilityQueries() const { return m_queries; }

    // The host name's status, else the address's; asking with neither is a programming error.
    NetworkStatus remoteHostStatus();
    NetworkStatus internetConnectionStatus();
    NetworkStatus localWiFiConnectionStatus();

    static bool isReachableWithoutRequiringConnection(sys::ReachabilityFlags flags);
    // A one-off look at a host, neither cached nor scheduled; false for an empty name.
    bool isHostReachable(const QString &hostName) const;
    // The cached query, or a new one, cached and scheduled; null for an empty string.
    ReachabilityQuery *reachabilityRefForHostName(const QString &hostName);
    ReachabilityQuery *reachabilityRefForAddress(const QString &address);
    // Whether the default route (or the link-local network) is reachable; its flags go to the caller.
    bool isNetworkAvailableFlags(sys::ReachabilityFlags *outFlags = nullptr);
    bool isAdHocWiFiNetworkAvailableFlags(sys::ReachabilityFlags *outFlags = nullptr);
    // A dotted IPv4 address; nothing for an empty or malformed string.
    static std::optional<quint32> addressFromString(const QString &address);
    void stopListeningForReachabilityChanges();

private:
    ReachabilityQuery *cache(std::unique_ptr<ReachabilityQuery> query);
    bool isAvailable(const QString &address, sys::ReachabilityFlags *outFlags);

    sys::NetworkReachability &m_platform;
    bool m_networkStatusNotificationsEnabled = true;
    QString m_hostName;
    QString m_address;
    std::map<QString, std::unique_ptr<ReachabilityQuery>> m_queries;
};
