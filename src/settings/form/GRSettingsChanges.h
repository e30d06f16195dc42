#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The edits of one settings screen that are not saved yet: settings key to new value. Every row
// of the screen records into the same one; nothing reaches the settings store before the screen
// saves.
class GRSettingsChanges {
public:
    // A value recorded without a key has nowhere to go and is dropped.
    void record(const QString &key, const QVariant &value);
    bool contains(const QString &key) const { return m_values.contains(key); }
    QVariant value(const QString &key) const { return m_values.value(key); }
    bool isEmpty() const { return m_values.isEmpty(); }
    QVariantMap values() const { return m_values; }
    void clear() { m_values.clear(); }

private:
    QVariantMap m_values;
};

using GRSettingsChangesRef = std::shared_ptr<GRSettingsChanges>;
