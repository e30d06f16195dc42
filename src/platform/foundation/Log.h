#pragma once

#include <QString>
#include <functional>

namespace foundation {

// The one logging function: a plain console line, no levels. Never pass secrets.
void log(const QString &message);

// Tests capture log lines by installing a sink; an empty sink restores the console.
using LogSink = std::function<void(const QString &)>;
void setLogSink(LogSink sink);

} // namespace foundation
