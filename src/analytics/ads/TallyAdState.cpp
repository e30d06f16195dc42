/*
 * Archives an impression's state and its time since session start under two fixed keys, and
 * rebuilds a state from an archive. On the way back, the archived double becomes a whole number,
 * and old result numbers can be mapped to current states.
 */
#include "analytics/ads/TallyAdState.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <cmath>

namespace {
const QString TimeKey = QStringLiteral("timeIntervalSinceSessionStart");
const QString StateKey = QStringLiteral("state");
} // namespace

qint64 TallyAdState::wholeMilliseconds(double archived)
{
    if (!std::isfinite(archived))
        return 0;
    // NaN and the infinities give 0. 1234.9 becomes 1234 and -1234.9 becomes -1234, and the clamp
    // keeps the cast within the int64 range.
    return qint64(std::clamp(std::trunc(archived), -9.2e18, 9.2e18));
}

qint32 TallyAdState::translateAdStateFromOldToNew(qint32 result)
{
    switch (result) {
    case 0:
        return Created;
    case 1:
        return Seen;
    case 2:
        return Tapped;
    case 3:
        return CanvasLoaded;
    case 4:
        return StoreAddressOpened;
    default:
        return Unknown;
    }
}

void TallyAdState::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    coder.encodeDouble(double(m_timeIntervalSinceSessionStart), TimeKey);
    coder.encodeInt32(m_state, StateKey);
}

foundation::CodingPtr TallyAdState::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    return std::make_shared<TallyAdState>(coder.decodeInt32(StateKey), wholeMilliseconds(coder.decodeDouble(TimeKey)));
}
