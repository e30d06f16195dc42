/*
 * Unpacks a colour lowest byte first (0x11223344 gives 0x44, 0x33, 0x22, 0x11) and turns a
 * big-endian 64-bit value into host order.
 */
#include "analytics/ads/TallyAdConversions.h"

#include <QtEndian>

namespace TallyAdConversions {

std::array<int, 4> _convertIntegerToRGBA(quint32 color)
{
    return {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF), int((color >> 24) & 0xFF)};
}

quint64 _ntohll(quint64 value)
{
    return qFromBigEndian(value);
}

} // namespace TallyAdConversions
