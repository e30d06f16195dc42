#pragma once

#include "platform/system/ReachabilityFlags.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QObject;
class QThread;
class Reachability;
namespace sys {
class NetworkReachability;
}

// One watched target of Reachability: a host name or an IPv4 address, scheduled on the event
// loops (threads) that hear of its changes. A change of its flags posts
// "NetworkReachabilityChangedNotification" (no object, no user info) on those threads.
class ReachabilityQuery {
public:
    static inline const QString ChangedNotification = QStringLiteral("NetworkReachabilityChangedNotification");

    ReachabilityQuery(const Reachability &owner, sys::NetworkReachability &platform, QString hostName);
    ReachabilityQuery(const Reachability &owner, sys::NetworkReachability &platform, QString address,
                      quint32 ipv4Address);
    ~ReachabilityQuery();
    ReachabilityQuery(const ReachabilityQuery &) = delete;
    ReachabilityQuery &operator=(const ReachabilityQuery &) = delete;

    const QString &hostNameOrAddress() const { return m_hostNameOrAddress; }
    std::optional<sys::ReachabilityFlags> flags() const;

    // Does nothing while the owner's notifications are disabled or when already scheduled there.
    void scheduleOnRunLoop(QThread *runLoop);
    bool isScheduledOnRunLoop(QThread *runLoop) const;
    void unscheduleFromAllRunLoops();

private:
    void platformChanged();

    const Reachability &m_owner;
    sys::NetworkReachability &m_platform;
    // The platform object belongs to the application and may go first at exit.
    QPointer<sys::NetworkReachability> m_platformAlive;
    QString m_hostNameOrAddress;
    std::optional<quint32> m_ipv4Address;
    std::optional<sys::ReachabilityFlags> m_lastFlags;
    QList<QThread *> m_runLoops;
    QList<QObject *> m_receivers; // one per run loop, living on it
};
