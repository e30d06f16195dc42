/*
 * Flattens a value tree into a keyed archive: encode walks each value depth-first, appends a table
 * entry and returns its Uid, which the caller stores in place of the value. Strings, class
 * descriptions and Coding objects are each stored once and found again through hash tables. A
 * Coding object writes its members through the public encode methods, which insert into the
 * innermost map on m_keyed; encodeCoding pushes and pops that map around encodeWithCoder. The
 * first failure is kept, later encoding stops, and archivedDataWithRootObject then returns no
 * data.
 */
#include "platform/foundation/KeyedArchiver.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QUrl>

namespace foundation {

namespace {
// Bounds the recursion, counted per nested value and member, so a very deep tree ends in an error
// instead of exhausting the stack.
constexpr int kMaxDepth = 512;
} // namespace

using namespace KeyedArchive;

QByteArray KeyedArchiver::archivedDataWithRootObject(const QVariant &root, Error *error)
{
    KeyedArchiver archiver;
    // Entry 0 is the null marker, so Uid 0 means "no object" throughout the table.
    archiver.m_objects.append(NullObject);
    const Uid rootUid = archiver.encode(root, 0);
    if (!archiver.m_failure.isEmpty()) {
        if (error)
            *error = Error(ErrorDomain, WriteInvalid,
                           QStringLiteral("Cannot archive: %1.").arg(archiver.m_failure));
        return {};
    }
    const QVariantMap archive{
        {ArchiverKey, ArchiverName},
        {VersionKey, Version},
        {TopKey, QVariantMap{{RootKey, QVariant::fromValue(rootUid)}}},
        {ObjectsKey, archiver.m_objects},
    };
    return PropertyList::write(archive, PropertyList::Format::Binary, error);
}

bool KeyedArchiver::archiveRootObject(const QVariant &root, const QString &path,
                                      FileProtection protection, Error *error)
{
    Error archiveError;
    const QByteArray data = archivedDataWithRootObject(root, &archiveError);
    if (archiveError) {
        if (error)
            *error = archiveError;
        return false;
    }
    return AtomicFile::write(path, data, protection, error);
}

void KeyedArchiver::encodeObject(const QVariant &value, const QString &key)
{
    // Members sit one level below the object being coded, whose depth encodeCoding keeps in
    // m_depth.
    const Uid uid = encode(value, m_depth + 1);
    // m_keyed has an entry only while encodeWithCoder runs, so this and the other member writers
    // must be called from there.
    m_keyed.last().insert(escapedKey(key), QVariant::fromValue(uid));
}

void KeyedArchiver::encodeBool(bool value, const QString &key)
{
    m_keyed.last().insert(escapedKey(key), value);
}

void KeyedArchiver::encodeInt32(qint32 value, const QString &key)
{
    // Widened to 64 bits, the same integer form encodeInt64 stores.
    m_keyed.last().insert(escapedKey(key), qint64(value));
}

void KeyedArchiver::encodeInt64(qint64 value, const QString &key)
{
    m_keyed.last().insert(escapedKey(key), value);
}

void KeyedArchiver::encodeDouble(double value, const QString &key)
{
    m_keyed.last().insert(escapedKey(key), value);
}

void KeyedArchiver::encodeFloat(float value, const QString &key)
{
    // Floats are widened and kept as doubles; decodeFloat narrows them back.
    encodeDouble(double(value), key);
}

Uid KeyedArchiver::encode(const QVariant &value, int depth)
{
    // After a failure every call returns an empty Uid without work, so the rest of the walk
    // unwinds quickly.
    if (!m_failure.isEmpty())
        return {};
    if (depth > kMaxDepth) {
        fail(QStringLiteral("nesting is too deep"));
        return {};
    }
    // An invalid value points at the null marker at index 0 and adds no entry.
    if (!value.isValid())
        return Uid{0};
    // The null value becomes an entry holding only a class reference to the null class.
    if (isNullValue(value))
        return append(QVariantMap{{ClassKey, QVariant::fromValue(classReference(NullClass))}});
    // Kept as a real, the form property lists give the platform's decimal numbers.
    if (value.metaType() == QMetaType::fromType<DecimalNumber>())
        return encode(value.toDouble(), depth);

    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // Equal strings share one table entry.
        const auto known = m_strings.constFind(text);
        if (known != m_strings.constEnd())
            return *known;
        const Uid uid = append(text);
        m_strings.insert(text, uid);
        return uid;
    }
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QByteArray:
        // Numbers and data are stored inline in the table; the check comes before appending so the
        // failure can name the value.
        if (!PropertyList::isValid(value)) {
            fail(QStringLiteral("the number %1 is out of range").arg(value.toString()));
            return {};
        }
        return append(value);
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            fail(QStringLiteral("an invalid date"));
            return {};
        }
        // Dates are stored as seconds from the reference date: 978307201000 ms gives 978307201000
        // / 1000 - 978307200 = 1.0.
        const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - double(ReferenceDateSeconds);
        return append(QVariantMap{{TimeKey, seconds}, {ClassKey, QVariant::fromValue(classReference(DateClass))}});
    }
    case QMetaType::QUrl:
        // A URL is stored as its whole string with no base (Uid 0).
        return append(QVariantMap{{UrlBaseKey, QVariant::fromValue(Uid{0})},
                                  {UrlRelativeKey, QVariant::fromValue(encode(value.toUrl().toString(), depth + 1))},
                                  {ClassKey, QVariant::fromValue(classReference(UrlClass))}});
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList items;
        // Members are encoded before the array entry is appended, so their indexes come before the
        // array's.
        for (const QVariant &item : value.toList())
            items.append(QVariant::fromValue(encode(item, depth + 1)));
        return append(QVariantMap{{ObjectsListKey, items}, {ClassKey, QVariant::fromValue(classReference(ArrayClass))}});
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QVariantList keys;
        QVariantList objects;
        // Keys and objects are built as parallel lists in the map's key order, so equal maps
        // produce the same entries.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            keys.append(QVariant::fromValue(encode(it.key(), depth + 1)));
            objects.append(QVariant::fromValue(encode(it.value(), depth + 1)));
        }
        return append(QVariantMap{{KeysKey, keys},
                                  {ObjectsListKey, objects},
                                  {ClassKey, QVariant::fromValue(classReference(DictionaryClass))}});
    }
    default:
        break;
    }
    // A null CodingPtr is stored as no object.
    if (value.metaType() == QMetaType::fromType<CodingPtr>()) {
        const CodingPtr object = value.value<CodingPtr>();
        return object ? encodeCoding(object, depth) : Uid{0};
    }
    fail(QStringLiteral("a value of type %1 cannot be archived")
             .arg(QString::fromLatin1(value.metaType().name())));
    return {};
}

