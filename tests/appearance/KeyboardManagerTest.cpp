/*
 * Tests the tablet keyboard manager: on Return it slides the on-screen keyboard out of sight and,
 * in landscape, shifts the form sheet, then puts both back when editing resumes. The fixture gives
 * the manager two lookups for the keyboard and sheet views, turns the sheet a quarter, and drives
 * the manager with posted keyboard notifications that carry a duration and a curve. Animations run
 * through a manual driver and land only when advance or settle is called. The manager keeps the
 * keyboard frame from the first show and a saved sheet frame, and a turn made while the keyboard
 * is away is dealt with at the next show.
 */
#include "appearance/forms/GRIpadKeybroadManger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/View.h"
#include "support/QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Orientation = sys::InterfaceOrientation;

// The shown and away frames differ by one keyboard height, 400 + 352 = 752, and the away frame has
// x 0 although the shown one has x 10.
const QRectF KeyboardShown(10, 400, 1024, 352);
const QRectF KeyboardAway(0, 752, 1024, 352);
const QRectF SheetPlace(114, 100, 540, 620);

// A keyboard and a form sheet the manager finds through its lookup, as on a tablet turned to
// landscape: the sheet's container is turned a quarter, so its shift runs along the window's x.
class KeyboardManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyboard.setFrame(KeyboardShown);
        sheet.setFrame(SheetPlace);
        sheet.setTransformRotation(M_PI / 2);
        // Observation has to start before any notification is posted, and landscape is set so that
        // the sheet shift applies.
        manager.observeKeyboard();
        manager.setViewInterfaceOrientation(Orientation::LandscapeLeft);
    }

    static void post(const char *name)
    {
        // Every notification carries a quarter-second duration and curve 0 in its user info.
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(name), nullptr,
            {{GRIpadKeybroadManger::AnimationDurationKey, 0.25}, {GRIpadKeybroadManger::AnimationCurveKey, 0}});
    }
    // Posted in platform order: will-show, then did-show.
    void showKeyboard()
    {
        post(GRIpadKeybroadManger::KeyboardWillShowNotification);
        post(GRIpadKeybroadManger::KeyboardDidShowNotification);
    }

    ui::ManualAnimationDriver animations;
    ui::View keyboard;
    ui::View sheet;
    // The manager reaches the views only through these two lookups; the desktop test builds one
    // without them.
    GRIpadKeybroadManger manager{{[this] { return &keyboard; }, [this] { return &sheet; }}};
};

TEST_F(KeyboardManagerTest, ReturnSlidesTheKeyboardAwayAndShiftsTheSheetAndEditingBringsThemBack)
{
    showKeyboard();
    EXPECT_TRUE(manager.isKeyBroadShow());

    manager.responseKeybroadReturnButton();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardAway) << "one keyboard height lower, at x 0 whatever the saved x";
    EXPECT_EQ(sheet.frame(), SheetPlace.translated(-64, 0));
    // After Return the keyboard still counts as appeared but no longer as shown.
    EXPECT_TRUE(manager.isKeybroadAppear());
    EXPECT_FALSE(manager.isKeyBroadShow());

    manager.responseKeybroadReturnButton();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardAway) << "a second Return changes nothing";

    // Editing again animates both views back to their saved frames.
    manager.showKeyBroadWithAnimation();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardShown);
    EXPECT_EQ(sheet.frame(), SheetPlace);
    EXPECT_TRUE(manager.isKeyBroadShow());
}

TEST_F(KeyboardManagerTest, InPortraitOnlyTheKeyboardMoves)
{
    manager.setViewInterfaceOrientation(Orientation::Portrait);
    showKeyboard();
    manager.responseKeybroadReturnButton();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardAway);
    EXPECT_EQ(sheet.frame(), SheetPlace);
}

TEST_F(KeyboardManagerTest, NothingMovesBeforeAKeyboardOrWhileItIsInPlace)
{
    // Before any show notification neither call moves anything, since no keyboard frame has been
    // recorded yet.
    manager.responseKeybroadReturnButton();
    manager.showKeyBroadWithAnimation();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardShown);
    EXPECT_EQ(sheet.frame(), SheetPlace);

    showKeyboard();
    keyboard.setFrame(KeyboardShown.translated(0, 5));
    // With the keyboard counted as shown, the call leaves the moved view where it is rather than
    // snapping it back to the saved frame.
    manager.showKeyBroadWithAnimation();
    animations.settle();
    EXPECT_EQ(keyboard.frame(), KeyboardShown.translated(0, 5)) << "tapping a field with the keyboard in place";

    post(GRIpadKeybroadManger::KeyboardDidShowNotification);
    EXPECT_EQ(manager.keyboardFrame(), KeyboardShown) << "the frame of the first show is kept";
    // A did-hide clears the appeared flag, so the next did-show records the keyboard's current
    // frame afresh.
    post(GRIpadKeybroadManger::KeyboardDidHideNotification);
    EXPECT_FALSE(manager.isKeybroadAppear());
    post(GRIpadKeybroadManger::KeyboardDidShowNotification);
    EXPECT_EQ(manager.keyboardFrame(), KeyboardShown.translated(0, 5)) << "taken again after a hide";
}

TEST_F(KeyboardManagerTest, ATurnWhileTheKeyboardIsAwayKeepsItAwayInTheNewOrientation)
{
    showKeyboard();
    manager.responseKeybroadReturnButton();
    animations.settle();

    // A turn while the keyboard is away sets the rotate flag, which the next show acts on.
    manager.setViewInterfaceOrientation(Orientation::LandscapeRight);
    EXPECT_TRUE(manager.isRotate());
    // The platform puts the sheet and the keyboard where they belong in the new orientation.
    const QRectF turnedSheet(100, 114, 540, 620);
    sheet.setFrame(turnedSheet);
    keyboard.setFrame(KeyboardShown);
    // This show saves the sheet's new frame, shifts it, slides the keyboard away without waiting
    // for the driver and clears the rotate flag.
    showKeyboard();

    EXPECT_EQ(manager.shadowViewFrame(), turnedSheet) << "the sheet's new place is saved";
    EXPECT_EQ(sheet.frame(), turnedSheet.translated(-64, 0));
    EXPECT_EQ(keyboard.frame(), KeyboardAway) << "slid away at once";
    EXPECT_FALSE(manager.isRotate());
    EXPECT_FALSE(manager.isKeyBroadShow());
}

TEST(KeyboardManager, OnTheDesktopThereIsNoKeyboardToMove)
{
    // Built without lookups, the manager has no keyboard or sheet, so an appearance and a Return
    // leave it unshown with a null frame.
    GRIpadKeybroadManger manager;
    manager.setViewInterfaceOrientation(Orientation::LandscapeLeft);
    manager.keybordAppears({});
    manager.responseKeybroadReturnButton();
    EXPECT_FALSE(manager.isKeyBroadShow());
    EXPECT_TRUE(manager.keyboardFrame().isNull());
}

} // namespace
