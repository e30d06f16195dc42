#pragma once

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Uid.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace foundation {

// Writes a tree of values and self-archiving objects (Coding) as a keyed archive in a binary
// property list. Values: strings, numbers, booleans, data, dates, URLs, arrays, dictionaries
// and the null marker. An object reached twice is stored once; a cycle is refused.
class KeyedArchiver {
public:
    static QByteArray archivedDataWithRootObject(const QVariant &root, Error *error = nullptr);
    // Atomic write of the archive to a file.
    static bool archiveRootObject(const QVariant &root, const QString &path,
                                  FileProtection protection = FileProtection::Default,
                                  Error *error = nullptr);

    // Used by Coding::encodeWithCoder. An invalid value is stored as "no object".
    void encodeObject(const QVariant &value, const QString &key);
    template <typename T>
    void encodeObject(const std::shared_ptr<T> &object, const QString &key)
    {
        encodeObject(object ? codingValue(object) : QVariant(), key);
    }
    void encodeBool(bool value, const QString &key);
    void encodeInt32(qint32 value, const QString &key);
    void encodeInt64(qint64 value, const QString &key);
    void encodeDouble(double value, const QString &key);
    void encodeFloat(float value, const QString &key);

private:
    KeyedArchiver() = default;

    Uid encode(const QVariant &value, int depth);
    Uid encodeCoding(const CodingPtr &object, int depth);
    Uid classReference(const QString &className);
    Uid append(const QVariant &entry);
    void fail(const QString &reason);

    QVariantList m_objects;
    QHash<QString, Uid> m_strings;
    QHash<QString, Uid> m_classes;
    QHash<const Coding *, Uid> m_codings;
    QSet<const Coding *> m_inProgress;
    QList<QVariantMap> m_keyed; // the objects whose keys are being written, innermost last
    int m_depth = 0;
    QString m_failure;
};

} // namespace foundation
