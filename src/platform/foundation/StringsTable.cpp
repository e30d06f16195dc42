/*
 * Loads a key-to-text table from a property list dictionary and answers lookups from memory. A
 * process-wide table, read from the main bundle's Localizable.strings, backs localizedString.
 */
#include "platform/foundation/StringsTable.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>

namespace foundation {

const StringsTable &StringsTable::mainTable()
{
    // A function-local static: the file is read on the first call only, and C++ makes that first
    // construction thread-safe.
    static const StringsTable table(
        Bundle::mainBundle().pathForResource(QStringLiteral("Localizable"), QStringLiteral("strings")));
    return table;
}

StringsTable::StringsTable(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    Error error;
    const QVariant contents = PropertyList::readFile(path, &error);
    // A failed read also yields a non-map variant, so every failure leaves m_strings empty and all
    // lookups fall back.
    if (contents.typeId() != QMetaType::QVariantMap) {
        log(QStringLiteral("Strings table %1 is unreadable: %2")
                .arg(path, error ? error.description() : QStringLiteral("not a dictionary")));
        return;
    }
    m_strings = contents.toMap();
}

QString StringsTable::lookup(const QString &key, const QString &defaultValue) const
{
    const QVariant text = m_strings.value(key);
    // Only string entries count; a number or array under the key reads as missing.
    if (text.typeId() == QMetaType::QString)
        return text.toString();
    return defaultValue.isEmpty() ? key : defaultValue;
}

QString localizedString(const QString &key, const QString &defaultValue)
{
    return StringsTable::mainTable().lookup(key, defaultValue);
}

} // namespace foundation
