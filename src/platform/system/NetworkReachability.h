#pragma once

#include "platform/system/ReachabilityFlags.h"

#include <QObject>
#include <QString>
#include <optional>

namespace sys {

// The platform's reachability service: flags of the route to a host name or an IPv4 address,
// read on demand, and a signal on the main thread whenever they may have changed.
// Tests install a fake with setShared().
class NetworkReachability : public QObject {
    Q_OBJECT
public:
    // The installed service, else the system's own (created on first use).
    static NetworkReachability *shared();
    // Installs a service that is not owned; nullptr goes back to the system's own.
    static void setShared(NetworkReachability *reachability);

    using QObject::QObject;

    // Nothing when the platform gives no flags.
    virtual std::optional<ReachabilityFlags> flagsForHostName(const QString &hostName) const = 0;
    virtual std::optional<ReachabilityFlags> flagsForAddress(quint32 ipv4Address) const = 0;

signals:
    void changed();
};

} // namespace sys
