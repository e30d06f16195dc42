/*
 * Hands out the installed reachability service or a system one, created once and parented to the
 * application.
 */
#include "platform/system/NetworkReachability.h"

#include "platform/system/SystemNetworkReachability.h"

#include <QCoreApplication>
#include <QPointer>

namespace sys {

namespace {

QPointer<NetworkReachability> &installed()
{
    static QPointer<NetworkReachability> reachability;
    return reachability;
}

} // namespace

NetworkReachability *NetworkReachability::shared()
{
    // A QPointer reads null once the installed service is destroyed, so lookups fall back to the
    // system one.
    if (installed())
        return installed();
    static QPointer<NetworkReachability> system;
    // Created again if the system service was destroyed.
    if (!system)
        system = new SystemNetworkReachability(QCoreApplication::instance());
    return system;
}

void NetworkReachability::setShared(NetworkReachability *reachability)
{
    installed() = reachability;
}

} // namespace sys
