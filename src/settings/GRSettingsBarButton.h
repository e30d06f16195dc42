#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace ui {
class BarButtonItem;
class Button;
}

// The themed button of the settings sheet's navigation bar ("Done" on the root screen, "Save" on
// the account form): the theme's settings button pictures, its button text colours, bold 12 points.
class GRSettingsBarButton {
public:
    // A bar item holding the button; the action runs on a release inside.
    static ui::BarButtonItem *item(const QString &title, QObject *receiver, std::function<void()> action);
    // The button of an item made here.
    static ui::Button *button(const ui::BarButtonItem *item);
};
