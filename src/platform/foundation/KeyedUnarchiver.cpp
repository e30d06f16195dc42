/*
 * Rebuilds values from a keyed archive: decode follows a Uid into the object table, turns a map
 * entry into a value or a Coding object by its class names, and caches each result by index so
 * shared entries decode once. Built-in classes become maps, lists, dates, the null value, URLs,
 * strings or data; any other class needs a factory in the ClassTable. A factory reads its members
 * through decodeObject and the decode methods, which look in the entry decodeCoding pushed onto
 * m_keyed. The first failure is kept, stops further decoding and becomes a ReadCorrupt error.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <limits>

namespace foundation {

namespace {
// Bounds recursion on deeply nested archives so they fail with an error instead of exhausting the
// stack.
constexpr int kMaxDepth = 512;

bool isReference(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Uid>();
}

// Only booleans, 64-bit integers and doubles count as numbers; numberForKey turns any other stored
// value into an invalid one.
bool isNumberOrBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

Error readError(const QString &reason)
{
    return Error(KeyedArchive::ErrorDomain, KeyedArchive::ReadCorrupt,
                 QStringLiteral("Cannot read the archive: %1.").arg(reason));
}
} // namespace

using namespace KeyedArchive;

KeyedUnarchiver::KeyedUnarchiver(QVariantList objects, const ClassTable &classes)
    : m_objects(std::move(objects)), m_classes(classes)
{
}

QVariant KeyedUnarchiver::unarchiveObjectWithData(const QByteArray &data, const ClassTable &classes,
                                                  Error *error)
{
    Error plistError;
    const QVariant archive = PropertyList::read(data, &plistError);
    if (plistError) {
        // The property list error is kept as the underlying cause.
        if (error)
            *error = readError(QStringLiteral("not a property list")).withUnderlying(plistError);
        return {};
    }
    const QVariantMap top = archive.toMap();
    const QVariant archiver = top.value(ArchiverKey);
    const QVariant root = top.value(TopKey).toMap().value(RootKey);
    const QVariant objects = top.value(ObjectsKey);
    // The archiver name must match and the root must be a Uid; the version value is not checked.
    if (archive.typeId() != QMetaType::QVariantMap || archiver != QVariant(ArchiverName)
        || objects.typeId() != QMetaType::QVariantList || !isReference(root)) {
        if (error)
            *error = readError(QStringLiteral("not a keyed archive"));
        return {};
    }
    KeyedUnarchiver unarchiver(objects.toList(), classes);
    QVariant value = unarchiver.decode(root, 0);
    // Any failure discards the result, even when part of the tree was decoded.
    if (!unarchiver.m_failure.isEmpty()) {
        if (error)
            *error = readError(unarchiver.m_failure);
        return {};
    }
    return value;
}

QVariant KeyedUnarchiver::unarchiveObjectWithFile(const QString &path, const ClassTable &classes,
                                                  Error *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // NotFound versus ReadError tells a missing file from one that exists but cannot be
        // opened.
        if (error)
            *error = Error(AtomicFile::ErrorDomain, file.exists() ? AtomicFile::ReadError : AtomicFile::NotFound,
                           QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        return {};
    }
    return unarchiveObjectWithData(file.readAll(), classes, error);
}

bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    // Like every member reader, valid only while a factory runs inside decodeCoding; keys are
    // escaped as the archiver escaped them.
    return m_keyed.last().contains(escapedKey(key));
}

QVariant KeyedUnarchiver::decodeObject(const QString &key)
{
    const QVariant value = m_keyed.last().value(escapedKey(key));
    // Booleans and numbers are stored inline and come back as they are; a missing key gives an
    // invalid value.
    if (!isReference(value))
        return value; // an inline value, or nothing
    return decode(value, m_depth + 1);
}

QVariant KeyedUnarchiver::numberForKey(const QString &key) const
{
    const QVariant value = m_keyed.last().value(escapedKey(key));
    return isNumberOrBool(value) ? value : QVariant();
}

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    return boolValue(numberForKey(key));
}

qint32 KeyedUnarchiver::decodeInt32(const QString &key) const
{
    const qint64 value = integerValue(numberForKey(key));
    // Values outside 32 bits read as 0 rather than being truncated.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

qint64 KeyedUnarchiver::decodeInt64(const QString &key) const
{
    return integerValue(numberForKey(key));
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    return doubleValue(numberForKey(key));
}

float KeyedUnarchiver::decodeFloat(const QString &key) const
{
    return float(decodeDouble(key));
}

QVariant KeyedUnarchiver::decode(const QVariant &reference, int depth)
{
    if (!m_failure.isEmpty())
        return {};
    if (!isReference(reference))
        return fail(QStringLiteral("a member is not a reference"));
    const quint64 index = reference.value<Uid>().value;
    // Uid 0 is the null marker's slot and reads as an invalid value, meaning no object.
    if (index == 0)
        return {};
    if (index >= quint64(m_objects.size()))
        return fail(QStringLiteral("reference %1 is outside the object table").arg(index));
    // The cache is consulted before the depth and cycle checks, so an entry shared by many parents
    // decodes once and every parent gets the same value.
    const auto known = m_decoded.constFind(index);
    if (known != m_decoded.constEnd())
        return *known;
    if (depth > kMaxDepth)
        return fail(QStringLiteral("nesting is too deep"));
    // An index still being decoded is reachable from its own members, which would be a cycle.
    if (m_inProgress.contains(index))
        return fail(QStringLiteral("object %1 contains itself").arg(index));

    const QVariant entry = m_objects.at(qsizetype(index));
    QVariant value;
    if (entry.typeId() == QMetaType::QVariantMap) {
        m_inProgress.insert(index);
        value = decodeEntry(entry.toMap(), index, depth);
        m_inProgress.remove(index);
    } else if (isReference(entry) || entry == QVariant(NullObject)) {
        // Uids and the null marker are table plumbing and cannot stand as values.
        return fail(QStringLiteral("object %1 is not an object").arg(index));
    } else {
        value = entry; // strings, numbers, booleans and data stand for themselves
    }
    // Results of a failed decode are never cached.
    if (m_failure.isEmpty())
        m_decoded.insert(index, value);
    return value;
}

QVariant KeyedUnarchiver::decodeEntry(const QVariantMap &entry, quint64 index, int depth)
{
    const QVariant classReference = entry.value(ClassKey);
    // The class must be a Uid pointing inside the table; index 0 would be the null marker.
    const quint64 classIndex = isReference(classReference) ? classReference.value<Uid>().value : 0;
    if (classIndex == 0 || classIndex >= quint64(m_objects.size()))
        return fail(QStringLiteral("object %1 has no class").arg(index));
    const QVariantMap classEntry = m_objects.at(qsizetype(classIndex)).toMap();
    const QString className = classEntry.value(ClassNameKey).toString();
    if (className.isEmpty())
        return fail(QStringLiteral("object %1 has no class name").arg(index));
    // The entry's own class is tried first, then each listed class in order, so a class without a
    // factory falls back to the first known name in its list.
    QStringList classNames{className};
    for (const QVariant &name : classEntry.value(ClassesKey).toList())
        classNames.append(name.toString());

    for (const QString &name : std::as_const(classNames)) {
        if (name == DictionaryClass || name == QLatin1String("NSMutableDictionary")) {
            const QVariantList keys = decodeReferences(entry.value(KeysKey), depth);
            const QVariantList objects = decodeReferences(entry.value(ObjectsListKey), depth);
            // Keys and objects are parallel lists; a count mismatch or a key that is not a string
            // fails the whole archive.
            if (keys.size() != objects.size())
                return fail(QStringLiteral("dictionary %1 has unpaired keys").arg(index));
            QVariantMap map;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (keys.at(i).typeId() != QMetaType::QString)
                    return fail(QStringLiteral("dictionary %1 has a key that is not a string").arg(index));
                map.insert(keys.at(i).toString(), objects.at(i));
            }
            return map;
        }
        // Sets come back as lists in their stored order.
        if (name == ArrayClass || name == QLatin1String("NSMutableArray") || name == QLatin1String("NSSet")
            || name == QLatin1String("NSMutableSet"))
            return decodeReferences(entry.value(ObjectsListKey), depth);
        if (name == DateClass) {
            const QVariant seconds = entry.value(TimeKey);
            // Example: a time of 1.0 gives (1.0 + 978307200) × 1000 = 978307201000 ms since 1970;
            // a non-numeric time or one with no date fails.
            const auto date = dateFromMSecsSinceEpoch((seconds.toDouble() + double(ReferenceDateSeconds)) * 1000.0);
            if (!isNumberOrBool(seconds) || !date)
                return fail(QStringLiteral("date %1 has no time").arg(index));
            return *date;
        }
        if (name == NullClass)
            return nullValue();
        // Only the relative string is read; a stored base is ignored.
        if (name == UrlClass)
            return QUrl(decode(entry.value(UrlRelativeKey), depth + 1).toString());
        // Strings and data stored as objects are read from their string and bytes members.
        if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString"))
            return entry.value(QStringLiteral("NS.string")).toString();
        if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData"))
            return entry.value(QStringLiteral("NS.bytes")).toByteArray();
        // Any other class name is matched against the table the caller passed in.
        if (m_classes.contains(name))
            return decodeCoding(entry, name, depth);
    }
    // The message names the entry's own class even when the match also failed on every listed
    // name.
    return fail(QStringLiteral("no class may be made for %1").arg(className));
}

QVariant KeyedUnarchiver::decodeCoding(const QVariantMap &entry, const QString &className, int depth)
{
    const Factory factory = m_classes.value(className);
    const int outerDepth = m_depth;
    m_depth = depth;
    // The entry is pushed so the factory's member reads see it and popped afterwards; m_depth is
    // swapped so nested decodeObject calls count from this depth.
    m_keyed.append(entry);
    CodingPtr object = factory(*this);
    m_keyed.removeLast();
    m_depth = outerDepth;
    // A factory that returns null yields no value but does not fail the archive.
    return object ? codingValue(std::move(object)) : QVariant();
}

QVariantList KeyedUnarchiver::decodeReferences(const QVariant &list, int depth)
{
    QVariantList values;
    if (list.typeId() != QMetaType::QVariantList) {
        fail(QStringLiteral("a collection has no members list"));
        return values;
    }
    for (const QVariant &reference : list.toList()) {
        // Each member is one level deeper; the loop stops at the first failure, and the partial
        // list is dropped by the caller's failure check.
        values.append(decode(reference, depth + 1));
        if (!m_failure.isEmpty())
            break;
    }
    return values;
}

QVariant KeyedUnarchiver::fail(const QString &reason)
{
    // Only the first reason is kept; the invalid return value lets callers write return fail(...).
    if (m_failure.isEmpty())
        m_failure = reason;
    return {};
}

} // namespace foundation
