#pragma once

#include "settings/form/SettingsCell.h"

// A row whose value is one of the specifier's "Values", shown by the title at the same place in
// "Titles". A value that is not among them is repaired: the number with its integer value when that
// is among them, else the "DefaultValue"; the repair is recorded as a pending change. A value that
// cannot be placed shows "Config Error".
class MultiValueCell : public SettingsCell {
    Q_OBJECT
public:
    explicit MultiValueCell(const QString &reuseIdentifier);

    void setValue(const QVariant &value) override;

    // The place of a value among the specifier's "Values": numbers compare by value, anything else
    // exactly; -1 when absent.
    static int indexOfValue(const QVariantList &values, const QVariant &value);
    // The value a specifier's row shows for a stored value: the value itself, its integer number or
    // the default, whichever "Values" holds first; invalid when none.
    static QVariant placedValue(const QVariantMap &specifier, const QVariant &value);
};
