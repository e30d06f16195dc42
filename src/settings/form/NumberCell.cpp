/*
 * Shows a number row's value through the specifier's "FormatString", putting the value's text in
 * place of every "%@". A format with no "%@" is shown as written, without the value.
 */
#include "settings/form/NumberCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/views/Label.h"

NumberCell::NumberCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleAndValueLabel)
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void NumberCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    QString format = specifierString(QStringLiteral("FormatString"));
    if (format.isEmpty())
        format = QStringLiteral("%@");
    valuelabel()->setText(format.replace(QLatin1String("%@"), foundation::stringValue(value)));
}
