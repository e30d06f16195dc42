/*
 * Displays a value read-only: the base class stores it, the value label shows its text form, and
 * the row is not highlighted when touched.
 */
#include "settings/form/TitleValueCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/views/Label.h"

TitleValueCell::TitleValueCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleAndValueLabel)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void TitleValueCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    valuelabel()->setText(foundation::stringValue(value));
}
