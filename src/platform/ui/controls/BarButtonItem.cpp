/*
 * Keeps a bar item's title, style, enabled state, custom view and action. Its setters emit changed
 * only when the title, enabled state or style really alters, so a bar showing the item can follow
 * it. trigger runs the action only while the item is enabled.
 */
#include "platform/ui/controls/BarButtonItem.h"

#include "platform/ui/views/View.h"

#include <utility>

namespace ui {

BarButtonItem::BarButtonItem(const QString &title, Action action) : m_title(title), m_action(std::move(action)) {}

BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Action action)
    : m_systemItem(systemItem), m_action(std::move(action))
{
    // A system item gets its title here, and Done also gets the emphasised style. None and both
    // spacers keep an empty title.
    switch (systemItem) {
    case BarButtonSystemItem::Done:
        m_title = QStringLiteral("Done");
        m_style = BarButtonItemStyle::Done;
        break;
    case BarButtonSystemItem::Cancel: m_title = QStringLiteral("Cancel"); break;
    case BarButtonSystemItem::Edit: m_title = QStringLiteral("Edit"); break;
    case BarButtonSystemItem::Save: m_title = QStringLiteral("Save"); break;
    case BarButtonSystemItem::Add: m_title = QStringLiteral("+"); break;
    default: break;
    }
}

BarButtonItem::BarButtonItem(View *customView) : m_customView(customView) {}

BarButtonItem::~BarButtonItem()
{
    // The item owns its custom view. QPointer reads null once the view has been deleted elsewhere,
    // and deleting null does nothing.
    delete m_customView.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    // std::exchange hands back the old title, so setting the same title twice emits changed only
    // the first time.
    if (std::exchange(m_title, title) != title)
        emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (std::exchange(m_enabled, enabled) != enabled)
        emit changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style)
{
    if (std::exchange(m_style, style) != style)
        emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action(this);
}

} // namespace ui
