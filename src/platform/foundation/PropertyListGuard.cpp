/*
 * Inspects property list bytes before libplist parses them, turning away the input the header
 * describes. For a binary list, BinaryList reads the 32-byte trailer and checks that the offset
 * table lies inside the data. stringsAreSafe then looks at every object in the table. shapeIsSafe
 * walks down from the top object to find cycles and to bound nesting and expanded size. For XML,
 * isSafeXml counts opening and closing array and dict tags from the text alone, without parsing.
 * Both paths use MaxDepth.
 */
#include "platform/foundation/PropertyListGuard.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace foundation {

namespace {

constexpr qsizetype kHeaderSize = 8; // "bplist00"
constexpr qsizetype kTrailerSize = 32;

enum Marker { Integer = 0x1, AsciiString = 0x5, Utf16String = 0x6, Array = 0xA, OrderedSet = 0xB, Set = 0xC, Dictionary = 0xD };

// Reads size bytes, most significant first. Example: bytes 01 2C give 300. With size at most 8,
// the result fits.
quint64 readBigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The object table of a binary list, with every read checked against its bounds.
class BinaryList {
public:
    // Keeps a pointer into bytes, so the array must outlive the list. Input too short for header
    // and trailer leaves m_valid false. The trailer holds the offset size at byte 6 and the
    // reference size at byte 7, then three 8-byte fields: object count, top object index and
    // offset table start.
    explicit BinaryList(const QByteArray &bytes) : m_data(reinterpret_cast<const uchar *>(bytes.constData()))
    {
        const qsizetype size = bytes.size();
        if (size < kHeaderSize + kTrailerSize)
            return;
        const uchar *trailer = m_data + size - kTrailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_count = readBigEndian(trailer + 8, 8);
        m_top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableEnd = quint64(size - kTrailerSize);
        // The offset table must start after the header, end before the trailer and hold count
        // entries. The size is compared by division, so the product cannot overflow. m_top <
        // m_count also rules out an empty table.
        m_valid = m_offsetSize >= 1 && m_offsetSize <= 8 && m_referenceSize >= 1 && m_referenceSize <= 8
            && m_tableOffset >= quint64(kHeaderSize) && m_tableOffset <= tableEnd
            && m_count <= (tableEnd - m_tableOffset) / quint64(m_offsetSize) && m_top < m_count;
    }

    bool isValid() const { return m_valid; }
    quint64 count() const { return m_count; }
    quint64 top() const { return m_top; }

    // Where object i starts; nothing when it lies outside the object area.
    std::optional<quint64> offsetOf(quint64 index) const
    {
        // index must be below count(); the constructor's check then keeps this read inside the
        // table. The offset read must point into the object area between header and table.
        const quint64 offset = readBigEndian(m_data + m_tableOffset + index * quint64(m_offsetSize), m_offsetSize);
        if (offset < quint64(kHeaderSize) || offset >= m_tableOffset)
            return std::nullopt;
        return offset;
    }

    // The upper four bits of the marker byte are the object type.
    int type(quint64 offset) const { return m_data[offset] >> 4; }

    // The element count of the object at offset and where its payload begins.
    bool lengthOf(quint64 offset, quint64 &length, quint64 &payload) const
    {
        // The low four bits hold the length unless they are 0xF. In that case an integer object
        // follows, whose low bits give its byte size as a power of two. Example: marker 0xAF
        // followed by 0x11 0x01 0x2C is an array of 300 whose payload starts four bytes after the
        // marker.
        length = m_data[offset] & 0x0F;
        payload = offset + 1;
        if (length != 0x0F)
            return true;
        if (payload >= m_tableOffset || (m_data[payload] >> 4) != Integer)
            return false;
        const int size = 1 << (m_data[payload] & 0x0F);
        // Low bits of 4 or more mean 16 bytes or more and are refused, as is a size that would run
        // into the offset table.
        if (size > 8 || payload + 1 + quint64(size) > m_tableOffset)
            return false;
        length = readBigEndian(m_data + payload + 1, size);
        payload += 1 + quint64(size);
        return true;
    }

