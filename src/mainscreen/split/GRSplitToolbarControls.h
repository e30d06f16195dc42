#pragma once

#include "appearance/views/GRSwitchView.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>
#include <functional>

class GRSwitchViewDelegate;
class QObject;

// The toolbar's add, refresh, cancel-refresh and settings buttons and its show-new switch: made on
// first use, then placed on the toolbar at each update. Refresh and cancel-refresh share one place
// and show one at a time.
class GRSplitToolbarControls
{
public:
    struct Actions
    {
        std::function<void()> add, refresh, cancelRefresh, settings;
    };

    GRSplitToolbarControls(QObject *receiver, Actions actions, GRSwitchViewDelegate *switchDelegate);

    // Places the controls on a toolbar standing in a view `height` high, with `margin` between the
    // settings and refresh buttons.
    void place(ui::View *toolbar, qreal height, qreal margin);
    // Gives the buttons the pictures of the theme in use.
    void showTheme();
    // No-ops until the controls exist.
    void showRefreshing(bool downloading);
    void setSwitchEnabled(bool enabled);
    void setSwitchOn(bool on);

    ui::Button *addButton() const { return m_addButton; }
    ui::Button *refreshButton() const { return m_refreshButton; }
    ui::Button *cancelRefreshButton() const { return m_cancelRefreshButton; }
    ui::Button *settingButton() const { return m_settingButton; }
    GRSwitchView *showNewSwitch() const { return m_switch; }

private:
    void placeButton(QPointer<ui::Button> &slot, const std::function<void()> &action, ui::View *toolbar,
                     const QRectF &frame);

    QObject *m_receiver;
    Actions m_actions;
    GRSwitchViewDelegate *m_switchDelegate;
    QPointer<ui::Button> m_addButton;
    QPointer<GRSwitchView> m_switch;
    QPointer<ui::Button> m_refreshButton;
    QPointer<ui::Button> m_cancelRefreshButton;
    QPointer<ui::Button> m_settingButton;
};
