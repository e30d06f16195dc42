#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The primitives of the binary report, each appended to a buffer. Every multi-byte number is
// big-endian. A length or count that cannot fit its field is capped, and only that many units
// follow, so a reader never loses its place.
class TallyProtocolData {
public:
    TallyProtocolData() = delete;

    static constexpr qsizetype MaxStringUnits = 255;
    static constexpr qsizetype MaxTinyDataLength = 0xFF;
    static constexpr qsizetype MaxUshort = 0xFFFF;

    static void appendBoolean(bool value, QByteArray &data);
    // The low 8 bits of the value.
    static void appendByte(int value, QByteArray &data);
    static void appendUshort(quint16 value, QByteArray &data);
    static void appendInt(qint32 value, QByteArray &data);
    static void appendLong(qint64 value, QByteArray &data);
    static void appendFloat(float value, QByteArray &data);
    static void appendDouble(double value, QByteArray &data);
    // Milliseconds since 1970-01-01 UTC; no date gives 0.
    static void appendTimestamp(const QDateTime &date, QByteArray &data);
    // A ushort byte count, then the UTF-8 bytes of the text cut by limitStringLength().
    static void appendString(const QString &string, QByteArray &data);
    // A byte length, then at most 255 bytes of the data.
    static void appendTinyData(const QByteArray &bytes, QByteArray &data);
    // A ushort length, then at most 65 535 bytes of the data.
    static void appendShortData(const QByteArray &bytes, QByteArray &data);

    // How many of `count` entries a ushort count field can announce.
    static quint16 cappedCount(qsizetype count);

    // Whole milliseconds from the first date to the second; 0 when either is missing.
    static qint64 timeIntervalFrom(const QDateTime &from, const QDateTime &to);
    // The text when it has fewer than 256 UTF-16 units, else its first 255 units, one fewer
    // when the cut would split a surrogate pair.
    static QString limitStringLength(const QString &string);
};
