/*
 * Tracks one touch at a time. touchesBegan highlights an enabled control and sends TouchDown.
 * Moves switch the highlight as the finger leaves or re-enters the slack zone, and the end of the
 * touch sends TouchUpInside or TouchUpOutside. Targets are matched by event and are called only
 * while their receiver lives.
 */
#include "platform/ui/controls/Control.h"

namespace ui {

namespace {
// A finger may stray this far outside before the control lets go of its highlight.
constexpr qreal kTouchSlack = 70.0;
}

Control::Control(const QRectF &frame) : View(frame) {}

void Control::addTarget(ControlEvent event, QObject *receiver, Action action)
{
    m_targets.push_back({event, receiver, std::move(action)});
}

void Control::sendActions(ControlEvent event)
{
    // An action may delete the control or change its targets. The list is therefore copied, and
    // the loop stops once the control is gone.
    QPointer<Control> self(this);
    const auto targets = m_targets;
    for (const Target &target : targets) {
        if (!self)
            return;
        if (target.event == event && target.receiver)
            target.action(this);
    }
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

ControlState Control::state() const
{
    ControlState s = ControlStateFlag::Normal;
    if (m_highlighted)
        s |= ControlStateFlag::Highlighted;
    if (!m_enabled)
        s |= ControlStateFlag::Disabled;
    if (m_selected)
        s |= ControlStateFlag::Selected;
    return s;
}

bool Control::isNear(const QPointF &point) const
{
    // For example, a point 60 past the right edge still counts as inside, so releasing there sends
    // TouchUpInside.
    return bounds().adjusted(-kTouchSlack, -kTouchSlack, kTouchSlack, kTouchSlack).contains(point);
}

void Control::touchesBegan(const QPointF &)
{
    // A disabled control never starts tracking, so the moves and end of that touch are ignored as
    // well.
    if (!m_enabled)
        return;
    m_tracking = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const QPointF &point)
{
    if (m_tracking && isNear(point) != m_highlighted)
        setHighlighted(isNear(point));
}

void Control::touchesEnded(const QPointF &point)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(isNear(point) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

} // namespace ui
