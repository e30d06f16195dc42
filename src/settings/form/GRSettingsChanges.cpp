/*
 * Stores pending edits by key; recording a key again replaces its value.
 */
#include "settings/form/GRSettingsChanges.h"

void GRSettingsChanges::record(const QString &key, const QVariant &value)
{
    if (!key.isEmpty())
        m_values.insert(key, value);
}
