#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Window.h"
#include "support/SimulatedMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Answers no to everything, as a popover does for a touch outside it, and records what it saw.
struct RefusingDelegate : WindowEventDelegate
{
    QList<QEvent::Type> seen;
    bool shouldDeliveryEvent(QEvent *event) override
    {
        seen << event->type();
        return false;
    }
};

} // namespace

TEST(Window, ThePopoverDelegateSeesEachTouchOnceAndTheTouchStillArrives)
{
    Window window;
    window.show();
    auto *button = new Control(QRectF(100, 100, 80, 40));
    window.contentView()->addSubview(button);
    int clicks = 0;
    button->addTarget(ControlEvent::TouchUpInside, button, [&](Control *) { ++clicks; });
    // A widget that ignores the mouse: Qt offers its events to the window's content next.
    auto *passive = new QWidget(window.contentView());
    passive->setGeometry(300, 100, 80, 40);
    passive->show();

    RefusingDelegate delegate;
    window.setPopoverDelegate(&delegate);
    SimulatedMouse mouse(&window);
    mouse.press(QPoint(120, 110));
    mouse.moveTo(QPoint(125, 112));
    mouse.release();
    EXPECT_EQ(clicks, 1) << "the delegate's answer does not stop the touch";
    EXPECT_EQ(delegate.seen, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove,
                                                   QEvent::MouseButtonRelease}));

    delegate.seen.clear();
    mouse.tap(QPoint(320, 110));
    EXPECT_EQ(delegate.seen.size(), 2) << "each touch once, however far up the widgets it travels";

    // A move with no button down is no touch.
    delegate.seen.clear();
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.contentView(), &hover);
    EXPECT_TRUE(delegate.seen.isEmpty());

    {
        RefusingDelegate gone;
        window.setPopoverDelegate(&gone);
    }
    EXPECT_EQ(window.popoverDelegate(), nullptr) << "held weakly";
    mouse.tap(QPoint(120, 110));
    EXPECT_EQ(clicks, 2);
}
