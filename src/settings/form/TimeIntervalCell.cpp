/*
 * Shows a whole number of seconds as words beside the title, with a disclosure arrow; the base
 * class keeps the raw value and the formatter only turns it into the text of the value label.
 */
#include "settings/form/TimeIntervalCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/views/Label.h"

TimeIntervalCell::TimeIntervalCell(const QString &reuseIdentifier)
    : SettingsCell(reuseIdentifier, Parts::TitleAndValueLabel)
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    m_formatter.setStyle(KMTimeIntervalFormatter::Words);
}

void TimeIntervalCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    valuelabel()->setText(m_formatter.stringForTimeInterval(double(foundation::integerValue(value))));
}
