/*
 * Builds the button a bar shows for an item and keeps it in step with that item. The constructor
 * wires a tap to the item's trigger and the item's changed signal to follow. follow copies the
 * title, image, enabled state and style onto the button, then resizes it.
 */
#include "platform/ui/controls/BarItemButton.h"

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

namespace ui {

namespace {
// The emphasised item of a bar wears the platform's blue.
const QColor DoneColour(46, 98, 200);
} // namespace

BarItemButton::BarItemButton(BarButtonItem *item) : m_item(item)
{
    setFont(Font::boldSystemFont(12));
    addTarget(ControlEvent::TouchUpInside, this, [this](Control *) {
        // m_item is a QPointer, so a tap that comes after the item is gone does nothing.
        if (m_item)
            m_item->trigger();
    });
    connect(item, &BarButtonItem::changed, this, &BarItemButton::follow);
    follow();
}

View *BarItemButton::viewForItem(BarButtonItem *item)
{
    if (!item)
        return nullptr;
    if (View *custom = item->customView())
        return custom;
    return new BarItemButton(item);
}

void BarItemButton::follow()
{
    setTitle(m_item->title());
    setImage(m_item->image());
    setEnabled(m_item->isEnabled());
    setBackgroundColor(m_item->style() == BarButtonItemStyle::Done ? DoneColour : QColor(Qt::transparent));
    // An explicit positive width wins. Otherwise the width is the title's width plus the image's
    // width plus 20 of padding; for example, a 40-wide title with a 16-wide image gives 76.
    const qreal width = m_item->width() > 0
                            ? m_item->width()
                            : TextDrawing::sizeWithFont(m_item->title(), font()).width() + m_item->image().size().width() + 20;
    setFrame(QRectF(frame().topLeft(), QSizeF(width, kHeight)));
    // A change of width shifts the neighbouring items, so the bar is asked to lay out again.
    if (View *bar = superview())
        bar->setNeedsLayout();
}

} // namespace ui
