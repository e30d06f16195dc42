/*
 * A title-only settings row showing a disclosure indicator.
 */
#include "settings/form/ChildPaneCell.h"

ChildPaneCell::ChildPaneCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}
