#include "settings/form/SliderCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/drawing/Image.h"

SliderCell::SliderCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    m_slider = new ui::Slider;
    m_slider->addTarget(ui::ControlEvent::ValueChanged, this, [this](ui::Control *) { valueChanged(); });
    setValueView(m_slider);
}

void SliderCell::setConfiguration(const QVariantMap &configuration)
{
    SettingsCell::setConfiguration(configuration);
    m_slider->setMinimumValue(float(foundation::doubleValue(configuration.value(QStringLiteral("MinimumValue")))));
    m_slider->setMaximumValue(float(foundation::doubleValue(configuration.value(QStringLiteral("MaximumValue")))));
    m_slider->setMinimumValueImage(ui::Image::named(specifierString(QStringLiteral("MinimumValueImage"))));
    m_slider->setMaximumValueImage(ui::Image::named(specifierString(QStringLiteral("MaximumValueImage"))));
    m_slider->setValue(float(foundation::doubleValue(value())));
    m_slider->setContinuous(foundation::boolValue(configuration.value(QStringLiteral("Continuous"))));
}

void SliderCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    m_slider->setValue(float(foundation::doubleValue(value)));
}

void SliderCell::layoutSubviews()
{
    SettingsCell::layoutSubviews();
    const qreal fixed = qreal(foundation::integerValue(configuration().value(QStringLiteral("FixedSize"))));
    if (fixed == 0)
        return;
    const QSizeF content = contentView()->bounds().size();
    const auto [top, height] = verticalPlacement(valueframe(), content.height());
    m_slider->setFrame(QRectF(content.width() - fixed - 10, top, fixed, height));
}

void SliderCell::valueChanged()
{
    SettingsCell::setValue(double(m_slider->value()));
}
