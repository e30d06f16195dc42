/*
 * Keeps two booleans, whether the internet can be reached and whether the link-local network is
 * directly reachable, both derived from the three statuses of one Reachability. The constructor
 * gives that Reachability a probe host if it has none, reads the statuses once and registers for
 * ReachabilityQuery's change notification. Each notification re-reads all three statuses and
 * passes the booleans through setAnnounced, which wraps only real changes in changeValueForKey.
 * The destructor removes the observer, whose callback captures this.
 */
#include "net/OWReachability.h"

#include "net/Endpoints.h"
#include "platform/foundation/Log.h"

OWReachability &OWReachability::sharedInstance()
{
    // Built on first call around the shared Reachability, and lives until program exit.
    static OWReachability instance(Reachability::sharedReachability());
    return instance;
}

OWReachability::OWReachability(Reachability &reachability) : m_reachability(reachability)
{
    // Any host serves as the probe; the reader service's is the one that matters to us.
    if (m_reachability.hostName().isEmpty() && m_reachability.address().isEmpty()) {
        const QString probe = Endpoints::sharedInstance().host(Endpoints::Reader);
        m_reachability.setHostName(probe.isEmpty() ? QStringLiteral("www.google.com") : probe);
    }
    readStatuses();
    // The first values are written directly rather than through the setters, so nothing is
    // announced during construction.
    m_isWifi = m_localWiFiConnectionStatus == Reachability::ReachableViaWiFiNetwork;
    m_canAccessNetwork = m_internetConnectionStatus != Reachability::NotReachable;
    // The token is kept so the destructor can remove this observer before the captured this
    // dangles.
    m_observer = foundation::NotificationCenter::defaultCenter().addObserver(
        this, ReachabilityQuery::ChangedNotification, nullptr,
        [this](const foundation::Notification &) { networkReachabilityChanged(); });
    foundation::log(QStringLiteral("remoteHostStatus = %1; internetConnectionStatus = %2; localWiFiConnectionStatus = %3;")
                        .arg(m_remoteHostStatus)
                        .arg(m_internetConnectionStatus)
                        .arg(m_localWiFiConnectionStatus));
}

OWReachability::~OWReachability()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_observer);
}

QVariant OWReachability::valueForKey(const QString &key) const
{
    if (key == QLatin1String("canAccessNetwork"))
        return m_canAccessNetwork;
    if (key == QLatin1String("isWifi"))
        return m_isWifi;
    return Observable::valueForKey(key);
}

void OWReachability::readStatuses()
{
    m_remoteHostStatus = m_reachability.remoteHostStatus();
    m_internetConnectionStatus = m_reachability.internetConnectionStatus();
    m_localWiFiConnectionStatus = m_reachability.localWiFiConnectionStatus();
}

void OWReachability::networkReachabilityChanged()
{
    // remoteHostStatus is refreshed too, though only the other two statuses feed the booleans.
    readStatuses();
    setCanAccessNetwork(m_internetConnectionStatus != Reachability::NotReachable);
    setIsWifi(m_localWiFiConnectionStatus == Reachability::ReachableViaWiFiNetwork);
}

void OWReachability::setCanAccessNetwork(bool canAccessNetwork)
{
    setAnnounced(m_canAccessNetwork, canAccessNetwork, QStringLiteral("canAccessNetwork"));
}

void OWReachability::setIsWifi(bool isWifi)
{
    setAnnounced(m_isWifi, isWifi, QStringLiteral("isWifi"));
}

void OWReachability::setAnnounced(bool &field, bool value, const QString &key)
{
    if (value == field)
        return;
    // The assignment runs inside changeValueForKey's callback, so it happens as part of the
    // announced change for that key.
    changeValueForKey(key, [&] { field = value; });
}
