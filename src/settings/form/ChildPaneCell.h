#pragma once

#include "settings/form/SettingsCell.h"

// A row that opens another pane: its title and a disclosure indicator.
class ChildPaneCell : public SettingsCell {
    Q_OBJECT
public:
    explicit ChildPaneCell(const QString &reuseIdentifier);
};
