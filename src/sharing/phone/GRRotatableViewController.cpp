/*
 * Runs a screen that follows the device as it turns and, after each turn, briefly shows a lock
 * button. Device orientation notices lead through didRotate to createRotateLock, showRotateLock
 * and the hide timer. The loading overlay's notice sets m_canShowLockView. A tap runs toggleLock,
 * which writes the lock to user defaults, and shouldAutorotateToInterfaceOrientation reads it back
 * on each turn.
 */
#include "sharing/phone/GRRotatableViewController.h"

#include "appearance/overlays/OWLoadingOverlay.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/Window.h"

#include <numbers>

namespace {

// Only the values 1 to 4 count as a held orientation. didRotate ignores any other reading, such as
// the flat positions that toggleLock also leaves out.
bool standsUp(int deviceOrientation)
{
    return deviceOrientation >= 1 && deviceOrientation <= 4;
}

} // namespace

GRRotatableViewController::GRRotatableViewController(QObject *parent)
    : ui::ViewController(parent),
      m_lastOrientationCheckIn(int(sys::Application::sharedApplication().statusBarOrientation()))
{
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    // Both callbacks capture this, so the destructor removes every observer of this object first,
    // and none runs on a dying controller.
    center.addObserver(this, QString::fromLatin1(sys::Application::kDeviceOrientationDidChangeNotification), nullptr,
                       [this](const foundation::Notification &) { didRotate(); });
    center.addObserver(this, OWLoadingOverlay::kCanShowLockViewDidChangeNotification, nullptr,
                       [this](const foundation::Notification &notification) { toggleCanShowLockView(notification); });
}

GRRotatableViewController::~GRRotatableViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    // The button lives in the window, not in this screen's view.
    delete m_rotateLock;
}

int GRRotatableViewController::storedLock()
{
    return int(foundation::UserDefaults::standardUserDefaults().integerForKey(RotationLockedPositionKey));
}

qreal GRRotatableViewController::uprightRotation(sys::InterfaceOrientation orientation)
{
    switch (orientation) {
    case sys::InterfaceOrientation::LandscapeLeft:
        return std::numbers::pi / 2;
    case sys::InterfaceOrientation::LandscapeRight:
        return -std::numbers::pi / 2;
    case sys::InterfaceOrientation::PortraitUpsideDown:
        return std::numbers::pi;
    default:
        return 0;
    }
}

QWidget *GRRotatableViewController::hostWindow()
{
    // Null while the view is unloaded or hidden, or when its window is not a ui::Window. This
    // keeps the button off screens that are not showing.
    if (!isViewLoaded() || !view()->isVisible())
        return nullptr;
    return qobject_cast<ui::Window *>(view()->window());
}

bool GRRotatableViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    // Creating the button here also turns its symbol to the current interface orientation before
    // willRotateToInterfaceOrientation animates it.
    createRotateLock();
    // Without a stored lock, every orientation but upside down is allowed; with one, the loading
    // overlay's rule decides.
    if (storedLock() == 0)
        return orientation != sys::InterfaceOrientation::PortraitUpsideDown;
    return OWLoadingOverlay::shouldRotate(int(orientation));
}

void GRRotatableViewController::createRotateLock()
{
    // The QPointer turns null if the window deletes the button, so it is then built anew.
    if (!m_rotateLock) {
        m_rotateLock = new ui::Button(QRectF(0, 0, kLockSize, kLockSize));
        m_rotateLock->setImage(ui::Image::named(QStringLiteral("rotateUnlock.png")));
        m_rotateLock->setImage(ui::Image::named(QStringLiteral("rotateLocked.png")), ui::ControlStateFlag::Selected);
        m_rotateLock->addTarget(ui::ControlEvent::TouchDown, this, [this](ui::Control *) { toggleLock(); });
        m_rotateLock->setCenter(QPointF(50, 50));
        m_rotateLock->setAlpha(0);
    }
    m_rotateLock->setTransformRotation(uprightRotation(sys::Application::sharedApplication().statusBarOrientation()));
}

