#pragma once

#include <QString>

namespace foundation {

// Names shared by the keyed archiver and unarchiver: the archive is a property list
// {"$archiver", "$version", "$top": {"root": Uid}, "$objects": [...]} whose object table
// starts with "$null" and refers to its entries by Uid.
namespace KeyedArchive {
inline const QString ErrorDomain = QStringLiteral("KeyedArchive");
enum ErrorCode { ReadCorrupt = 4864, WriteInvalid = 4866 };

inline const QString ArchiverName = QStringLiteral("NSKeyedArchiver");
constexpr qint64 Version = 100000;
inline const QString ArchiverKey = QStringLiteral("$archiver");
inline const QString VersionKey = QStringLiteral("$version");
inline const QString TopKey = QStringLiteral("$top");
inline const QString ObjectsKey = QStringLiteral("$objects");
inline const QString RootKey = QStringLiteral("root");
inline const QString NullObject = QStringLiteral("$null");
inline const QString ClassKey = QStringLiteral("$class");
inline const QString ClassNameKey = QStringLiteral("$classname");
inline const QString ClassesKey = QStringLiteral("$classes");

// Keys of the built-in classes.
inline const QString DictionaryClass = QStringLiteral("NSDictionary");
inline const QString ArrayClass = QStringLiteral("NSArray");
inline const QString DateClass = QStringLiteral("NSDate");
inline const QString NullClass = QStringLiteral("NSNull");
inline const QString UrlClass = QStringLiteral("NSURL");
inline const QString KeysKey = QStringLiteral("NS.keys");
inline const QString ObjectsListKey = QStringLiteral("NS.objects");
inline const QString TimeKey = QStringLiteral("NS.time");
inline const QString UrlBaseKey = QStringLiteral("NS.base");
inline const QString UrlRelativeKey = QStringLiteral("NS.relative");

// Seconds between 1970-01-01 and the archive's reference date, 2001-01-01 (UTC).
constexpr qint64 ReferenceDateSeconds = 978307200;

// An object's own keys that begin with "$" get one more "$", so they never meet "$class".
inline QString escapedKey(const QString &key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}
} // namespace KeyedArchive

} // namespace foundation