Uid KeyedArchiver::encodeCoding(const CodingPtr &object, int depth)
{
    // Identity is by address: the same object reached again reuses its Uid, while equal but
    // separate objects are stored twice.
    const auto known = m_codings.constFind(object.get());
    if (known != m_codings.constEnd())
        return *known;
    // An object still being encoded is reachable from its own members, which would be a cycle.
    if (m_inProgress.contains(object.get())) {
        fail(QStringLiteral("an object of class %1 contains itself").arg(object->archivedClassName()));
        return {};
    }
    m_inProgress.insert(object.get());
    // Reserve the entry first so the object's table index comes before its members'.
    const Uid uid = append(QVariant());
    // m_depth is swapped for this object's depth so its members nest from here, and restored
    // afterwards for the enclosing object.
    const int outerDepth = m_depth;
    m_depth = depth;
    m_keyed.append(QVariantMap{{ClassKey, QVariant::fromValue(classReference(object->archivedClassName()))}});
    object->encodeWithCoder(*this);
    // The placeholder reserved above receives the finished key map.
    m_objects[qsizetype(uid.value)] = m_keyed.takeLast();
    m_depth = outerDepth;
    m_inProgress.remove(object.get());
    m_codings.insert(object.get(), uid);
    return uid;
}

Uid KeyedArchiver::classReference(const QString &className)
{
    const auto known = m_classes.constFind(className);
    if (known != m_classes.constEnd())
        return *known;
    // Each class description lists the class and a fixed root class name; the unarchiver tries
    // those names in order.
    const Uid uid = append(QVariantMap{{ClassNameKey, className},
                                       {ClassesKey, QStringList{className, QStringLiteral("NSObject")}}});
    m_classes.insert(className, uid);
    return uid;
}

Uid KeyedArchiver::append(const QVariant &entry)
{
    m_objects.append(entry);
    // The Uid is the index of the new entry: the first append after the null marker gets 1.
    return Uid{quint64(m_objects.size() - 1)};
}

void KeyedArchiver::fail(const QString &reason)
{
    // Only the first reason is kept, the one that stopped the walk.
    if (m_failure.isEmpty())
        m_failure = reason;
}

} // namespace foundation
