#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

namespace testsupport {

// A real X display for a test: Xvfb on a display number it picks itself (none in use), its screen
// read from the frame buffer file it keeps up to date, stopped with the object. For a program
// tested as the desktop runs it (the xcb platform, not offscreen).
class XvfbDisplay {
public:
    explicit XvfbDisplay(const QSize &size = {1280, 1024});
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // Whether Xvfb is on the PATH at all: without it there is no display to test on.
    static bool isInstalled();

    // False, with the reason in errorString(), when Xvfb is missing or did not start.
    bool isRunning() const { return !m_name.isEmpty(); }
    QString errorString() const { return m_error; }
    // ":N", for DISPLAY.
    QString name() const { return m_name; }

    // The whole screen as it is now.
    QImage screenshot() const;
    // Waits until the part of the screen no longer matches `before` and then stays the same for a
    // few frames: what an input started has been drawn to its end. False when the time ran out.
    bool waitForChange(const QImage &before, const QRect &region, std::chrono::milliseconds timeout) const;

private:
    QTemporaryDir m_frameBuffer;
    QProcess m_server;
    QString m_name;
    QString m_error;
};

} // namespace testsupport
