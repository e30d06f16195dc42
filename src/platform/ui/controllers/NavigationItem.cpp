/*
 * Holds what a screen shows in the navigation bar and emits changed() after each setter. Ownership
 * is split: the title view always belongs to the item, and each bar button item belongs to it only
 * if it had no parent when set. Only owned items are deleted when replaced.
 */
#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/views/View.h"

namespace ui {

namespace {

// An item nobody owns becomes the navigation item's; it deletes only the items it owns.
void adopt(QObject *owner, BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(owner);
}

void release(QObject *owner, BarButtonItem *item)
{
    if (item && item->parent() == owner)
        delete item;
}

} // namespace

NavigationItem::~NavigationItem()
{
    // The title view is deleted whatever its parent.
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View *view)
{
    // Setting the view it already holds would otherwise delete that view.
    if (m_titleView == view)
        return;
    // The old title view is deleted outright when replaced.
    delete m_titleView.data();
    m_titleView = view;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    // Setting the item it already holds would otherwise release, and so delete, an owned item.
    if (m_left == item)
        return;
    // An item owned elsewhere is only dropped here, not deleted.
    release(this, m_left);
    m_left = item;
    adopt(this, item);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (m_right == item)
        return;
    release(this, m_right);
    m_right = item;
    adopt(this, item);
    emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    if (m_back == item)
        return;
    release(this, m_back);
    m_back = item;
    adopt(this, item);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace ui
