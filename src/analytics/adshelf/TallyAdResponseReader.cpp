/*
 * Implements the byte-level reads over a view the reader does not own, so the bytes must outlive
 * the reader and every part that take hands out. A failure is sticky: readBytes clears m_ok and
 * jumps to the end, so every later read also fails and numbers read as zero.
 */
#include "analytics/adshelf/TallyAdResponseReader.h"

#include "analytics/ads/TallyAdConversions.h"

#include <QStringDecoder>
#include <algorithm>

QByteArrayView TallyAdResponseReader::readBytes(qint64 count)
{
    // The comparison with the remaining size needs no overflowing addition. Example: with size 10
    // and offset 8, a count of 4 is more than 2 and fails.
    if (!m_ok || count < 0 || count > m_bytes.size() - m_offset) {
        m_ok = false;
        m_offset = m_bytes.size();
        return {};
    }
    const QByteArrayView bytes = m_bytes.sliced(m_offset, qsizetype(count));
    m_offset += qsizetype(count);
    return bytes;
}

QString TallyAdResponseReader::readText()
{
    QByteArrayView bytes = readBytes(readUint16());
    if (!m_ok)
        return {};
    // "abc\0xyz" gives "abc", and the whole field is still consumed.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {};
    // An empty field decodes to a null string. It is turned into an empty one, so callers can tell
    // it apart from bad UTF-8.
    return text.isNull() ? QStringLiteral("") : text;
}

QColor TallyAdResponseReader::readColor()
{
    const auto parts = TallyAdConversions::_convertIntegerToRGBA(quint32(readInt32()));
    return QColor(parts[2], parts[1], parts[0]);
}

TallyAdResponseReader TallyAdResponseReader::take(qint64 length)
{
    const qsizetype available = m_ok ? m_bytes.size() - m_offset : 0;
    // Example: with 10 bytes left and a length of 15, the part gets 10 and this reader ends up at
    // its end while staying ok. A negative length gives an empty part and moves nothing.
    const qsizetype taken = qsizetype(std::clamp<qint64>(length, 0, available));
    TallyAdResponseReader part(m_bytes.sliced(m_offset, taken));
    m_offset += taken;
    if (length > available)
        m_offset = m_bytes.size();
    return part;
}
