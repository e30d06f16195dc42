/*
 * Tests the loading overlays built by the two factory families and the nesting counter behind
 * them. Each test builds an overlay inside a fixed container, shows and hides it through its
 * factory, and moves time with a manual animation driver. It then reads the panel's parent, frame
 * and scale, and the canShow notices that CanShowLog records. TearDown checks that both families'
 * counters are back at zero, so every test must pair its shows and hides, or drop its overlays,
 * before it ends.
 */
#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWLoadingFactory.h"
#include "appearance/overlays/OWLoadingNestingCounter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Application.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/animation/ManualAnimationDriver.h"

#include <gtest/gtest.h>

namespace {

// Records every "canShow" announcement.
class CanShowLog {
public:
    CanShowLog()
    {
        m_token = foundation::NotificationCenter::defaultCenter().addObserver(
            OWLoadingOverlay::kCanShowLockViewDidChangeNotification, nullptr,
            [this](const foundation::Notification &n) { values << n.userInfo.value(QStringLiteral("canShow")).toBool(); });
    }
    // Removing the observer here matters because the registered lambda writes into values through
    // this pointer.
    ~CanShowLog() { foundation::NotificationCenter::defaultCenter().removeObserver(m_token); }
    // Values arrive in order: false is posted when an overlay takes the screen, true when the lock
    // view may show again.
    QList<bool> values;

private:
    foundation::NotificationCenter::ObserverToken m_token;
};

class LoadingOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 400×300 frame at (100, 50) is what the centring test checks. Clearing the saved
        // rotation lock means no earlier test's lock reaches shouldRotate.
        container.setFrame(QRectF(100, 50, 400, 300));
        foundation::UserDefaults::standardUserDefaults().removeObject(OWLoadingOverlay::kRotationLockedPositionKey);
    }
    void TearDown() override
    {
        // Every test leaves both families balanced.
        EXPECT_EQ(OWLoadingFactory::counter().count(), 0);
        EXPECT_EQ(OWIpadLoadingFactory::counter().count(), 0);
        // Restores landscape left because the rotation test changes the status bar orientation,
        // and the next overlay expects 90 degrees at show.
        sys::Application::sharedApplication().setStatusBarOrientation(sys::InterfaceOrientation::LandscapeLeft);
    }
    // An overlay counts as shown while its panel has a parent view; showing attaches it and hiding
    // detaches it.
    static bool onScreen(const OWLoadingOverlay &overlay) { return overlay.loading()->parentWidget() != nullptr; }

    // Animations in these tests move only when driver.advance or settle is called, which is how
    // they time scale changes and delayed removals.
    ui::ManualAnimationDriver driver;
    ui::View container;
    CanShowLog canShow;
};

} // namespace

// push reports true only on the step from zero to one, and pop only on the step from one to zero.
// A pop at zero returns false and leaves the count at zero, so the next push is outermost again.
TEST(OWLoadingNestingCounterTest, OnlyTheOutermostShowAndHideCount)
{
    OWLoadingNestingCounter counter;
    EXPECT_TRUE(counter.push());
    EXPECT_FALSE(counter.push());
    EXPECT_FALSE(counter.pop());
    EXPECT_TRUE(counter.pop());
    EXPECT_FALSE(counter.pop()) << "a hide without a show";
    EXPECT_EQ(counter.count(), 0);
    EXPECT_TRUE(counter.push());
    counter.pop();
}

TEST_F(LoadingOverlayTest, TinyOverlayIsCentredInItsContainerAndAnnouncesItself)
{
    // tinyLoadingInView only builds the overlay; nothing is attached until show.
    auto overlay = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("Sending..."), QString());
    EXPECT_FALSE(onScreen(*overlay));
    OWIpadLoadingFactory::show(overlay.get());
    EXPECT_TRUE(OWIpadLoadingFactory::isShow());
    ASSERT_EQ(overlay->loading()->parentWidget(), &container);
    // Centring in 400×300 gives x = (400 − 160) / 2 = 120 and y = (300 − 160) / 2 = 70, with no
    // trace of the container's (100, 50) origin.
    EXPECT_EQ(overlay->loading()->frame(), QRectF(120, 70, 160, 160)) << "in the container's own coordinates";
    EXPECT_TRUE(overlay->spinner()->isAnimating());
    EXPECT_EQ(overlay->promptLabel()->text(), QStringLiteral("Sending..."));
    EXPECT_NEAR(overlay->loading()->layer().presentationScale(), 1.2, 1e-6) << "grows in from 1.2";
    // After 0.25 s the grow-in has brought the scale from 1.2 down to 1.
    driver.advance(0.25);
    EXPECT_NEAR(overlay->loading()->layer().presentationScale(), 1.0, 1e-6);
    // Showing posts exactly one false.
    EXPECT_EQ(canShow.values, QList<bool>{false});

    // Without success the panel is removed inside the call and true is posted at once.
    OWIpadLoadingFactory::hide(overlay.get(), false);
    EXPECT_FALSE(onScreen(*overlay)) << "gone at once without success";
    EXPECT_FALSE(OWIpadLoadingFactory::isShow());
    EXPECT_EQ(canShow.values, (QList<bool>{false, true}));
}