void GRRotatableViewController::didRotate()
{
    const int orientation = int(sys::Device::currentDevice().orientation());
    // m_lastOrientationCheckIn changes only after a show. A turn skipped here for lack of a
    // visible window is therefore shown on the next notice with that orientation.
    if (orientation == m_lastOrientationCheckIn || !standsUp(orientation) || !hostWindow())
        return;
    createRotateLock();
    showRotateLock(sys::DeviceOrientation(orientation));
    m_lastOrientationCheckIn = orientation;
}

void GRRotatableViewController::showRotateLock(sys::DeviceOrientation orientation)
{
    if (orientation == sys::DeviceOrientation::PortraitUpsideDown)
        return;
    // While an overlay forbids it, the button stays transparent and unattached, but its selected
    // state and the hide timer are still updated.
    if (m_canShowLockView)
        m_rotateLock->setAlpha(1);
    m_rotateLock->setSelected(storedLock() != 0);
    if (!m_rotateLock->parentWidget() && m_canShowLockView) {
        if (QWidget *window = hostWindow()) {
            m_rotateLock->setParent(window);
            m_rotateLock->show();
        }
    }
    if (m_rotateLock->parentWidget())
        m_rotateLock->raise();
    layoutLock();
    restartHideTimer();
}

void GRRotatableViewController::layoutLock()
{
    if (!m_rotateLock || !m_rotateLock->parentWidget())
        return;
    const QSizeF window = m_rotateLock->parentWidget()->size();
    // Example: a 768 × 1024 window puts the 100-point button at (334, 462).
    m_rotateLock->setFrame(QRectF((window.width() - kLockSize) / 2, (window.height() - kLockSize) / 2, kLockSize,
                                  kLockSize));
}

void GRRotatableViewController::toggleLock()
{
    const bool locking = !m_rotateLock->isSelected();
    int stored = 0;
    if (locking) {
        // The lock stores the device's orientation with the two landscape values exchanged.
        switch (sys::Device::currentDevice().orientation()) {
        case sys::DeviceOrientation::Portrait:
            stored = 1;
            break;
        case sys::DeviceOrientation::PortraitUpsideDown:
            stored = 2;
            break;
        case sys::DeviceOrientation::LandscapeLeft:
            stored = 4;
            break;
        case sys::DeviceOrientation::LandscapeRight:
            stored = 3;
            break;
        default:
            break;
        }
    }
    // Held flat, nothing can be pinned: the button shows locked only when a lock was stored.
    if (!locking || stored != 0)
        foundation::UserDefaults::standardUserDefaults().setInteger(stored, RotationLockedPositionKey);
    // Unlocking writes 0 and clears the button. Tapping while the device lies flat writes nothing
    // and leaves the button clear.
    m_rotateLock->setSelected(stored != 0);
    restartHideTimer();
}

void GRRotatableViewController::restartHideTimer()
{
    m_hideLockTimer = foundation::Timer::singleShot(kHideLockDelay, [this] { hideLock(); });
}

void GRRotatableViewController::hideLock()
{
    if (!m_rotateLock)
        return;
    QPointer<ui::Button> lock = m_rotateLock;
    // The button only fades to alpha 0 over kHideLockDuration and stays in the window. The check
    // covers a button deleted before the animation runs.
    ui::ViewAnimation::animate({kHideLockDuration}, [lock] {
        if (lock)
            lock->setAlpha(0);
    });
}

void GRRotatableViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    hideLock();
}

void GRRotatableViewController::willRotateToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration)
{
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    if (isViewLoaded())
        view()->setViewHidden(true);
    if (!m_rotateLock)
        return;
    QPointer<ui::Button> lock = m_rotateLock;
    ui::ViewAnimation::animate({duration}, [lock, orientation] {
        if (lock)
            lock->setTransformRotation(uprightRotation(orientation));
    });
}

void GRRotatableViewController::didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    ui::ViewController::didRotateFromInterfaceOrientation(orientation);
    if (isViewLoaded())
        view()->setViewHidden(false);
    // The window's width and height have swapped, so the button is centred again.
    layoutLock();
}

void GRRotatableViewController::toggleCanShowLockView(const foundation::Notification &notification)
{
    // A notice without a "canShow" key reads as false. The value affects later shows only; a
    // button already visible is not hidden.
    m_canShowLockView = notification.userInfo.value(QStringLiteral("canShow")).toBool();
}
