#pragma once

// Archives as an earlier process, or a damaged disk, may have left them: an object of any
// archived class written key by key. Values of type int, qint64, double, float and bool are
// written inline, as the SDK writes its scalar fields; anything else is written as an object.
#include "platform/foundation/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>

namespace analyticstest {

class ArchivedObject : public foundation::Coding {
public:
    using Fields = QList<QPair<QString, QVariant>>;

    ArchivedObject(QString className, Fields fields) : m_className(std::move(className)), m_fields(std::move(fields)) {}

    static QVariant make(const QString &className, const Fields &fields)
    {
        return foundation::codingValue(std::make_shared<ArchivedObject>(className, fields));
    }

    QString archivedClassName() const override { return m_className; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;

private:
    QString m_className;
    Fields m_fields;
};

// The keyed archive of a value.
QByteArray archived(const QVariant &root);

// The fields of a plain session that ran from `start` for `length` milliseconds; more fields
// can be appended.
ArchivedObject::Fields sessionFields(const QDateTime &start, qint64 length);
// The session record such a session stands for, built by the SDK from its archive.
QByteArray recordOfArchivedSession(const ArchivedObject::Fields &fields);

} // namespace analyticstest