    // Whether length units of unitSize bytes fit between payload and the offset table.
    bool fits(quint64 payload, quint64 length, quint64 unitSize) const
    {
        // payload never exceeds the table start when it comes from lengthOf, so the subtraction
        // cannot wrap. Dividing avoids overflow of length times unitSize.
        return length <= (m_tableOffset - payload) / unitSize;
    }

    const uchar *at(quint64 offset) const { return m_data + offset; }
    int referenceSize() const { return m_referenceSize; }

private:
    const uchar *m_data;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_tableOffset = 0;
    bool m_valid = false;
};

// UTF-16 text counts as holding NUL only where both bytes of one unit are zero.
bool holdsNul(const uchar *text, quint64 length, int unitSize)
{
    if (unitSize == 1)
        return std::memchr(text, 0, length) != nullptr;
    for (quint64 i = 0; i < length; ++i)
        if (text[2 * i] == 0 && text[2 * i + 1] == 0)
            return true;
    return false;
}

bool isContainer(int type)
{
    return type == Array || type == OrderedSet || type == Set || type == Dictionary;
}

// The references a container holds (keys and values of a dictionary alike).
bool referencesOf(const BinaryList &list, quint64 offset, QList<quint64> &references)
{
    quint64 length = 0;
    quint64 payload = 0;
    if (!list.lengthOf(offset, length, payload))
        return false;
    // A dictionary's length counts pairs, and each pair holds two references: length 3 gives 6.
    const quint64 entries = list.type(offset) == Dictionary ? 2 : 1;
    if (length > std::numeric_limits<quint64>::max() / entries)
        return false;
    length *= entries;
    if (!list.fits(payload, length, quint64(list.referenceSize())))
        return false;
    references.clear();
    references.reserve(qsizetype(length));
    for (quint64 i = 0; i < length; ++i) {
        const quint64 reference = readBigEndian(list.at(payload + i * quint64(list.referenceSize())), list.referenceSize());
        // Every reference must name an object in the table, which keeps later indexing of state,
        // height and nodes in range.
        if (reference >= list.count())
            return false;
        references.append(reference);
    }
    return true;
}

// Strings free of NUL characters (they would abort the library as dictionary keys).
bool stringsAreSafe(const BinaryList &list)
{
    // Every table entry is checked, referenced or not. An entry pointing outside the object area
    // fails the whole list.
    for (quint64 i = 0; i < list.count(); ++i) {
        const std::optional<quint64> offset = list.offsetOf(i);
        if (!offset)
            return false;
        const int type = list.type(*offset);
        if (type != AsciiString && type != Utf16String)
            continue;
        quint64 length = 0;
        quint64 payload = 0;
        const int unitSize = type == AsciiString ? 1 : 2;
        if (!list.lengthOf(*offset, length, payload) || !list.fits(payload, length, quint64(unitSize))
            || holdsNul(list.at(payload), length, unitSize))
            return false;
    }
    return true;
}

// The shape below the top object, walked without recursion: no cycle, nesting at most MaxDepth,
// and at most MaxNodes nodes once shared members are copied out (the library copies them, so a
// small list of shared members could otherwise grow without bound). Each object is measured once.
bool shapeIsSafe(const BinaryList &list)
{
    // Open marks objects on the current path, Done those fully measured. height is the deepest
    // nesting below an object, and nodes is its size with a shared member counted at each use.
    enum State : uchar { Unseen, Open, Done };
    QList<State> state(qsizetype(list.count()), Unseen);
    QList<int> height(qsizetype(list.count()), 0);
    QList<quint64> nodes(qsizetype(list.count()), 1);
    struct Frame {
        quint64 object;
        QList<quint64> references;
        qsizetype next = 0;
    };
    QList<Frame> path;

    // Pushes a frame for an object. A leaf gets no references and is finished on the next pass.
    // The path may hold MaxDepth + 1 frames: the top plus MaxDepth levels below it.
    const auto open = [&](quint64 object) {
        const std::optional<quint64> offset = list.offsetOf(object);
        if (!offset)
            return false;
        Frame frame{object, {}, 0};
        if (isContainer(list.type(*offset)) && !referencesOf(list, *offset, frame.references))
            return false;
        state[qsizetype(object)] = Open;
        path.append(std::move(frame));
        return path.size() <= PropertyListGuard::MaxDepth + 1;
    };
    // Adds a finished member's measures to its container's.
    const auto addMember = [&](quint64 parent, quint64 member) {
        const qsizetype p = qsizetype(parent);
        const qsizetype m = qsizetype(member);
        height[p] = std::max(height.at(p), height.at(m) + 1);
        // Saturates at MaxNodes + 1, so repeated sharing cannot overflow. Example: an array of
        // three leaves measures 4, and an array holding it twice measures 1 + 4 + 4 = 9.
        nodes[p] = std::min(nodes.at(p) + nodes.at(m), quint64(PropertyListGuard::MaxNodes) + 1);
        // A Done member is not walked again, so its recorded height is added to the current path
        // length to check depth.
        return path.size() + height.at(m) <= PropertyListGuard::MaxDepth + 1
            && nodes.at(p) <= quint64(PropertyListGuard::MaxNodes);
    };

    if (!open(list.top()))
        return false;
    while (!path.isEmpty()) {
        Frame &frame = path.last();
        if (frame.next < frame.references.size()) {
            const quint64 member = frame.references.at(frame.next++);
            const State seen = state.at(qsizetype(member));
            if (seen == Open)
                return false; // a cycle
            if (seen == Done) {
                if (!addMember(frame.object, member))
                    return false;
            } else if (!open(member)) {
                return false;
            }
            continue;
        }
        // A finished object passes its measures to the container below it on the path.
        const quint64 finished = frame.object;
        state[qsizetype(finished)] = Done;
        path.removeLast();
        if (!path.isEmpty() && !addMember(path.last().object, finished))
            return false;
    }
    return true;
}

// Whether the text at position opens ("<array", "<dict") or closes ("</array", "</dict") a container.
int nestingChange(const QByteArray &bytes, qsizetype position)
{
    // A name matches only when '>', '/' or whitespace follows it, so a tag such as "<dictionary>"
    // is not counted.
    const auto tagAt = [&](qsizetype start, const char *name) {
        const qsizetype length = qsizetype(std::strlen(name));
        if (bytes.mid(start, length) != name)
            return false;
        const char after = start + length < bytes.size() ? bytes.at(start + length) : '\0';
        return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' || after == '\r';
    };
    // position + 1 is in range because the caller's loop stops before the last byte.
    if (bytes.at(position + 1) == '/')
        return tagAt(position + 2, "array") || tagAt(position + 2, "dict") ? -1 : 0;
    if (!tagAt(position + 1, "array") && !tagAt(position + 1, "dict"))
        return 0;
    // Whether a tag closes itself is judged by the first '>' after it.
    const qsizetype end = bytes.indexOf('>', position);
    return end > 0 && bytes.at(end - 1) == '/' ? 0 : 1; // "<array/>" opens nothing
}

} // namespace

bool PropertyListGuard::isSafeBinary(const QByteArray &bytes)
{
    const BinaryList list(bytes);
    return list.isValid() && stringsAreSafe(list) && shapeIsSafe(list);
}

// Depth rises only at opening tags, so checking after each change catches the deepest point.
bool PropertyListGuard::isSafeXml(const QByteArray &bytes)
{
    int depth = 0;
    for (qsizetype position = bytes.indexOf('<'); position >= 0 && position + 1 < bytes.size();
         position = bytes.indexOf('<', position + 1)) {
        depth += nestingChange(bytes, position);
        if (depth > MaxDepth)
            return false;
    }
    return true;
}

} // namespace foundation
