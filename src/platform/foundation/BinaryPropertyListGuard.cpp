/*
 * Checks a binary property list using only its trailer and its offset table. It first checks where
 * the table starts and how large it is. It then visits each object offset, and for each string
 * object checks that the stated length fits before the table and that no character is zero.
 */
#include "platform/foundation/BinaryPropertyListGuard.h"

#include <cstring>

namespace foundation {

namespace {
constexpr qsizetype kHeaderSize = 8;   // "bplist00"
constexpr qsizetype kTrailerSize = 32;
constexpr int kAsciiString = 0x5;
constexpr int kUtf16String = 0x6;
constexpr int kInteger = 0x1;

quint64 readBigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool holdsNul(const uchar *text, quint64 length, int unitSize)
{
    if (unitSize == 1)
        return std::memchr(text, 0, length) != nullptr;
    for (quint64 i = 0; i < length; ++i)
        if (text[2 * i] == 0 && text[2 * i + 1] == 0)
            return true;
    return false;
}
} // namespace

bool BinaryPropertyListGuard::isSafeToParse(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    if (size < kHeaderSize + kTrailerSize)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *trailer = data + size - kTrailerSize;
    // In the trailer, byte 6 holds the size of each offset entry, bytes 8 to 15 hold the object
    // count, and bytes 24 to 31 hold where the offset table starts, all big-endian.
    const int offsetSize = trailer[6];
    const quint64 objectCount = readBigEndian(trailer + 8, 8);
    const quint64 tableOffset = readBigEndian(trailer + 24, 8);
    const quint64 tableEnd = quint64(size - kTrailerSize);
    // The count is compared by division so that count times size cannot overflow. For example, a
    // 20-byte table with 2-byte entries allows at most 10 objects.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset < quint64(kHeaderSize) || tableOffset > tableEnd
        || objectCount > (tableEnd - tableOffset) / quint64(offsetSize))
        return false;

    for (quint64 i = 0; i < objectCount; ++i) {
        const quint64 offset = readBigEndian(data + tableOffset + i * quint64(offsetSize), offsetSize);
        if (offset < quint64(kHeaderSize) || offset >= tableOffset)
            return false;
        // The high nibble is the object type and the low nibble is its length, so 0x53 is an ASCII
        // string of 3 bytes.
        const int type = data[offset] >> 4;
        if (type != kAsciiString && type != kUtf16String)
            continue;
        quint64 length = data[offset] & 0x0F;
        quint64 position = offset + 1;
        if (length == 0x0F) { // the length follows as an integer object
            if (position >= tableOffset || (data[position] >> 4) != kInteger)
                return false;
            // The integer's low nibble is a power of two: 0x10 means a 1-byte length and 0x13 an
            // 8-byte one. Larger values are rejected.
            const int lengthSize = 1 << (data[position] & 0x0F);
            if (lengthSize > 8 || position + 1 + quint64(lengthSize) > tableOffset)
                return false;
            length = readBigEndian(data + position + 1, lengthSize);
            position += 1 + quint64(lengthSize);
        }
        const int unitSize = type == kAsciiString ? 1 : 2;
        // The length of a UTF-16 string counts two-byte units, so the room left is halved before
        // the comparison.
        if (length > (tableOffset - position) / quint64(unitSize))
            return false;
        if (holdsNul(data + position, length, unitSize))
            return false;
    }
    return true;
}

} // namespace foundation
