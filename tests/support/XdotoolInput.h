#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

namespace testsupport {

// Real input on an X display, through xdotool: the pointer moves and clicks and the wheel turns
// as a user's would, so the program under test gets them from the X server like any other.
// Positions are in the window found last.
class XdotoolInput {
public:
    explicit XdotoolInput(const QString &display) : m_display(display) {}

    // Waits until a window of that class is on screen, and works in it from then on.
    bool findWindow(const QString &windowClass, int timeoutMs);
    // Where the window stands on the screen.
    QPoint windowOrigin() const { return m_origin; }

    bool click(const QPoint &inWindow);
    // Turns the wheel over that place, towards the end of the content for positive notches.
    bool scroll(const QPoint &inWindow, int notches);

    // What went wrong with the last command.
    QString errorString() const { return m_error; }

private:
    bool run(const QStringList &arguments, int timeoutMs = 10000, QByteArray *output = nullptr);
    QStringList pointerTo(const QPoint &inWindow) const;

    QString m_display;
    QString m_window;
    QPoint m_origin;
    QString m_error;
};

} // namespace testsupport
