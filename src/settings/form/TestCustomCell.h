#pragma once

#include "settings/form/SettingsCell.h"

// A sample of a row a settings file may name as its own cell ("CustomCell" "TestCustomCell"): one
// centred small label showing the value, which it never records as a change.
class TestCustomCell : public SettingsCell {
    Q_OBJECT
public:
    explicit TestCustomCell(const QString &reuseIdentifier);

    ui::Label *label() const { return m_label; }
    void setValue(const QVariant &value) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::Label> m_label;
};
