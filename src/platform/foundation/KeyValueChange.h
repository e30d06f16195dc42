#pragma once

#include <QFlags>
#include <QList>
#include <QVariant>

namespace foundation {

enum class KeyValueObservingOption {
    New = 0x1,     // the change carries the value after it
    Old = 0x2,     // the change carries the value before it
    Initial = 0x4, // one change is sent at once when the observer is added
    Prior = 0x8,   // a change marked isPrior is also sent before the value changes
};
Q_DECLARE_FLAGS(KeyValueObservingOptions, KeyValueObservingOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyValueObservingOptions)

// What an observer learns of one change of a key.
struct KeyValueChange {
    enum Kind {
        Setting = 1,
        Insertion = 2,
        Removal = 3,
        Replacement = 4,
    };

    Kind kind = Setting;
    // Invalid when the observer did not ask for it; the null value (QVariant holding nullptr)
    // when the key had no value. For insertions, removals and replacements: a QVariantList of
    // the elements at `indexes`.
    QVariant newValue;
    QVariant oldValue;
    QList<int> indexes; // ascending; empty for Setting
    bool isPrior = false;
};

} // namespace foundation
