#pragma once

#include <QFlags>

namespace sys {

// What the platform knows of a route, in the bit positions the reachability code tests.
enum class ReachabilityFlag : quint32 {
    TransientConnection = 1u << 0,
    Reachable = 1u << 1,
    ConnectionRequired = 1u << 2,
    IsDirect = 1u << 17, // the target is on the local network, with no gateway
    IsWWAN = 1u << 18,   // through the carrier data network
};
Q_DECLARE_FLAGS(ReachabilityFlags, ReachabilityFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReachabilityFlags)

} // namespace sys
