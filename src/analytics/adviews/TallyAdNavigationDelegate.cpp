#include "analytics/adviews/TallyAdNavigationDelegate.h"

#include "platform/ui/controllers/NavigationItem.h"

TallyAdNavigationDelegate::TallyAdNavigationDelegate(ui::NavigationController *navigationController)
    : m_navigationController(navigationController)
{
}

bool TallyAdNavigationDelegate::navigationBarShouldPopItem(ui::NavigationBar *, ui::NavigationItem *)
{
    if (!m_navItems.isEmpty())
        m_navItems.removeLast();
    if (m_navigationController)
        m_navigationController->popViewControllerAnimated(true);
    return true;
}

QList<ui::NavigationItem *> TallyAdNavigationDelegate::navItems() const
{
    QList<ui::NavigationItem *> items;
    for (const auto &item : m_navItems)
        if (item)
            items.append(item);
    return items;
}

void TallyAdNavigationDelegate::setNavItems(const QList<ui::NavigationItem *> &items)
{
    m_navItems.clear();
    for (ui::NavigationItem *item : items)
        m_navItems.append(item);
}
