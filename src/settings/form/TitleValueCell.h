#pragma once

#include "settings/form/SettingsCell.h"

// A row that only shows a value: the title and the value's text.
class TitleValueCell : public SettingsCell {
    Q_OBJECT
public:
    explicit TitleValueCell(const QString &reuseIdentifier);
    void setValue(const QVariant &value) override;
};
