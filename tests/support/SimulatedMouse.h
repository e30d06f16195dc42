#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

// Plays the left mouse button on a window the way Qt would deliver it: the press goes to the
// deepest widget under the pointer that takes mouse events, moves and the release go to that same
// widget. Every event carries a time stamp that moves only as the test says, so velocities are exact.
class SimulatedMouse
{
public:
    explicit SimulatedMouse(QWidget *window) : m_window(window) {}

    void press(QPoint windowPosition);
    void moveTo(QPoint windowPosition, int afterMs = 10);
    void release(int afterMs = 10);

    void tap(QPoint windowPosition);
    // Press, move in `steps` even steps over `durationMs`, release.
    void drag(QPoint from, QPoint to, int steps = 10, int durationMs = 200);

    QWidget *grabber() const { return m_grabber; }

private:
    void send(int type, QPoint windowPosition);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_grabber;
    QPoint m_position;
    quint64 m_time = 100000;
};
