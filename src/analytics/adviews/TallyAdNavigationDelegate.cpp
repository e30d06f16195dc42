/*
 * Connects the canvases' own navigation bars to the navigation controller: popping an item from a
 * bar drops the last stored item and pops the top canvas.
 */
#include "analytics/adviews/TallyAdNavigationDelegate.h"

#include "platform/foundation/LivePointers.h"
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
    // Returning true lets the bar remove the item itself.
    return true;
}

QList<ui::NavigationItem *> TallyAdNavigationDelegate::navItems() const
{
    return foundation::livePointers(m_navItems);
}

void TallyAdNavigationDelegate::setNavItems(const QList<ui::NavigationItem *> &items)
{
    // Stored as guarded pointers, so items deleted elsewhere become null instead of dangling.
    m_navItems = foundation::guardedPointers(items);
}
