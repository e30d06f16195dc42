#pragma once

#include <QString>
#include <QVariantMap>

namespace foundation {

// A table of user-visible texts by key, read from a property list dictionary.
class StringsTable {
public:
    // The bundle's default table, Localizable.strings, read once on first use.
    static const StringsTable &mainTable();

    // An unreadable or missing file gives an empty table (logged when unreadable).
    explicit StringsTable(const QString &path);

    // The table's text for the key; else the default text; else the key itself.
    QString lookup(const QString &key, const QString &defaultValue = {}) const;

private:
    QVariantMap m_strings;
};

// The main table's text for the key, falling back to the default text, then to the key.
QString localizedString(const QString &key, const QString &defaultValue = {});

} // namespace foundation
