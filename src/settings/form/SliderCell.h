#pragma once

#include "settings/form/SettingsCell.h"
#include "platform/ui/controls/Slider.h"

// A slider row between the specifier's "MinimumValue" and "MaximumValue" (with the bundle pictures
// "MinimumValueImage" and "MaximumValueImage" at the ends); the slider's position is the row's
// value. A "FixedSize" gives the slider that width at the right of the row. An "onValueChanged"
// names a method that the table's screen is asked to run with the slider after every change.
class SliderCell : public SettingsCell {
    Q_OBJECT
public:
    explicit SliderCell(const QString &reuseIdentifier);

    ui::Slider *slider() const { return m_slider; }

    void setConfiguration(const QVariantMap &configuration) override;
    void setValue(const QVariant &value) override;

protected:
    void layoutSubviews() override;

private:
    void valueChanged();
    void tellScreen();

    QPointer<ui::Slider> m_slider;
};
