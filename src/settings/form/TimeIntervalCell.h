#pragma once

#include "settings/form/KMTimeIntervalFormatter.h"
#include "settings/form/SettingsCell.h"

// A span of time: the title and the value's whole seconds in words ("2 mins 5 secs").
class TimeIntervalCell : public SettingsCell {
    Q_OBJECT
public:
    explicit TimeIntervalCell(const QString &reuseIdentifier);
    void setValue(const QVariant &value) override;

private:
    KMTimeIntervalFormatter m_formatter;
};