TEST_F(LoadingOverlayTest, SuccessShowsTheCheckMarkThenShrinksAwayEvenWhenTheCallerLetGo)
{
    auto overlay = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("Sending..."), QString());
    OWIpadLoadingFactory::show(overlay.get());
    std::weak_ptr<OWIpadTinyLoading> watch = overlay;
    ui::ImageView *panel = overlay->loading();

    // A successful hide swaps the spinner for the check mark. The prompt falls back to Successed
    // because the success text given to tinyLoadingInView was empty.
    OWIpadLoadingFactory::hide(overlay.get(), true);
    EXPECT_FALSE(overlay->successedImageView()->isViewHidden());
    EXPECT_FALSE(overlay->spinner()->isAnimating());
    EXPECT_EQ(overlay->promptLabel()->text(), QStringLiteral("Successed")) << "a nil success text";
    // Releasing the caller's pointer must not end the overlay early; watch tells whether something
    // else still owns it.
    overlay.reset();
    ASSERT_FALSE(watch.expired()) << "the success animation keeps it alive";

    // At 0.6 s the check mark is still up and no true has been posted. By 0.8 s the shrink has
    // finished, the overlay is freed and true follows.
    driver.advance(0.6);
    EXPECT_EQ(panel->parentWidget(), &container) << "still up during the pause";
    EXPECT_EQ(canShow.values, QList<bool>{false});
    driver.advance(0.2);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(canShow.values, (QList<bool>{false, true}));
}

TEST_F(LoadingOverlayTest, NestedOverlaysShowOnceAndOnlyTheLastHideCanSucceed)
{
    auto outer = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("Outer"), QStringLiteral("Done"));
    auto inner = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("Inner"), QStringLiteral("Done"));
    // Only the outer show attaches a panel; the inner one only raises the family's nesting count.
    OWIpadLoadingFactory::show(outer.get());
    OWIpadLoadingFactory::show(inner.get());
    EXPECT_TRUE(onScreen(*outer));
    EXPECT_FALSE(onScreen(*inner)) << "the second show never becomes visible";

    // The outer one is hidden first: it vanishes without a check mark, whatever the outcome.
    OWIpadLoadingFactory::hide(outer.get(), true);
    // The success flag has no effect on a hide that does not bring the count to zero, here from 2
    // to 1.
    EXPECT_FALSE(onScreen(*outer));
    EXPECT_TRUE(outer->successedImageView()->isViewHidden());

    // The last hide passes the real outcome, on the overlay that was never shown: its check mark
    // runs its course and only then says the lock view may show again.
    OWIpadLoadingFactory::hide(inner.get(), true);
    EXPECT_FALSE(inner->successedImageView()->isViewHidden());
    EXPECT_EQ(canShow.values, (QList<bool>{false, true}));
    // One more true arrives once the check mark's animation ends, after the one already recorded.
    driver.advance(1.0);
    EXPECT_EQ(canShow.values, (QList<bool>{false, true, true}));
}

TEST_F(LoadingOverlayTest, FamiliesNestSeparatelyAndAHideWithoutShowStaysAtZero)
{
    auto base = OWLoadingFactory::tinyLoadingInView(&container, QStringLiteral("A"), QString());
    auto tablet = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("B"), QString());
    // Each family keeps its own counter, so a base overlay and a tablet overlay can be on screen
    // together.
    OWLoadingFactory::show(base.get());
    OWIpadLoadingFactory::show(tablet.get());
    EXPECT_TRUE(onScreen(*base));
    EXPECT_TRUE(onScreen(*tablet));
    OWLoadingFactory::hide(base.get(), false);
    OWIpadLoadingFactory::hide(tablet.get(), false);

    // The base family's count is already zero when this overlay, never shown, is hidden.
    auto stray = OWLoadingFactory::tinyLoadingInView(&container, QStringLiteral("C"), QString());
    canShow.values.clear();
    // The counter does not go below zero, so no check mark appears, yet the hide still posts one
    // true.
    OWLoadingFactory::hide(stray.get(), true);
    EXPECT_TRUE(stray->successedImageView()->isViewHidden()) << "no success without a show";
    EXPECT_EQ(canShow.values, QList<bool>{true});
}

TEST_F(LoadingOverlayTest, DroppingAShownOverlayHidesItThroughItsFactory)
{
    auto overlay = OWLoadingFactory::tinyLoadingInView(&container, QStringLiteral("A"), QString());
    OWLoadingFactory::show(overlay.get());
    // Destroying the shown overlay hides it through its factory. That removes exactly one subview
    // and posts true, and TearDown then finds the count at zero.
    const int viewsBefore = int(container.subviews().size());
    overlay.reset();
    EXPECT_EQ(container.subviews().size(), viewsBefore - 1);
    EXPECT_EQ(canShow.values, (QList<bool>{false, true}));
}

