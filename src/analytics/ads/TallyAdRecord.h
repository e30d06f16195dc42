#pragma once

#include "platform/foundation/Coding.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace foundation {
class KeyedUnarchiver;
}

// A plain value record of the ad side. Each field is kept under its archive key (numbers,
// texts and data as values, parts as archivable records); a field never set reads as none, and
// the archive holds exactly the fields that are set. A record read back from an archive starts
// empty, so it has only what was archived.
class TallyAdRecord : public foundation::Coding {
public:
    // Makes a record as an archive reads it back: without the parts its plain init creates.
    enum Construction { Empty };

    QString archivedClassName() const override { return m_className; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;

protected:
    TallyAdRecord(QString className, QStringList keys);

    QVariant value(const QString &key) const { return m_values.value(key); }
    // An invalid value clears the field.
    void setValue(const QString &key, const QVariant &value);
    QString text(const QString &key) const;
    template <typename T>
    std::shared_ptr<T> part(const QString &key) const
    {
        return foundation::codingObject<T>(value(key));
    }
    template <typename T>
    void setPart(const QString &key, std::shared_ptr<T> part)
    {
        setValue(key, part ? foundation::codingValue(std::move(part)) : QVariant());
    }

    // Reads every key of the record that the archive holds.
    void decodeFromCoder(foundation::KeyedUnarchiver &coder);

    template <typename T>
    static foundation::CodingPtr decoded(foundation::KeyedUnarchiver &coder)
    {
        auto record = std::make_shared<T>(T::Empty);
        record->decodeFromCoder(coder);
        return record;
    }

private:
    QString m_className;
    QStringList m_keys;
    QMap<QString, QVariant> m_values;
};
