#include "mainscreen/split/GRSplitToolbarControls.h"

#include "appearance/theme/GRThemeManager.h"

// Builds the toolbar's buttons and switch on first use and lays them out with add at the top, the
// switch below it, refresh and cancel-refresh at the bottom, and settings above those two. Each
// button's press calls its Actions function through m_receiver. Because the slots are QPointers, a
// destroyed control reads as null and the next place makes it again.
GRSplitToolbarControls::GRSplitToolbarControls(QObject *receiver, Actions actions, GRSwitchViewDelegate *switchDelegate)
    : m_receiver(receiver), m_actions(std::move(actions)), m_switchDelegate(switchDelegate)
{
}

void GRSplitToolbarControls::placeButton(QPointer<ui::Button> &slot, const std::function<void()> &action,
                                         ui::View *toolbar, const QRectF &frame)
{
    // The target is attached only when the button is made, so a button is wired once however often
    // place runs.
    if (!slot) {
        slot = new ui::Button;
        slot->setShowsTouchWhenHighlighted(true);
        slot->addTarget(ui::ControlEvent::TouchUpInside, m_receiver, [action](ui::Control *) { action(); });
    }
    // The button is added only when it is not already on this toolbar.
    if (slot->superview() != toolbar)
        toolbar->addSubview(slot);
    slot->setFrame(frame);
}

void GRSplitToolbarControls::place(ui::View *toolbar, qreal height, qreal margin)
{
    placeButton(m_addButton, m_actions.add, toolbar, QRectF(0, 0, 44, 44));

    // The switch keeps the place it was given when it was made.
    if (!m_switch) {
        // The switch starts 34 points under the add button's bottom, so y = 44 + 34 = 78.
        m_switch = new GRSwitchView(QRectF(0, m_addButton->frame().bottom() + 34, 44, 151));
        m_switch->setDelegate(m_switchDelegate);
    }
    if (m_switch->superview() != toolbar)
        toolbar->addSubview(m_switch);

    // The refresh row's y is height - 50; a height of 748 gives 698, and the settings button then
    // sits at 698 - margin - 20.
    const QRectF refresh(0, height + 7 - 44 - 13, 44, 44);
    placeButton(m_refreshButton, m_actions.refresh, toolbar, refresh);
    placeButton(m_cancelRefreshButton, m_actions.cancelRefresh, toolbar, refresh);
    placeButton(m_settingButton, m_actions.settings, toolbar, QRectF(0, refresh.top() - margin - 20, 44, 44));
    showTheme();
}

void GRSplitToolbarControls::showTheme()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const std::pair<ui::Button *, ui::Image> pictures[] = {
        {m_addButton, theme.gToolbarAddButtonImage()},
        {m_refreshButton, theme.gToolbarRefreshButtonImage()},
        {m_cancelRefreshButton, theme.gToolbarCancelRefreshButtonImage()},
        {m_settingButton, theme.gToolbarSettingButtonImage()}};
    for (const auto &[button, picture] : pictures)
        if (button)
            button->setImage(picture);
}

void GRSplitToolbarControls::showRefreshing(bool downloading)
{
    // Both buttons must exist. They share one frame, and after this call only one of them is
    // visible.
    if (!m_refreshButton || !m_cancelRefreshButton)
        return;
    m_refreshButton->setViewHidden(downloading);
    m_cancelRefreshButton->setViewHidden(!downloading);
}

void GRSplitToolbarControls::setSwitchEnabled(bool enabled)
{
    if (m_switch)
        m_switch->setSwitchEnabled(enabled);
}

void GRSplitToolbarControls::setSwitchOn(bool on)
{
    if (m_switch)
        m_switch->setOn(on, false);
}
