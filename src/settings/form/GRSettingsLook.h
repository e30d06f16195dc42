#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>

namespace ui {
class View;
}

// What the settings rows share: their texts from the strings table and their colours. The colours
// are those of the light rows; on the dark theme's rows the blues are lifted and the titles take
// the theme's text colour, so that both stay readable.
namespace GRSettingsLook {

// The strings table's text for a key of a settings file: the key itself when the table has no
// entry, the empty string for no key.
QString text(const QString &key);
QString text(const QVariantMap &specifier, const QString &specifierKey);

// Whether the theme's rows are dark.
bool darkRows();
QColor rowBackground();
QColor titleColor();
QColor valueColor();
// The centred titles of the action rows.
QColor actionTitleColor();
// The e-mail of the current account among the account rows.
QColor currentAccountColor();

// The backdrop of the settings screens: the theme's settings picture repeated over the frame (it
// is a small pattern), following its parent's size.
ui::View *backdrop(const QRectF &frame = {});

} // namespace GRSettingsLook
