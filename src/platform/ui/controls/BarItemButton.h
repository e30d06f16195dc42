#pragma once

#include "platform/ui/controls/Button.h"

#include <QPointer>

namespace ui {

class BarButtonItem;

// The button a bar shows for a titled or pictured item: it follows the item's title, style and
// enabled state, and triggers the item when tapped.
class BarItemButton : public Button
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 30;

    explicit BarItemButton(BarButtonItem *item);

    BarButtonItem *item() const { return m_item; }

    // The item's own view when it has one, else a new button the caller owns.
    static View *viewForItem(BarButtonItem *item);

private:
    void follow();

    QPointer<BarButtonItem> m_item;
};

} // namespace ui
