#pragma once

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
#include <functional>

namespace foundation {

// Reads a keyed archive back into values. Objects of other classes are made only by the
// factories the caller names for their class names, so an archive cannot make anything else;
// an archive naming another class, a broken reference or a cycle gives an error.
class KeyedUnarchiver {
public:
    // Makes an object from its keys; nullptr discards it (it reads back as no object).
    using Factory = std::function<CodingPtr(KeyedUnarchiver &coder)>;
    using ClassTable = QHash<QString, Factory>;

    static QVariant unarchiveObjectWithData(const QByteArray &data, const ClassTable &classes = {},
                                            Error *error = nullptr);
    static QVariant unarchiveObjectWithFile(const QString &path, const ClassTable &classes = {},
                                            Error *error = nullptr);

    // Used by factories, about the object being read.
    bool containsValueForKey(const QString &key) const;
    // An invalid QVariant for a missing key or "no object".
    QVariant decodeObject(const QString &key);
    template <typename T>
    std::shared_ptr<T> decodeObjectOfClass(const QString &key)
    {
        return codingObject<T>(decodeObject(key));
    }
    // 0, 0.0 or false for a missing key or a value that is not a number.
    bool decodeBool(const QString &key) const;
    qint32 decodeInt32(const QString &key) const;
    qint64 decodeInt64(const QString &key) const;
    double decodeDouble(const QString &key) const;
    float decodeFloat(const QString &key) const;

private:
    KeyedUnarchiver(QVariantList objects, const ClassTable &classes);

    QVariant decode(const QVariant &reference, int depth);
    QVariant decodeEntry(const QVariantMap &entry, quint64 index, int depth);
    QVariant decodeCoding(const QVariantMap &entry, const QString &className, int depth);
    QVariantList decodeReferences(const QVariant &list, int depth);
    QVariant numberForKey(const QString &key) const;
    QVariant fail(const QString &reason);

    const QVariantList m_objects;
    const ClassTable &m_classes;
    QHash<quint64, QVariant> m_decoded;
    QSet<quint64> m_inProgress;
    QList<QVariantMap> m_keyed; // the objects being read, innermost last
    int m_depth = 0;
    QString m_failure;
};

} // namespace foundation
