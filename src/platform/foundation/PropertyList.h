#pragma once

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace foundation {

// Property lists (XML and binary) as values:
//   dictionary <-> QVariantMap, array <-> QVariantList, string <-> QString,
//   integer <-> qint64, real <-> double, boolean <-> bool, data <-> QByteArray,
//   date <-> QDateTime (UTC), keyed-archive reference <-> Uid.
// On writing, other integer types, float and QStringList are accepted as well; the null
// marker and any other type are refused with an error.
class PropertyList {
public:
    enum class Format { Xml, Binary };

    static inline const QString ErrorDomain = QStringLiteral("PropertyList");
    enum ErrorCode { ReadCorrupt = 3840, WriteInvalid = 3851 };

    // Reads either format. Malformed or truncated input gives an invalid QVariant and an error.
    static QVariant read(const QByteArray &bytes, Error *error = nullptr);
    static QVariant readFile(const QString &path, Error *error = nullptr);

    // Gives an empty array and an error when the value holds something a property list cannot.
    static QByteArray write(const QVariant &value, Format format, Error *error = nullptr);
    // Atomic replacement of the file (see AtomicFile).
    static bool writeFile(const QVariant &value, const QString &path, Format format,
                          FileProtection protection = FileProtection::Default,
                          Error *error = nullptr);

    // Whether write() would accept the value.
    static bool isValid(const QVariant &value);
};

} // namespace foundation
