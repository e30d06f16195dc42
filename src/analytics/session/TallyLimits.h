#pragma once

#include <QtGlobal>

// Fixed bounds that keep a session record small. The stored-session limit can be changed and
// lives with the stored list (TallySessionStore::maxSessions).
namespace TallyLimits {
inline constexpr qint32 MAX_EVENT_PARAMETERS = 10;
inline constexpr qint32 MAX_EVENT_COUNTS = 100;
inline constexpr qint32 MAX_EVENT_LOG_COUNT = 1000;
inline constexpr qint32 MAX_ERRORS = 10;
inline constexpr qint32 MAX_IMPRESSIONS = 1000;
inline constexpr qint32 MAX_SESSIONS = 50;
} // namespace TallyLimits
