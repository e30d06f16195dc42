#pragma once

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationBarDelegate.h"

#include <QList>
#include <QPointer>

namespace ui {
class NavigationItem;
}

// Keeps the items of the navigation bars that the canvases of one canvas window draw themselves
// (their navigation controller's own bar is hidden), the last one on top. Popping an item from a
// canvas's bar pops that canvas off the navigation controller. The canvas window owns it.
class TallyAdNavigationDelegate : public ui::NavigationControllerDelegate, public ui::NavigationBarDelegate {
public:
    explicit TallyAdNavigationDelegate(ui::NavigationController *navigationController);

    bool navigationBarShouldPopItem(ui::NavigationBar *bar, ui::NavigationItem *item) override;

    QList<ui::NavigationItem *> navItems() const;
    void setNavItems(const QList<ui::NavigationItem *> &items);
    ui::NavigationController *navigationController() const { return m_navigationController; }
    void setNavigationController(ui::NavigationController *controller) { m_navigationController = controller; }

private:
    QList<QPointer<ui::NavigationItem>> m_navItems;
    QPointer<ui::NavigationController> m_navigationController;
};
