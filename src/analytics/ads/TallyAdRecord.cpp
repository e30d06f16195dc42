/*
 * Keeps a record's fields in a key-to-value map and moves them to and from keyed archives.
 * Encoding writes each set field under its key. Decoding reads each declared key back through
 * setValue, so an invalid decoded value leaves that field unset.
 */
#include "analytics/ads/TallyAdRecord.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

TallyAdRecord::TallyAdRecord(QString className, QStringList keys)
    : m_className(std::move(className)), m_keys(std::move(keys))
{
}

void TallyAdRecord::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        coder.encodeObject(it.value(), it.key());
}

void TallyAdRecord::setValue(const QString &key, const QVariant &value)
{
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

QString TallyAdRecord::text(const QString &key) const
{
    const QVariant stored = value(key);
    // Any stored value that is not of string type, such as a number, reads as a null text.
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

void TallyAdRecord::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    for (const QString &key : std::as_const(m_keys))
        setValue(key, coder.decodeObject(key));
}
