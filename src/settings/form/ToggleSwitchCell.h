#pragma once

#include "settings/form/SettingsCell.h"
#include "platform/ui/controls/Switch.h"

// An on/off row: the title and a switch whose state, as a Boolean, is the row's value.
class ToggleSwitchCell : public SettingsCell {
    Q_OBJECT
public:
    explicit ToggleSwitchCell(const QString &reuseIdentifier);

    ui::Switch *toggle() const { return m_switch; }
    void setValue(const QVariant &value) override;

private:
    QPointer<ui::Switch> m_switch;
};
