#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/system/Device.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>
#include <chrono>

// The base of the phone-size screens: they follow the device as it turns, and for two seconds
// after each turn a lock button stands in the middle of the window; tapping it pins the interface
// to the way the device is held then (the "rotationLockedPosition" default, which the loading
// overlays honour too). While an overlay covers the screen the button stays away.
class GRRotatableViewController : public ui::ViewController {
    Q_OBJECT
public:
    static inline const QString RotationLockedPositionKey = QStringLiteral("rotationLockedPosition");
    static constexpr std::chrono::milliseconds kHideLockDelay{2000};
    static constexpr double kHideLockDuration = 0.2;
    static constexpr qreal kLockSize = 100;

    explicit GRRotatableViewController(QObject *parent = nullptr);
    ~GRRotatableViewController() override;

    ui::Button *rotateLock() const { return m_rotateLock; }
    bool canShowLockView() const { return m_canShowLockView; }
    int lastOrientationCheckIn() const { return m_lastOrientationCheckIn; }

    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void viewWillDisappear(bool animated) override;

    void createRotateLock();
    void showRotateLock(sys::DeviceOrientation orientation);
    void layoutLock();
    void toggleLock();
    void hideLock();
    void didRotate();
    void toggleCanShowLockView(const foundation::Notification &notification);

private:
    // The stored lock: a device orientation with the two landscape values exchanged, or 0.
    static int storedLock();
    // Stands the button's symbol upright in a window turned to the orientation.
    static qreal uprightRotation(sys::InterfaceOrientation orientation);
    QWidget *hostWindow();
    void restartHideTimer();

    QPointer<ui::Button> m_rotateLock;
    foundation::Timer m_hideLockTimer;
    int m_lastOrientationCheckIn;
    bool m_canShowLockView = true;
};
