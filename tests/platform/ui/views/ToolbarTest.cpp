/*
 * Checks how a Toolbar places its BarButtonItems and keeps each item's view in step with the item.
 * The first test covers layout: items run left to right from the margin, a flexible space takes
 * whatever width is left, and the layout follows the bar's frame. It also checks that a replaced
 * item's view is detached from the bar but not destroyed. The second test sends real taps through
 * a window and checks that a button fires only while its item is enabled, and that changes to
 * title or style reach the button.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/BarItemButton.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Toolbar.h"
#include "support/SimulatedMouse.h"

#include <gtest/gtest.h>
#include <memory>

using namespace ui;

namespace {

// The frame is in the bar's coordinates. The bar sits at the window's origin, so this point is
// also a window point for SimulatedMouse.
QPoint middleOf(const View *view)
{
    return view->frame().center().toPoint();
}

} // namespace

TEST(Toolbar, ItemsRunLeftToRightAndFlexibleSpacesShareWhatIsLeft)
{
    Toolbar bar(QRectF(0, 0, 320, 44));
    BarButtonItem shrink(QStringLiteral("Shrink URL"));
    shrink.setWidth(90);
    BarButtonItem space(BarButtonSystemItem::FlexibleSpace);
    BarButtonItem gap(BarButtonSystemItem::FixedSpace);
    gap.setWidth(30);
    BarButtonItem counter(new Label(QRectF(0, 0, 60, 20)));
    bar.setItems({&shrink, &space, &gap, &counter});

    // The button starts at the left margin and is centred vertically in the 44-point bar.
    EXPECT_EQ(bar.viewForItem(&shrink)->frame(), QRectF(Toolbar::kMargin, 7, 90, BarItemButton::kHeight));
    // A flexible space only takes up width, so the bar makes no view for it.
    EXPECT_EQ(bar.viewForItem(&space), nullptr);
    EXPECT_EQ(bar.viewForItem(&counter), counter.customView());
    // With the flexible space absorbing the slack, the label ends at 320 - kMargin. A 20-high
    // label in a 44-high bar sits at y = (44 - 20) / 2 = 12.
    EXPECT_EQ(counter.customView()->frame(), QRectF(320 - Toolbar::kMargin - 60, 12, 60, 20))
        << "the flexible space pushes the last item to the right edge";

    bar.setFrame(QRectF(0, 0, 480, 32));
    // A frame change only marks the bar for layout, so the new positions appear after
    // layoutIfNeeded.
    bar.layoutIfNeeded();
    // Same rule at the new size: x = 480 - kMargin - 60, and y = (32 - 20) / 2 = 6.
    EXPECT_EQ(counter.customView()->frame(), QRectF(480 - Toolbar::kMargin - 60, 6, 60, 20));

    bar.setItems({&counter});
    EXPECT_EQ(bar.items(), QList<BarButtonItem *>{&counter});
    EXPECT_EQ(bar.viewForItem(&shrink), nullptr);
    EXPECT_EQ(counter.customView()->superview(), &bar) << "an item's own view is kept, never deleted by the bar";
    // Clearing all items detaches the custom view from the bar, but the item still holds it.
    bar.setItems({});
    EXPECT_NE(counter.customView(), nullptr);
    EXPECT_EQ(counter.customView()->superview(), nullptr);
}

TEST(Toolbar, AButtonFollowsItsItemAndTriggersItOnlyWhileEnabled)
{
    View window(QRectF(0, 0, 320, 44));
    auto *bar = new Toolbar(QRectF(0, 0, 320, 44));
    window.addSubview(bar);
    window.show();
    int taps = 0;
    // The action counts each time the item fires.
    BarButtonItem send(QStringLiteral("Send"), [&](BarButtonItem *) { ++taps; });
    bar->setItems({&send});
    // qobject_cast returns null if the bar made some other kind of view; the ASSERT then stops the
    // test before any dereference.
    auto *button = qobject_cast<BarItemButton *>(bar->viewForItem(&send));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(send.style(), BarButtonItemStyle::Bordered);

    SimulatedMouse mouse(&window);
    mouse.tap(middleOf(button));
    EXPECT_EQ(taps, 1);

    // Disabling the item must reach the button, so the next tap is ignored and the count stays at
    // 1.
    send.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    mouse.tap(middleOf(button));
    EXPECT_EQ(taps, 1);

    // The width is taken before retitling, so the next checks can show the button resized to fit
    // the longer title.
    const qreal narrow = button->frame().width();
    send.setTitle(QStringLiteral("Send it now"));
    send.setStyle(BarButtonItemStyle::Done);
    EXPECT_EQ(button->titleForState(ControlStateFlag::Normal), "Send it now");
    EXPECT_GT(button->frame().width(), narrow);
    EXPECT_NE(button->backgroundColor().color(), QColor(Qt::transparent)) << "the done style is emphasised";
    // An item built from the Done system item gets the Done style without setStyle.
    EXPECT_EQ(BarButtonItem(BarButtonSystemItem::Done).style(), BarButtonItemStyle::Done);
}
