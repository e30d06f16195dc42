#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QtEndian>

// Reads the big-endian fields of an ad response inside one span of bytes (a whole response, or
// the body of one chunk). A read that would pass the end of the span fails and reads as zero, and
// so does every read after it: a record is taken only when the reader is still ok after its last
// field.
class TallyAdResponseReader {
public:
    explicit TallyAdResponseReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_offset >= m_bytes.size(); }
    qsizetype offset() const { return m_offset; }

    quint8 readUint8() { return readNumber<quint8>(); }
    qint8 readInt8() { return readNumber<qint8>(); }
    quint16 readUint16() { return readNumber<quint16>(); }
    qint16 readInt16() { return readNumber<qint16>(); }
    quint32 readUint32() { return readNumber<quint32>(); }
    qint32 readInt32() { return readNumber<qint32>(); }
    qint64 readInt64() { return readNumber<qint64>(); }

    // `count` bytes; a negative count fails.
    QByteArrayView readBytes(qint64 count);
    // A uint16 byte count, then that many bytes of UTF-8. The text ends at the first zero byte;
    // bytes that are not UTF-8 give no text (a null string), though the field is read.
    QString readText();
    // An int32 0xAARRGGBB; the alpha bits are ignored, the colour is opaque.
    QColor readColor();

    // The next `length` bytes as a span of their own (fewer when the data ends first); this
    // reader moves past them.
    TallyAdResponseReader take(qint64 length);

private:
    template <typename T>
    T readNumber()
    {
        const QByteArrayView bytes = readBytes(sizeof(T));
        return m_ok ? qFromBigEndian<T>(bytes.data()) : T(0);
    }

    QByteArrayView m_bytes;
    qsizetype m_offset = 0;
    bool m_ok = true;
};
