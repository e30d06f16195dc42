/*
 * Lays bar button items out in one row and paints the bar's gradient. setItems clears the old
 * slots and gives each item a slot, with a view from BarItemButton unless the item is a space.
 * layoutSubviews sums the fixed widths and counts the flexible spaces. It then places views left
 * to right, with the flexible spaces sharing what is left.
 */
#include "platform/ui/views/Toolbar.h"

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/BarItemButton.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

Toolbar::Toolbar(const QRectF &frame) : View(frame)
{
    setAutoresizingMask(AutoresizingFlag::FlexibleWidth);
}

QList<BarButtonItem *> Toolbar::items() const
{
    QList<BarButtonItem *> items;
    for (const Slot &slot : m_slots)
        if (slot.item)
            items.append(slot.item);
    return items;
}

void Toolbar::clear()
{
    for (const Slot &slot : std::as_const(m_slots)) {
        if (!slot.view)
            continue;
        // Views the bar built are deleted. An item's custom view is only detached, and only if it
        // is still here.
        if (slot.ownView)
            delete slot.view.data();
        else if (slot.view->superview() == this)
            slot.view->removeFromSuperview();
    }
    m_slots.clear();
}

void Toolbar::setItems(const QList<BarButtonItem *> &items)
{
    clear();
    for (BarButtonItem *item : items) {
        Slot slot{item, nullptr, false};
        const BarButtonSystemItem kind = item->systemItem();
        if (kind != BarButtonSystemItem::FlexibleSpace && kind != BarButtonSystemItem::FixedSpace) {
            slot.view = BarItemButton::viewForItem(item);
            slot.ownView = slot.view != item->customView();
            addSubview(slot.view);
        }
        m_slots.append(slot);
    }
    layoutSubviews();
}

View *Toolbar::viewForItem(BarButtonItem *item) const
{
    for (const Slot &slot : m_slots)
        if (slot.item == item)
            return slot.view;
    return nullptr;
}

void Toolbar::setBarStyle(int style)
{
    m_barStyle = style;
    update();
}

void Toolbar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
}

void Toolbar::layoutSubviews()
{
    const QRectF b = bounds();
    qreal fixed = 0;
    int flexible = 0;
    int shown = 0;
    for (const Slot &slot : std::as_const(m_slots)) {
        // Slots whose item was deleted take neither width nor spacing.
        if (!slot.item)
            continue;
        ++shown;
        if (slot.item->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else if (slot.view)
            fixed += slot.view->frame().width();
        else
            fixed += slot.item->width();
    }
    // Example: a 320-wide bar holds a 60-wide button, a flexible space and an 80-wide button. That
    // gives fixed 140, shown 3 and spare 320 - 12 - 140 - 20 = 148, all of it for the one flexible
    // space. A negative spare gives it zero.
    const qreal spare = b.width() - 2 * kMargin - fixed - std::max(0, shown - 1) * kSpacing;
    const qreal flexibleWidth = flexible > 0 ? std::max<qreal>(0, spare / flexible) : 0;
    qreal x = kMargin;
    for (const Slot &slot : std::as_const(m_slots)) {
        if (!slot.item)
            continue;
        if (slot.view) {
            const QSizeF size = slot.view->frame().size();
            // Views keep their size and are centred vertically.
            slot.view->setFrame(QRectF(QPointF(x, (b.height() - size.height()) / 2), size));
            x += size.width();
        } else {
            x += slot.item->systemItem() == BarButtonSystemItem::FlexibleSpace ? flexibleWidth : slot.item->width();
        }
        x += kSpacing;
    }
}

void Toolbar::drawRect(QPainter &painter, const QRectF &rect)
{
    // Any non-zero style draws black and ignores the tint. The top of the gradient is the base
    // colour lightened by factor 140.
    const QColor base = m_barStyle != 0 ? QColor(Qt::black) : m_tintColor.isValid() ? m_tintColor : QColor(109, 132, 162);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, base.lighter(140));
    gradient.setColorAt(1, base);
    painter.fillRect(rect, gradient);
}

} // namespace ui
