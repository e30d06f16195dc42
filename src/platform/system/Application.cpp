/*
 * A single application object that turns Qt window events and the quit into life-cycle calls. Each
 * registered window gets this object as its event filter. Hide, Show and window-state changes go
 * through setActive, which acts only on a real change. It tells the delegate first and then posts
 * the notification, and it does nothing after termination. terminate runs at most once, whether
 * from aboutToQuit or a direct call.
 */
#include "platform/system/Application.h"

#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>

namespace sys {

namespace {
void post(const char *name)
{
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}
} // namespace

Application &Application::sharedApplication()
{
    static Application application;
    return application;
}

Application::Application()
{
    // The quit is connected only if a QCoreApplication exists when sharedApplication is first
    // called.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Application::terminate);
}

void Application::registerWindow(QWidget *window)
{
    // Null and repeated windows are ignored, so the filter is installed once per window.
    if (!window || m_windows.contains(window))
        return;
    m_windows.append(window);
    window->installEventFilter(this);
}

QList<QWidget *> Application::windows() const
{
    QList<QWidget *> result;
    // A destroyed window leaves a null QPointer in the list; it is skipped here but stays stored.
    for (const auto &window : m_windows)
        if (window)
            result.append(window);
    return result;
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation)
{
    if (m_statusBarOrientation == orientation)
        return;
    m_statusBarOrientation = orientation;
    // The device-orientation notification is posted because deviceOrientation returns the status
    // bar's orientation.
    post(kDeviceOrientationDidChangeNotification);
}

void Application::finishLaunching()
{
    if (m_delegate)
        m_delegate->applicationDidFinishLaunching();
}

void Application::simulateMemoryWarning()
{
    if (m_delegate)
        m_delegate->applicationDidReceiveMemoryWarning();
    // Posted whether or not a delegate is set.
    post(kDidReceiveMemoryWarningNotification);
}

void Application::terminate()
{
    // A direct terminate followed by aboutToQuit calls the delegate and posts only once.
    if (m_terminated)
        return;
    m_terminated = true;
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    post(kWillTerminateNotification);
}

void Application::setActive(bool active)
{
    // After termination, window events no longer change the active state.
    if (m_active == active || m_terminated)
        return;
    m_active = active;
    if (active) {
        if (m_delegate)
            m_delegate->applicationDidBecomeActive();
        post(kDidBecomeActiveNotification);
    } else {
        if (m_delegate)
            m_delegate->applicationWillResignActive();
        post(kWillResignActiveNotification);
    }
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        setActive(false);
        break;
    case QEvent::Show:
        // Showing a window that is minimised counts as inactive.
        setActive(!window->isMinimized());
        break;
    case QEvent::WindowStateChange:
        // Restoring a visible window from minimised makes the application active; minimising it
        // makes it inactive.
        setActive(!window->isMinimized() && window->isVisible());
        break;
    default:
        break;
    }
    // Always false, so the window still handles every event itself.
    return false;
}

} // namespace sys
