/*
 * Synthesizes left-button mouse events for a window. press picks the grabber under the pointer,
 * and moves and the release go to that same grabber. Each event carries a time stamp that advances
 * only by the delays the test gives.
 */
#include "SimulatedMouse.h"

#include <QApplication>
#include <QMouseEvent>

void SimulatedMouse::send(int type, QPoint windowPosition)
{
    // Nothing is sent once either widget is gone, or after a release, because release clears the
    // grabber.
    if (!m_window || !m_grabber)
        return;
    const QPointF local = m_grabber->mapFrom(m_window.data(), windowPosition);
    const QPointF global = m_window->mapToGlobal(QPointF(windowPosition));
    // A move reports no changed button while left is still held, and a release reports left as
    // changed while none is held.
    const bool isRelease = type == QEvent::MouseButtonRelease;
    const bool isMove = type == QEvent::MouseMove;
    QMouseEvent event(QEvent::Type(type), local, local, global, isMove ? Qt::NoButton : Qt::LeftButton,
                      isRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(m_time);
    QApplication::sendEvent(m_grabber.data(), &event);
}

void SimulatedMouse::press(QPoint windowPosition)
{
    m_position = windowPosition;
    QWidget *target = m_window ? m_window->childAt(windowPosition) : nullptr;
    // A point over no child falls back to the window itself.
    m_grabber = target ? target : m_window.data();
    send(QEvent::MouseButtonPress, windowPosition);
}

void SimulatedMouse::moveTo(QPoint windowPosition, int afterMs)
{
    m_time += quint64(afterMs);
    m_position = windowPosition;
    send(QEvent::MouseMove, windowPosition);
}

void SimulatedMouse::release(int afterMs)
{
    m_time += quint64(afterMs);
    send(QEvent::MouseButtonRelease, m_position);
    m_grabber = nullptr;
}

void SimulatedMouse::tap(QPoint windowPosition)
{
    press(windowPosition);
    release(50);
}

void SimulatedMouse::drag(QPoint from, QPoint to, int steps, int durationMs)
{
    press(from);
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps, durationMs / steps);
    release(10);
}