TEST_F(LoadingOverlayTest, AnOverlayWhoseContainerWentAwayStillHidesAndKeepsTheNestingBalanced)
{
    // Runs once without and once with success, because a successful hide animates a panel that is
    // already destroyed here.
    for (bool successed : {false, true}) {
        auto *doomed = new ui::View(QRectF(0, 0, 400, 300));
        auto overlay = OWIpadLoadingFactory::tinyLoadingInView(doomed, QStringLiteral("Sending..."), QString());
        OWIpadLoadingFactory::show(overlay.get());
        // Deleting the container destroys the panel with it while the overlay still counts as
        // shown.
        delete doomed; // takes the panel with it
        canShow.values.clear();
        OWIpadLoadingFactory::hide(overlay.get(), successed);
        // One second covers the success animation, so in both runs the count is back to zero and a
        // single true has been posted.
        driver.advance(1.0);
        EXPECT_FALSE(OWIpadLoadingFactory::isShow()) << successed;
        EXPECT_EQ(canShow.values, QList<bool>{true}) << successed;
    }

    // Dropped without a hide: the next overlay still shows.
    auto *doomed = new ui::View(QRectF(0, 0, 400, 300));
    auto dropped = OWIpadLoadingFactory::tinyLoadingInView(doomed, QStringLiteral("A"), QString());
    OWIpadLoadingFactory::show(dropped.get());
    delete doomed;
    // Dropping the overlay after its container is gone must still pop the count, or the next show
    // would not be outermost and would stay off screen.
    dropped.reset();
    auto next = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("B"), QString());
    OWIpadLoadingFactory::show(next.get());
    EXPECT_TRUE(onScreen(*next));
    OWIpadLoadingFactory::hide(next.get(), false);
}

TEST_F(LoadingOverlayTest, LabelLayoutOfEachKind)
{
    const QString text = QStringLiteral("A rather long loading text for the panel");
    auto tiny = OWLoadingFactory::tinyLoadingInView(&container, text, QString());
    // A board overlay can be built with no container. Its label is fixed at x 4 and 152 wide, and
    // shrinks its font down to 12 to fit.
    auto board = OWLoadingFactory::boardLoadingInView(nullptr, text, QString());
    EXPECT_EQ(board->promptLabel()->frame().x(), 4);
    EXPECT_EQ(board->promptLabel()->frame().width(), 152);
    EXPECT_TRUE(board->promptLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(board->promptLabel()->minimumFontSize(), 12);
    EXPECT_FALSE(tiny->promptLabel()->adjustsFontSizeToFitWidth());
    const QRectF label = tiny->promptLabel()->frame();
    // The tiny label is centred in the 160-wide panel with 4 added: a 100-wide label gets x =
    // ceil((160 − 100 + 4) / 2) = 32.
    EXPECT_EQ(label.x(), std::ceil((160 - label.width() + 4) / 2));
    // The label's vertical middle sits at five sixths of the 160-high panel, about 133.3: a
    // 20-high label gets y = ceil(133.3 − 10) = 124.
    EXPECT_EQ(label.y(), std::ceil(160.0 * 5 / 6 - label.height() / 2));
}

TEST_F(LoadingOverlayTest, RotationFollowsTheInterfaceUnlessLocked)
{
    auto &application = sys::Application::sharedApplication();
    auto overlay = OWIpadLoadingFactory::tinyLoadingInView(&container, QStringLiteral("A"), QString());
    OWIpadLoadingFactory::show(overlay.get());
    EXPECT_EQ(overlay->currentLockRotation(), 90) << "landscape left at show";

    // Locked to the device's landscape left (3): the interface's landscape right (4) may turn.
    foundation::UserDefaults::standardUserDefaults().setInteger(3, OWLoadingOverlay::kRotationLockedPositionKey);
    EXPECT_TRUE(OWLoadingOverlay::shouldRotate(4));
    EXPECT_FALSE(OWLoadingOverlay::shouldRotate(3));
    EXPECT_FALSE(OWLoadingOverlay::shouldRotate(1));
    // With the lock on 3, the interface's landscape right may turn the panel, so the angle follows
    // it to −90.
    application.setStatusBarOrientation(sys::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(overlay->currentLockRotation(), -90);

    // Moving the lock to 1 stops portrait upside down from being followed, so the last angle, −90,
    // stays.
    foundation::UserDefaults::standardUserDefaults().setInteger(1, OWLoadingOverlay::kRotationLockedPositionKey);
    application.setStatusBarOrientation(sys::InterfaceOrientation::PortraitUpsideDown);
    EXPECT_EQ(overlay->currentLockRotation(), -90) << "keeps its angle while locked elsewhere";

    OWIpadLoadingFactory::hide(overlay.get(), false);
}
