#pragma once

#include "platform/system/ApplicationDelegate.h"
#include "platform/system/InterfaceOrientation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace sys {

// The running application as the screens see it: its delegate, its windows, the orientation of the
// interface, and its life cycle. Resigning active maps to the window being minimised or hidden
// (not to focus loss), becoming active to it being shown again, terminating to the quit.
// Each change is told to the delegate and posted as the matching notification.
class Application : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
    static constexpr const char *kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char *kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char *kWillTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr const char *kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

    static Application &sharedApplication();

    ApplicationDelegate *delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }

    // Windows in the order they were made.
    void registerWindow(QWidget *window);
    QList<QWidget *> windows() const;

    InterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation);
    // The device follows the interface on the desktop.
    InterfaceOrientation deviceOrientation() const { return m_statusBarOrientation; }

    bool isActive() const { return m_active; }

    // The number on the application's icon; the desktop has no icon badge, so it is only kept.
    int applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(int number) { m_badgeNumber = number; }

    void finishLaunching();
    void simulateMemoryWarning();
    // Called on quit, before the event loop ends.
    void terminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application();
    void setActive(bool active);

    ApplicationDelegate *m_delegate = nullptr;
    QList<QPointer<QWidget>> m_windows;
    InterfaceOrientation m_statusBarOrientation = InterfaceOrientation::LandscapeLeft;
    bool m_active = true;
    bool m_terminated = false;
    int m_badgeNumber = 0;
};

} // namespace sys
