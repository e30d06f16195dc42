/*
 * Drives a slider row whose range, end pictures and continuity come from the specifier. The
 * slider's position mirrors the row's value. Each user change stores the new position as the
 * value, then asks the screen that owns the table to run the method named by "onValueChanged". The
 * screen is found by walking up the view tree to the table and then through its data source.
 */
#include "settings/form/SliderCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/drawing/Image.h"
#include "settings/GRiPadSettingsMetadataSource.h"

#include <QMetaMethod>

SliderCell::SliderCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    m_slider = new ui::Slider;
    // Only ValueChanged events reach valueChanged, which stores the value and notifies the screen.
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
    // The row's value is applied after the new range; when the configuration comes before the
    // first setValue, value() is still invalid here.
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
    // A missing or zero "FixedSize" keeps the base layout's value frame.
    const qreal fixed = qreal(foundation::integerValue(configuration().value(QStringLiteral("FixedSize"))));
    if (fixed == 0)
        return;
    const QSizeF content = contentView()->bounds().size();
    const auto [top, height] = verticalPlacement(valueframe(), content.height());
    // The slider ends 10 points from the right edge: "FixedSize" 150 in a row 320 wide starts at x
    // 160. Its vertical placement follows the base rule.
    m_slider->setFrame(QRectF(content.width() - fixed - 10, top, fixed, height));
}

void SliderCell::valueChanged()
{
    // Calls the base setValue rather than the override, so the slider is not set back to its own
    // value. The change is recorded only when the row already had a value.
    SettingsCell::setValue(double(m_slider->value()));
    tellScreen();
}

void SliderCell::tellScreen()
{
    // The settings file names the method the way selectors are written: "sliderChanged:".
    QString name = specifierString(QStringLiteral("onValueChanged"));
    // The colon is dropped, so "sliderChanged:" is looked up as sliderChanged(ui::Slider*).
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (name.isEmpty())
        return;
    ui::View *view = superview();
    // With no table above the row, a data source of another type, or no view controller, nothing
    // is called.
    while (view && !qobject_cast<ui::TableView *>(view))
        view = view->superview();
    auto *table = static_cast<ui::TableView *>(view);
    auto *source = table ? dynamic_cast<GRiPadSettingsMetadataSource *>(table->dataSource()) : nullptr;
    ui::ViewController *screen = source ? source->viewcontroller() : nullptr;
    if (!screen)
        return;
    // Only a method known to the screen's meta-object that takes exactly one ui::Slider pointer is
    // found; an absent method is skipped.
    const QByteArray signature = QMetaObject::normalizedSignature(qPrintable(name + QStringLiteral("(ui::Slider*)")));
    const int index = screen->metaObject()->indexOfMethod(signature.constData());
    if (index >= 0)
        screen->metaObject()->method(index).invoke(screen, Q_ARG(ui::Slider *, m_slider.data()));
}
