#pragma once

#include <QtGlobal>
#include <array>

// Conversions the ad response parser needs.
namespace TallyAdConversions {

// Bits 0-7, 8-15, 16-23 and 24-31 of a 32-bit colour, in that order.
std::array<int, 4> _convertIntegerToRGBA(quint32 color);
// A 64-bit value in network order, in host order.
quint64 _ntohll(quint64 value);

} // namespace TallyAdConversions
