#pragma once

#include "settings/form/SettingsCell.h"

// A number row: the title and the value written with the specifier's "FormatString" ("%@" stands
// for the value; "%@" alone when absent).
class NumberCell : public SettingsCell {
    Q_OBJECT
public:
    explicit NumberCell(const QString &reuseIdentifier);
    void setValue(const QVariant &value) override;
};
