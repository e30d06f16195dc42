/*
 * Builds a themed button inside a bar item and reads it back out again. The button takes the size
 * of the theme's normal background picture. The highlighted and selected states share the click
 * picture, and the highlighted and disabled titles lose their shadow.
 */
#include "settings/GRSettingsBarButton.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"

ui::BarButtonItem *GRSettingsBarButton::item(const QString &title, QObject *receiver, std::function<void()> action)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image normal = theme.settingButtonNormalImage();
    auto *button = new ui::Button(QRectF(QPointF(), normal.size()));
    button->setTitle(title);
    button->setTitleColor(theme.setButtonTextColor());
    button->setTitleColor(theme.setButtonTextClickColor(), ui::ControlStateFlag::Highlighted);
    button->setTitleColor(theme.setButtonDisableTextColor(), ui::ControlStateFlag::Disabled);
    button->setTitleShadowColor(theme.setButtonTextShadowColor());
    button->setTitleShadowColor(Qt::transparent, ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(Qt::transparent, ui::ControlStateFlag::Disabled);
    button->setFont(ui::Font::boldSystemFont(12));
    button->setTitleShadowOffset(QSizeF(0, -1));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(theme.settingButtonClickImage(), ui::ControlStateFlag::Highlighted);
    button->setBackgroundImage(theme.settingButtonClickImage(), ui::ControlStateFlag::Selected);
    // The action is moved into the handler and runs on each release inside the button.
    button->addTarget(ui::ControlEvent::TouchUpInside, receiver, [action = std::move(action)](ui::Control *) { action(); });
    return new ui::BarButtonItem(button);
}

ui::Button *GRSettingsBarButton::button(const ui::BarButtonItem *item)
{
    // qobject_cast gives null when the custom view is not a Button, which is the case for items
    // made elsewhere; a null item also gives null.
    return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
}
