/*
 * Wraps one platform lookup, by IPv4 number when one was given and by host name otherwise. It
 * remembers the last flags so that only real changes are announced. Scheduling connects the
 * platform's changed signal to a receiver living on the given thread; each signal re-reads the
 * flags and posts ChangedNotification when they differ. Unscheduling, which the destructor also
 * does, disconnects and disposes of every receiver so none calls back into a destroyed query.
 */
#include "net/ReachabilityQuery.h"

#include "net/Reachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/NetworkReachability.h"

#include <QThread>

ReachabilityQuery::ReachabilityQuery(const Reachability &owner, sys::NetworkReachability &platform, QString hostName)
    : m_owner(owner), m_platform(platform), m_platformAlive(&platform), m_hostNameOrAddress(std::move(hostName))
{
    // Seeding the last flags keeps a change signal that leaves this target's flags as they were
    // from posting anything.
    m_lastFlags = flags();
}

ReachabilityQuery::ReachabilityQuery(const Reachability &owner, sys::NetworkReachability &platform, QString address,
                                     quint32 ipv4Address)
    : m_owner(owner), m_platform(platform), m_platformAlive(&platform), m_hostNameOrAddress(std::move(address)), m_ipv4Address(ipv4Address)
{
    m_lastFlags = flags();
}

ReachabilityQuery::~ReachabilityQuery()
{
    unscheduleFromAllRunLoops();
}

std::optional<sys::ReachabilityFlags> ReachabilityQuery::flags() const
{
    return m_ipv4Address ? m_platform.flagsForAddress(*m_ipv4Address) : m_platform.flagsForHostName(m_hostNameOrAddress);
}

void ReachabilityQuery::scheduleOnRunLoop(QThread *runLoop)
{
    // A thread already in the list is ignored, which keeps one receiver per thread.
    if (!m_owner.networkStatusNotificationsEnabled() || !runLoop || m_runLoops.contains(runLoop))
        return;
    // The platform signals on the main thread; a receiver living on the given thread hears it there.
    auto *receiver = new QObject;
    receiver->moveToThread(runLoop);
    QObject::connect(&m_platform, &sys::NetworkReachability::changed, receiver, [this] { platformChanged(); });
    m_runLoops.append(runLoop);
    m_receivers.append(receiver);
}

bool ReachabilityQuery::isScheduledOnRunLoop(QThread *runLoop) const
{
    return m_runLoops.contains(runLoop);
}

void ReachabilityQuery::unscheduleFromAllRunLoops()
{
    for (QObject *receiver : std::as_const(m_receivers)) {
        // The QPointer turns null once the platform object is destroyed, and disconnecting is then
        // skipped.
        if (m_platformAlive)
            QObject::disconnect(&m_platform, nullptr, receiver, nullptr);
        // deleteLater lets each receiver be deleted by its own thread's event loop.
        receiver->deleteLater();
    }
    m_receivers.clear();
    m_runLoops.clear();
}

void ReachabilityQuery::platformChanged()
{
    const std::optional<sys::ReachabilityFlags> current = flags();
    // Optional comparison counts a move between known flags and none as a change.
    if (current == m_lastFlags)
        return;
    m_lastFlags = current;
    foundation::NotificationCenter::defaultCenter().post(ChangedNotification);
}
