#pragma once

#include <QString>
#include <optional>

// The texts every service shows alike for a request that never reached it: no network, no
// connection to the host, or a time-out; nothing for any other code.
std::optional<QString> requestFailedDescription(int code);
