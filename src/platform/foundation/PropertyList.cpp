/*
 * Converts property lists between bytes or files and QVariant trees through libplist. Reading
 * first checks the bytes with PropertyListGuard. The library then parses them into a node tree,
 * and Reader walks that tree into QVariants. Writing has Writer build a node tree from a QVariant,
 * which the library then serialises. Both walkers count depth from 0 at the root, refuse anything
 * past kMaxDepth and keep only the first failure's reason, which the public functions wrap into an
 * Error. A Node owns a library tree and frees it when it goes out of scope.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/PropertyListGuard.h"
#include "platform/foundation/Uid.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace foundation {

namespace {

// Property list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceDateMSecs = 978307200000;
// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = PropertyListGuard::MaxDepth;

// Frees the node with everything below it, so a Node may own only a root or a node not yet
// attached to a parent.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// ---- reading ----

class Reader {
public:
    // Turns one library node into a QVariant, recursing into arrays and dictionaries with depth
    // one greater. On any failure it records the reason and returns an invalid QVariant, so
    // callers test failed() rather than the result.
    QVariant convert(plist_t node, int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nesting is too deep"));
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return QVariant(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return QVariant(qint64(value)); // stored as two's complement
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return QVariant(value);
        }
        case PLIST_STRING:
        // Keys are read the same way as strings. The length from the library bounds the text, so
        // QString takes exactly that many bytes.
        case PLIST_KEY: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            return QVariant(QString::fromUtf8(text, qsizetype(length)));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            return QVariant(QByteArray(bytes, qsizetype(length)));
        }
        case PLIST_DATE:
            return readDate(node);
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return QVariant::fromValue(Uid{value});
        }
        case PLIST_ARRAY:
            return readArray(node, depth);
        case PLIST_DICT:
            return readDictionary(node, depth);
        case PLIST_NONE:
            break;
        }
        return fail(QStringLiteral("unknown node type"));
    }

    // The reason doubles as the failure flag: only fail() sets it, and every message it is given
    // is non-empty.
    bool failed() const { return !m_reason.isEmpty(); }
    const QString &reason() const { return m_reason; }

private:
    // Keeps the first reason; later failures while the walk unwinds do not overwrite it.
    QVariant fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        return {};
    }

    // Example: seconds 1 and micros 500000 give 1.5 s, so 1500 ms after the reference instant;
    // seconds -2 and micros 500000 give -2.5 s. The sum is rounded to whole milliseconds.
    static QVariant readDate(plist_t node)
    {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // The library hands out the fraction without its sign.
        const double value = seconds >= 0 ? seconds + micros / 1e6 : seconds - micros / 1e6;
        return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + qRound64(value * 1000.0),
                                              Qt::UTC);
    }

    QVariant readArray(plist_t node, int depth)
    {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        // Stops at the first failed child; the partial list is then dropped and an invalid
        // QVariant returned.
        for (uint32_t i = 0; i < count && !failed(); ++i)
            list.append(convert(plist_array_get_item(node, i), depth + 1));
        return failed() ? QVariant() : QVariant(list);
    }

    QVariant readDictionary(plist_t node, int depth)
    {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            // A null value marks the end of the entries. The key is freed on that path as well as
            // after each entry.
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), convert(value, depth + 1));
            std::free(key);
            if (failed())
                break;
        }
        std::free(iter);
        if (failed())
            return {};
        // An XML archive spells a reference as a dictionary holding only "CF$UID".
        const auto uid = map.constFind(QStringLiteral("CF$UID"));
        // Example: a dictionary whose only entry is CF$UID with the integer 7 becomes Uid{7}.
        // Integers arrive here as qint64 from the PLIST_UINT case, so their typeId is LongLong.
        // Any other shape, including CF$UID beside a second key, stays a map.
        if (map.size() == 1 && uid != map.constEnd() && uid->typeId() == QMetaType::LongLong)
            return QVariant::fromValue(Uid{quint64(uid->toLongLong())});
        return map;
    }

    QString m_reason;
};

// ---- writing ----

class Writer {
public:
    // Builds a library node for one value. On failure it records the reason and returns a null
    // Node, which every container caller checks before attaching.
    Node convert(const QVariant &value, int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nesting is too deep"));
        switch (value.typeId()) {
        case QMetaType::Bool:
            return Node(plist_new_bool(value.toBool() ? 1 : 0));
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::UShort:
            // Signed and narrower types go through toLongLong and are stored as their 64-bit
            // pattern. For example, -1 becomes 0xFFFFFFFFFFFFFFFF, which the reader's qint64 cast
            // turns back into -1.
            return Node(plist_new_uint(uint64_t(value.toLongLong())));
        case QMetaType::ULongLong:
            // Values above the qint64 maximum are refused, because the reader would turn them into
            // negative numbers.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return fail(QStringLiteral("integer %1 is too large").arg(value.toULongLong()));
            return Node(plist_new_uint(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Node(plist_new_real(value.toDouble()));
        case QMetaType::QString:
            return Node(plist_new_string(value.toString().toUtf8().constData()));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return Node(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
        }
        case QMetaType::QDateTime:
            return writeDate(value.toDateTime());
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return writeArray(value.toList(), depth);
        case QMetaType::QVariantMap:
            return writeDictionary(value.toMap(), depth);
        default:
            break;
        }
        // Custom types have no fixed QMetaType id, so they are compared here, after the switch.
        if (value.metaType() == QMetaType::fromType<Uid>())
            return Node(plist_new_uid(value.value<Uid>().value));
        // A real, as the platform writes its decimal numbers.
        if (value.metaType() == QMetaType::fromType<DecimalNumber>())
            return Node(plist_new_real(value.toDouble()));
        // Values that isNullValue reports are told apart from an invalid QVariant, so the message
        // says which of the two it was.
        if (isNullValue(value))
            return fail(QStringLiteral("a null value has no property list form"));
        if (!value.isValid())
            return fail(QStringLiteral("a missing value has no property list form"));
        return fail(QStringLiteral("a value of type %1 has no property list form")
                        .arg(QString::fromLatin1(value.metaType().name())));
    }

    const QString &reason() const { return m_reason; }

private:
    Node fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        return nullptr;
    }

    // Example: 2001-01-01 00:00:01.250 UTC is 1250 ms after the reference, giving 1.25 s, whole 1
    // and 250000 microseconds. A time 0.75 s before the reference gives whole 0 and -750000, since
    // trunc rounds toward zero.
    Node writeDate(const QDateTime &date)
    {
        if (!date.isValid())
            return fail(QStringLiteral("an invalid date has no property list form"));
        const double seconds = double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
        const double whole = std::trunc(seconds);
        // Only the whole seconds must fit an int32, which spans about 68 years either side of
        // 2001. Checking before the cast keeps the conversion defined.
        if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
            return fail(QStringLiteral("the date %1 is out of range").arg(date.toString(Qt::ISODate)));
        return Node(plist_new_date(int32_t(whole), int32_t(std::lround((seconds - whole) * 1e6))));
    }

    Node writeArray(const QVariantList &list, int depth)
    {
        Node array(plist_new_array());
        for (const QVariant &item : list) {
            // When a child fails, returning drops the array Node, which frees the items appended
            // so far.
            Node child = convert(item, depth + 1);
            if (!child)
                return nullptr;
            // release() passes the child to the array, which the library frees along with it, so
            // the child's own Node must no longer free it.
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }

    Node writeDictionary(const QVariantMap &map, int depth)
    {
        Node dict(plist_new_dict());
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            Node child = convert(it.value(), depth + 1);
            if (!child)
                return nullptr;
            // Keys go in as UTF-8, in the map's sorted key order.
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
        }
        return dict;
    }

    QString m_reason;
};

// A null error pointer means the caller does not want the details.
void setError(Error *error, int code, const QString &description)
{
    if (error)
        *error = Error(PropertyList::ErrorDomain, code, description);
}

} // namespace

QVariant PropertyList::read(const QByteArray &bytes, Error *error)
{
    if (bytes.isEmpty()) {
        setError(error, ReadCorrupt, QStringLiteral("An empty file is not a property list."));
        return {};
    }
    // The library takes a 32-bit length, so longer input could not be passed without truncation.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        setError(error, ReadCorrupt, QStringLiteral("The property list is too large."));
        return {};
    }
    // Only the binary magic is tested here. Anything else goes to the XML guard, and the library
    // decides later whether it really parses.
    const bool binary = bytes.startsWith("bplist00");
    // The guard runs before the library sees the bytes, because the library does not report some
    // hostile input as an error.
    if (binary ? !PropertyListGuard::isSafeBinary(bytes) : !PropertyListGuard::isSafeXml(bytes)) {
        setError(error, ReadCorrupt,
                 QStringLiteral("The data is not a property list (malformed, or nested too deeply)."));
        return {};
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    // The Node takes ownership at once, so the tree is freed on every return below.
    const Node root(raw);
    if (!root) {
        setError(error, ReadCorrupt,
                 QStringLiteral("The data is not a property list (malformed or truncated)."));
        return {};
    }
    Reader reader;
    QVariant value = reader.convert(root.get(), 0);
    if (reader.failed()) {
        setError(error, ReadCorrupt, QStringLiteral("The property list cannot be read: %1.").arg(reader.reason()));
        return {};
    }
    return value;
}

// A missing or unreadable file is reported in AtomicFile's domain with its codes. A parse failure
// keeps PropertyList's domain and code and only gains the path in its description.
QVariant PropertyList::readFile(const QString &path, Error *error)
{
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error = Error(AtomicFile::ErrorDomain, AtomicFile::NotFound,
                           QStringLiteral("No file at %1.").arg(path));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Error(AtomicFile::ErrorDomain, AtomicFile::ReadError,
                           QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        return {};
    }
    Error readError;
    QVariant value = read(file.readAll(), &readError);
    if (readError && error)
        *error = Error(readError.domain(), readError.code(),
                       QStringLiteral("%1: %2").arg(path, readError.description()));
    return value;
}

QByteArray PropertyList::write(const QVariant &value, Format format, Error *error)
{
    Writer writer;
    const Node root = writer.convert(value, 0);
    if (!root) {
        setError(error, WriteInvalid, QStringLiteral("Cannot write a property list: %1.").arg(writer.reason()));
        return {};
    }
    char *buffer = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &buffer, &length);
    else
        plist_to_bin(root.get(), &buffer, &length);
    // A null buffer is the only sign of failure checked after serialising.
    if (!buffer) {
        setError(error, WriteInvalid, QStringLiteral("Cannot write a property list."));
        return {};
    }
    QByteArray bytes(buffer, qsizetype(length));
    // Each format's buffer is released by its own library function.
    if (format == Format::Xml)
        plist_to_xml_free(buffer);
    else
        plist_to_bin_free(buffer);
    return bytes;
}

// Encoding happens first, so a value with no property list form leaves the file untouched.
bool PropertyList::writeFile(const QVariant &value, const QString &path, Format format,
                             FileProtection protection, Error *error)
{
    Error writeError;
    const QByteArray bytes = write(value, format, &writeError);
    if (writeError) {
        if (error)
            *error = writeError;
        return false;
    }
    return AtomicFile::write(path, bytes, protection, error);
}

bool PropertyList::isValid(const QVariant &value)
{
    // Builds and then drops a full node tree, so checking costs as much as writing.
    return bool(Writer().convert(value, 0));
}

} // namespace foundation
