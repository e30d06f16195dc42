/*
 * Tests the rotation-lock button of a rotatable screen on a phone. It covers when the button shows
 * and fades after device turns, which positions never bring it, and what locking stores in user
 * defaults and then allows. It also checks that an overlay's notification keeps the button away.
 * SetUp shows the window, switches to the phone idiom, clears the stored lock and presents the
 * screen without animation. TearDown undoes orientation, idiom and the stored key, so no test
 * starts from another's state.
 */
#include "appearance/overlays/OWLoadingOverlay.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Device.h"
#include "sharing/SharingScreenTest.h"
#include "sharing/phone/GRRotatableViewController.h"
#include "support/QtPrinters.h"

using sys::DeviceOrientation;
using sys::InterfaceOrientation;

namespace {

class RotationLockTest : public SharingScreenTest {
protected:
    void SetUp() override
    {
        SharingScreenTest::SetUp();
        window.show();
        sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Phone);
        // Cleared before the screen is presented, so each test starts with no stored lock.
        defaults().removeObject(GRRotatableViewController::RotationLockedPositionKey);
        main->presentModalViewController(screen, false);
        // Asking for the view makes the screen build it now, before the first simulated turn.
        screen->view();
    }
    void TearDown() override
    {
        sys::Device::currentDevice().resetOrientation();
        sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Pad);
        defaults().removeObject(GRRotatableViewController::RotationLockedPositionKey);
        SharingScreenTest::TearDown();
    }
    static foundation::UserDefaults &defaults() { return foundation::UserDefaults::standardUserDefaults(); }
    static qint64 storedLock() { return defaults().integerForKey(GRRotatableViewController::RotationLockedPositionKey); }
    static void turn(DeviceOrientation orientation) { sys::Device::currentDevice().setOrientation(orientation); }
    // Shown means all three hold: the button exists, is attached to the window itself, and is
    // fully opaque. A faded button that is still attached counts as not shown.
    bool lockShown() const
    {
        ui::Button *lock = screen->rotateLock();
        return lock && lock->parentWidget() == &window && lock->alpha() == 1.0;
    }
    // Posts the overlays' notification with no sender and a canShow entry, as an overlay would to
    // say whether the lock button may appear.
    void overlaysSay(bool canShow)
    {
        foundation::NotificationCenter::defaultCenter().post(OWLoadingOverlay::kCanShowLockViewDidChangeNotification,
                                                             nullptr, {{QStringLiteral("canShow"), canShow}});
    }

    GRRotatableViewController *screen = new GRRotatableViewController;
};

} // namespace

// Timing traced: a turn at 0 ms shows the button. A second turn at 1500 ms restarts the count, so
// at 3000 ms the button is still shown. Only at 3500 ms, 2000 ms after the last turn, has it faded
// to alpha 0.
TEST_F(RotationLockTest, TheButtonShowsAfterATurnUntilTwoSecondsAfterTheLast)
{
    ASSERT_NE(screen->lastOrientationCheckIn(), 1);
    turn(DeviceOrientation::Portrait);
    ASSERT_TRUE(lockShown());
    // The button is 100 by 100 in the window's middle; a 320 by 480 window, for example, gives the
    // frame (110, 190, 100, 100).
    EXPECT_EQ(screen->rotateLock()->frame(),
              QRectF((window.width() - 100) / 2.0, (window.height() - 100) / 2.0, 100, 100))
        << "centred in the window";
    EXPECT_FALSE(screen->rotateLock()->isSelected());

    clock.advance(std::chrono::milliseconds(1500));
    turn(DeviceOrientation::LandscapeRight);
    clock.advance(std::chrono::milliseconds(1500));
    // settle runs whatever animations are due at the advanced clock time before the check.
    driver.settle();
    EXPECT_TRUE(lockShown()) << "the second turn started the two seconds again";
    clock.advance(std::chrono::milliseconds(500));
    driver.settle();
    EXPECT_EQ(screen->rotateLock()->alpha(), 0.0);
    EXPECT_EQ(screen->rotateLock()->parentWidget(), &window) << "faded, not removed";
}

// FaceUp leaves the last check-in untouched. Upside-down neither shows the button nor is
// autorotated to while unlocked, unlike LandscapeRight.
TEST_F(RotationLockTest, NeitherFlatNorUpsideDownShowsTheButton)
{
    const int before = screen->lastOrientationCheckIn();
    turn(DeviceOrientation::FaceUp);
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(screen->lastOrientationCheckIn(), before) << "held flat says nothing";
    turn(DeviceOrientation::PortraitUpsideDown);
    EXPECT_FALSE(lockShown());
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
}

// For each held orientation, locking stores the case's code and then allows exactly one of the
// four interface orientations, both on the screen and in the overlays' static shouldRotate.
// Toggling again stores 0.
TEST_F(RotationLockTest, TheLockPinsTheOrientationTheDeviceIsHeldIn)
{
    struct Case {
        const char *name;
        DeviceOrientation held;
        qint64 stored;
        InterfaceOrientation allowed;
    };
    const Case cases[] = {
        {"portrait", DeviceOrientation::Portrait, 1, InterfaceOrientation::Portrait},
        {"upside down", DeviceOrientation::PortraitUpsideDown, 2, InterfaceOrientation::PortraitUpsideDown},
        {"landscape left", DeviceOrientation::LandscapeLeft, 4, InterfaceOrientation::LandscapeLeft},
        {"landscape right", DeviceOrientation::LandscapeRight, 3, InterfaceOrientation::LandscapeRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The device is set flat before each held orientation, so every case starts from the same
        // device position.
        turn(DeviceOrientation::FaceDown);
        turn(c.held);
        // Created directly so the button exists even where the turn above does not show it, as for
        // upside-down.
        screen->createRotateLock();
        screen->toggleLock();
        EXPECT_TRUE(screen->rotateLock()->isSelected());
        EXPECT_EQ(storedLock(), c.stored);
        // t runs over the raw values 1 to 4 cast to InterfaceOrientation, the same integers
        // shouldRotate takes.
        for (int t = 1; t <= 4; ++t) {
            const auto interface = InterfaceOrientation(t);
            EXPECT_EQ(screen->shouldAutorotateToInterfaceOrientation(interface), interface == c.allowed) << t;
            EXPECT_EQ(OWLoadingOverlay::shouldRotate(t), interface == c.allowed) << "the overlays follow, " << t;
        }
        screen->toggleLock();
        EXPECT_FALSE(screen->rotateLock()->isSelected());
        EXPECT_EQ(storedLock(), 0);
    }

    // Locking while held flat stores nothing, so the button stays unselected and the key reads 0.
    turn(DeviceOrientation::FaceUp);
    screen->toggleLock();
    EXPECT_FALSE(screen->rotateLock()->isSelected()) << "held flat, nothing was stored to show as locked";
    EXPECT_EQ(storedLock(), 0);
}

// canShow false keeps a turn from showing the button; canShow true lets the next turn show it
// again.
TEST_F(RotationLockTest, WhileAnOverlayCoversTheScreenTheButtonStaysAway)
{
    overlaysSay(false);
    turn(DeviceOrientation::Portrait);
    EXPECT_FALSE(lockShown());
    overlaysSay(true);
    turn(DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(lockShown());
}
