/*
 * Appends the report's wire primitives to a byte buffer; every multi-byte number passes through
 * one template that converts it to big-endian and copies its bytes. Floats and doubles go as their
 * raw IEEE bits. Variable-length fields are a length prefix followed by exactly that many bytes,
 * the length capped to what the prefix can hold.
 */
#include "analytics/report/TallyProtocolData.h"

#include <QtEndian>
#include <bit>

namespace {

template <typename T>
void appendBigEndian(T value, QByteArray &data)
{
    const T wire = qToBigEndian(value);
    data.append(reinterpret_cast<const char *>(&wire), qsizetype(sizeof wire));
}

} // namespace

void TallyProtocolData::appendBoolean(bool value, QByteArray &data)
{
    data.append(char(value ? 1 : 0));
}

void TallyProtocolData::appendByte(int value, QByteArray &data)
{
    // Masking keeps only the low byte: 300 (0x12C) is written as 0x2C.
    data.append(char(quint8(value & 0xFF)));
}

void TallyProtocolData::appendUshort(quint16 value, QByteArray &data)
{
    appendBigEndian(value, data);
}

void TallyProtocolData::appendInt(qint32 value, QByteArray &data)
{
    appendBigEndian(value, data);
}

void TallyProtocolData::appendLong(qint64 value, QByteArray &data)
{
    appendBigEndian(value, data);
}

void TallyProtocolData::appendFloat(float value, QByteArray &data)
{
    // bit_cast keeps the exact bit pattern, so 1.5f goes as its 32 float bits, not as a rounded
    // integer.
    appendBigEndian(std::bit_cast<quint32>(value), data);
}

void TallyProtocolData::appendDouble(double value, QByteArray &data)
{
    appendBigEndian(std::bit_cast<quint64>(value), data);
}

void TallyProtocolData::appendTimestamp(const QDateTime &date, QByteArray &data)
{
    appendLong(date.isValid() ? date.toMSecsSinceEpoch() : 0, data);
}

void TallyProtocolData::appendString(const QString &string, QByteArray &data)
{
    // 255 UTF-16 units take at most 765 UTF-8 bytes, well within the ushort.
    const QByteArray bytes = limitStringLength(string).toUtf8();
    appendUshort(quint16(bytes.size()), data);
    data.append(bytes);
}

void TallyProtocolData::appendTinyData(const QByteArray &bytes, QByteArray &data)
{
    // The length byte and the bytes after it always agree: 300 bytes of input write 255 and then
    // the first 255 bytes.
    const qsizetype length = std::min(bytes.size(), MaxTinyDataLength);
    appendByte(int(length), data);
    data.append(bytes.left(length));
}

void TallyProtocolData::appendShortData(const QByteArray &bytes, QByteArray &data)
{
    const quint16 length = cappedCount(bytes.size());
    appendUshort(length, data);
    data.append(bytes.left(length));
}

quint16 TallyProtocolData::cappedCount(qsizetype count)
{
    // A negative count becomes 0 and 70 000 becomes 65 535.
    return quint16(std::clamp<qsizetype>(count, 0, MaxUshort));
}

qint64 TallyProtocolData::timeIntervalFrom(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch();
}

QString TallyProtocolData::limitStringLength(const QString &string)
{
    if (string.size() <= MaxStringUnits)
        return string;
    // With 256 or more units, a high surrogate as the 255th unit would lose its low half in the
    // cut, so the text stops at 254 units instead.
    const bool splitsPair = string.at(MaxStringUnits - 1).isHighSurrogate();
    return string.left(splitsPair ? MaxStringUnits - 1 : MaxStringUnits);
}
