/*
 * Binds a switch to the row's value both ways: setValue moves the switch, and flipping the switch
 * stores its new state.
 */
#include "settings/form/ToggleSwitchCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/controls/Switch.h"

ToggleSwitchCell::ToggleSwitchCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_switch = new ui::Switch;
    // Calls the base setValue, not this class's override, so the switch is not set again to the
    // state it has just taken.
    m_switch->addTarget(ui::ControlEvent::ValueChanged, this,
                        [this](ui::Control *) { SettingsCell::setValue(m_switch->isOn()); });
    setValueView(m_switch);
}

void ToggleSwitchCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    m_switch->setOn(foundation::boolValue(value));
}
