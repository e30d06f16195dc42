/*
 * Derives every settings colour from the theme's settings cell background at the time of the call.
 * darkRows judges that colour's lightness, and the colour functions pick the dark or the light
 * member of each pair from it, so rows follow a theme change the next time they ask.
 */
#include "settings/form/GRSettingsLook.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/theme/OWAdditionalColor.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/views/View.h"

namespace GRSettingsLook {

QString text(const QString &key)
{
    // An empty key gives an empty string without consulting the strings table.
    return key.isEmpty() ? QStringLiteral("") : foundation::localizedString(key);
}

QString text(const QVariantMap &specifier, const QString &specifierKey)
{
    return text(specifier.value(specifierKey).toString());
}

QColor rowBackground()
{
    return GRThemeManager::sharedInstance().settingCellBGColor();
}

bool darkRows()
{
    const QColor background = rowBackground();
    // An invalid background counts as light, and so does lightness 0.5 or above; a background of
    // lightness 0.2 gives dark rows.
    return background.isValid() && background.lightnessF() < 0.5;
}

QColor titleColor()
{
    const QColor themed = GRThemeManager::sharedInstance().settingTextColor();
    // Light rows ignore the theme's text colour and use black; dark rows fall back to black only
    // when the theme gives no valid colour.
    return darkRows() && themed.isValid() ? themed : QColor(Qt::black);
}

QColor valueColor()
{
    return darkRows() ? QColor(138, 172, 226) : QColor(49, 79, 133);
}

QColor actionTitleColor()
{
    return darkRows() ? QColor(150, 180, 230) : QColor::fromRgbF(0.263f, 0.337f, 0.518f, 1);
}

QColor currentAccountColor()
{
    return darkRows() ? valueColor() : OWAdditionalColor::blueTitleColor();
}

ui::View *backdrop(const QRectF &frame)
{
    auto *view = new ui::View(frame);
    // The picture is tiled as a brush, and flexible width and height keep it covering the parent
    // as the parent resizes.
    view->setBackgroundColor(GRThemeManager::sharedInstance().settingBGImage().patternBrush());
    view->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    return view;
}

} // namespace GRSettingsLook
