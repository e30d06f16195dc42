#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/views/View.h"

namespace ui {

NavigationItem::~NavigationItem()
{
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View *view)
{
    if (m_titleView == view)
        return;
    delete m_titleView.data();
    m_titleView = view;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (m_left == item)
        return;
    delete m_left.data();
    m_left = item;
    if (item)
        item->setParent(this);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (m_right == item)
        return;
    delete m_right.data();
    m_right = item;
    if (item)
        item->setParent(this);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace ui
