/*
 * Tests the popover container geometry and the tablet popover controller. PopoverGeometry builds
 * container views directly from a content size, anchor, display rect, allowed arrow directions and
 * a bottom limit. It checks the chosen direction, frame and arrow rect against worked cases.
 * PopoverTest presents Content controllers in a window and drives fades with the manual driver and
 * a simulated mouse. It checks the appearance callbacks, the window's popover delegate and the
 * frame after rotation.
 */
#include "appearance/popover/GRiPadPopoverController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Window.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace Direction = GRPopoverArrowDirection;

// A bundle of arrow pictures of known sizes: up 30×21, left 21×30.
class ArrowBundle {
public:
    // Writes two gray pictures into a temporary folder and makes it the image bundle. The cache is
    // cleared first so no earlier picture of the same name is served.
    ArrowBundle() : m_bundle(m_dir.path())
    {
        QImage up(30, 21, QImage::Format_ARGB32);
        up.fill(Qt::gray);
        up.save(m_dir.filePath("up.png"));
        QImage left(21, 30, QImage::Format_ARGB32);
        left.fill(Qt::gray);
        left.save(m_dir.filePath("left.png"));
        ui::Image::clearCache();
        ui::Image::setBundle(&m_bundle);
    }
    // Detaches the bundle before the folder and bundle members are destroyed, and empties the
    // cache so no later test sees these pictures.
    ~ArrowBundle()
    {
        ui::Image::setBundle(nullptr);
        ui::Image::clearCache();
    }

    // Names only the up and left pictures and the content background colour.
    static GRPopoverContainerViewProperties properties()
    {
        GRPopoverContainerViewProperties properties;
        properties.upArrowImageName = "up.png";
        properties.leftArrowImageName = "left.png";
        properties.contentBGColor = Qt::white;
        return properties;
    }

private:
    QTemporaryDir m_dir;
    foundation::Bundle m_bundle;
};

// Records what its popover tells it.
class Content : public ui::ViewController {
public:
    // 300×200 is the content size that every frame below is built around.
    Content() { setContentSizeForViewInPopover(QSizeF(300, 200)); }
    QStringList log;
    // Each callback is logged with the animated flag, which prints as 1 or 0.
    void viewWillAppear(bool animated) override { log << QStringLiteral("willAppear %1").arg(animated); }
    void viewDidAppear(bool animated) override { log << QStringLiteral("didAppear %1").arg(animated); }
    void viewWillDisappear(bool animated) override { log << QStringLiteral("willDisappear %1").arg(animated); }
    void viewDidDisappear(bool animated) override { log << QStringLiteral("didDisappear %1").arg(animated); }
};

} // namespace

TEST(PopoverGeometry, TheFrameSitsBesideTheAnchorWithinTheWindow)
{
    ArrowBundle bundle;
    const QRectF landscape(0, 0, 1024, 748), portrait(0, 0, 768, 1004);
    // Each case holds the anchor, the display rect, the y the frame's bottom may not pass, the
    // allowed and expected directions, and the expected frame and arrow rect. The arrow rect is in
    // frame coordinates.
    struct Case {
        const char *name;
        QRectF anchor;
        QRectF display;
        qreal limit;
        unsigned permitted;
        unsigned direction;
        QRectF frame;
        QRectF arrow;
    };
    // In the first case the anchor's middle is x 520, so the 300-wide frame starts at 370 under
    // the anchor's bottom, 130. The 30-wide arrow then sits at 520 − 370 − 15 = 135. Near an edge
    // the frame is held in place and the arrow moves instead: an anchor middle of 1010 puts the
    // frame at 724 and the arrow at 1010 − 724 − 15 = 271.
    const Case cases[] = {
        {"up, below the anchor's middle", {500, 100, 40, 30}, landscape, 748, Direction::Up, Direction::Up,
         {370, 130, 300, 220}, {135, 0, 30, 21}},
        {"up near the left edge: at 0, the arrow moved left", {10, 100, 20, 30}, landscape, 748, Direction::Up,
         Direction::Up, {0, 130, 300, 220}, {5, 0, 30, 21}},
        {"up near the right edge: at the edge, the arrow moved right", {1000, 100, 20, 30}, landscape, 748,
         Direction::Up, Direction::Up, {724, 130, 301, 220}, {271, 0, 30, 21}},
        {"left, beside the anchor's middle", {0, 300, 150, 45}, landscape, 748, Direction::Left, Direction::Left,
         {150, 222, 320, 200}, {0, 85, 21, 30}},
        {"left near the top", {0, 10, 150, 30}, landscape, 748, Direction::Left, Direction::Left,
         {150, 0, 320, 200}, {0, 10, 21, 30}},
        {"left near the bottom in landscape: moved up, the arrow moved down", {0, 700, 150, 45}, landscape, 748,
         Direction::Left, Direction::Left, {150, 548, 320, 200}, {0, 159.5, 21, 30}},
        {"left near the bottom in portrait", {0, 950, 150, 45}, portrait, 1004, Direction::Left, Direction::Left,
         {150, 804, 320, 200}, {0, 153.5, 21, 30}},
        {"left in a view that reaches below the window: kept above the window's bottom", {0, 600, 150, 45},
         landscape, 650, Direction::Left, Direction::Left, {150, 450, 320, 200}, {0, 157.5, 21, 30}},
        {"both allowed, the same area: up", {500, 100, 40, 30}, landscape, 748, Direction::Up | Direction::Left,
         Direction::Up, {370, 130, 300, 220}, {135, 0, 30, 21}},
        {"both allowed, a low display: left shows more", {500, 0, 40, 30}, {0, 0, 1024, 210}, 210,
         Direction::Up | Direction::Left, Direction::Left, {540, 0, 320, 200}, {0, 0, 21, 30}},
    };
    // For left arrows the frame starts at the anchor's right edge, 150, and is pushed up to end at
    // the limit. An anchor middle of 722.5 and a limit of 748 give frame y 548 and arrow y 722.5 −
    // 548 − 15 = 159.5.
    for (const Case &c : cases) {
        GRPopoverContainerView frame(QSizeF(300, 200), c.anchor, c.display, c.permitted, ArrowBundle::properties(),
                                     c.limit);
        EXPECT_EQ(frame.arrowDirection(), c.direction) << c.name;
        EXPECT_EQ(frame.frame(), c.frame) << c.name;
        EXPECT_EQ(frame.arrowRect(), c.arrow) << c.name;
    }

    // Content sits below the arrow for up (y 23, with a 21-high arrow) and to its right for left
    // (x 25, with a 21-wide arrow).
    GRPopoverContainerView up(QSizeF(300, 200), {500, 100, 40, 30}, landscape, Direction::Up,
                              ArrowBundle::properties(), 748);
    EXPECT_EQ(up.contentRect(), QRectF(6, 23, 288, 190));
    GRPopoverContainerView left(QSizeF(300, 200), {0, 300, 150, 45}, landscape, Direction::Left,
                                ArrowBundle::properties(), 748);
    EXPECT_EQ(left.contentRect(), QRectF(25, 6, 287, 188));

    GRPopoverContainerView nowhere(QSizeF(300, 200), {500, 100, 40, 30}, landscape,
                                   Direction::Down | Direction::Right, ArrowBundle::properties(), 748);
    EXPECT_EQ(nowhere.arrowDirection(), Direction::Unknown) << "down and right have no placement";
    EXPECT_TRUE(nowhere.frame().isEmpty());
    EXPECT_TRUE(nowhere.contentRect().isEmpty());
}

class PopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The control at (800, 600) lies outside every popover frame used below and counts the
        // taps that reach it.
        window.show();
        root = window.contentView();
        below = new ui::Control(QRectF(800, 600, 100, 60));
        below->addTarget(ui::ControlEvent::TouchUpInside, below, [this](ui::Control *) { ++clicksBelow; });
        root->addSubview(below);
    }
    void TearDown() override
    {
        // Turns the window back if a test left it portrait, so each test starts in landscape.
        if (window.width() < window.height())
            window.rotate();
    }

    // Each call makes a new content and controller on the test's window, with the bundle's arrow
    // properties; content comes back through the reference.
    GRiPadPopoverController *makePopover(Content *&content)
    {
        content = new Content;
        auto *popover = new GRiPadPopoverController(content, &window);
        popover->setContainerViewProperties(ArrowBundle::properties());
        return popover;
    }

    ArrowBundle bundle;
    ui::ManualAnimationDriver driver;
    ui::Window window;
    ui::View *root = nullptr;
    ui::Control *below = nullptr;
    int clicksBelow = 0;
    SimulatedMouse mouse{&window};
};

TEST_F(PopoverTest, AnAnimatedPopoverAppearsAtTheEndOfItsFadeAndGoesAtTheEndOfTheOther)
{
    Content *content = nullptr;
    GRiPadPopoverController *popover = makePopover(content);
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, true);
    ASSERT_TRUE(popover->view());
    EXPECT_EQ(root->subviews().last(), popover->view());
    EXPECT_EQ(popover->view()->contentView(), content->view());
    // This is the left-arrow content rect from the geometry test.
    EXPECT_EQ(content->view()->frame(), QRectF(25, 6, 287, 188));
    EXPECT_EQ(popover->popoverArrowDirection(), Direction::Left);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(window.popoverDelegate(), popover);
    // willAppear comes at once and the frame starts at scale 0.8. didAppear waits for the fade to
    // end at 0.25 s, not 0.1.
    EXPECT_EQ(content->log, QStringList{"willAppear 1"});
    EXPECT_NEAR(popover->view()->layer().presentationScale(), 0.8, 1e-6);
    driver.advance(0.1);
    EXPECT_EQ(content->log.size(), 1);
    driver.advance(0.15);
    EXPECT_EQ(content->log, (QStringList{"willAppear 1", "didAppear 1"}));
    EXPECT_NEAR(popover->view()->layer().presentationOpacity(), 1, 1e-6);

    content->log.clear();
    QPointer<GRPopoverContainerView> frame = popover->view();
    // Dismissing unregisters from the window at once, but the popover stays visible and keeps its
    // view until the 0.25 s fade ends.
    popover->dismissPopoverAnimated(true);
    EXPECT_EQ(window.popoverDelegate(), nullptr);
    EXPECT_EQ(content->log, QStringList{"willDisappear 1"});
    EXPECT_TRUE(popover->isPopoverVisible()) << "visible until the fade ends";
    driver.advance(0.25);
    EXPECT_EQ(content->log, (QStringList{"willDisappear 1", "didDisappear 1"}));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(popover->view(), nullptr);
    // The container view goes through a deferred delete, so posted events are flushed before
    // checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(content->view()) << "the content stays with its controller";

    content->log.clear();
    // Without animation, both callbacks of each pair arrive inside the call.
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, false);
    EXPECT_EQ(content->log, (QStringList{"willAppear 0", "didAppear 0"}));
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(content->log, (QStringList{"willAppear 0", "didAppear 0", "willDisappear 0", "didDisappear 0"}));
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(PopoverTest, FadesThatEndLateTouchNothingNewer)
{
    Content *content = nullptr;
    GRiPadPopoverController *popover = makePopover(content);

    // Dismissed during its fade-in: it never tells its content it appeared.
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, true);
    driver.advance(0.05);
    popover->dismissPopoverAnimated(true);
    // Dismissed 0.05 s into the fade-in; settle finishes both fades and didAppear is never logged.
    driver.settle();
    EXPECT_EQ(content->log, (QStringList{"willAppear 1", "willDisappear 1", "didDisappear 1"}));

    // Presented again while the fade-out runs: the old fade leaves the new frame alone.
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, false);
    popover->dismissPopoverAnimated(true);
    driver.advance(0.05);
    // Presenting again 0.05 s into a fade-out makes a new frame. When the old fade ends it must
    // not remove that frame, dim it or unregister the popover.
    popover->presentPopoverFromRect({0, 400, 150, 45}, root, Direction::Left, true);
    QPointer<GRPopoverContainerView> newer = popover->view();
    driver.settle();
    EXPECT_EQ(popover->view(), newer);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(newer->layer().presentationOpacity(), 1);
    EXPECT_EQ(window.popoverDelegate(), popover);
}

TEST_F(PopoverTest, DismissingOnePopoverLeavesAnotherRegistered)
{
    Content *first = nullptr, *second = nullptr;
    GRiPadPopoverController *a = makePopover(first);
    GRiPadPopoverController *b = makePopover(second);
    // Presenting b makes it the window's popover delegate while a stays visible. Dismissing a
    // leaves b registered because a is no longer the delegate.
    a->presentPopoverFromRect({0, 100, 150, 45}, root, Direction::Left, false);
    b->presentPopoverFromRect({500, 100, 40, 30}, root, Direction::Up, false);
    EXPECT_TRUE(a->isPopoverVisible()) << "the first stays on screen";
    EXPECT_EQ(window.popoverDelegate(), b);
    a->dismissPopoverAnimated(false);
    EXPECT_EQ(window.popoverDelegate(), b);
}

TEST_F(PopoverTest, ATouchOutsideClosesThePopoverAndStillReachesItsTarget)
{
    Content *content = nullptr;
    GRiPadPopoverController *popover = makePopover(content);
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, false);
    const QRectF frame = popover->view()->frame();

    // Inside, on the arrow's band too: nothing happens.
    mouse.tap(QPoint(int(frame.left()) + 5, int(frame.center().y())));
    mouse.tap(frame.center().toPoint());
    EXPECT_TRUE(popover->isPopoverVisible());
    // The two entries are willAppear 0 and didAppear 0 from the unanimated present; the taps
    // inside added nothing.
    EXPECT_EQ(content->log.size(), 2);

    // The outside tap both starts an animated dismissal and is delivered to the control
    // underneath.
    mouse.tap(below->frame().center().toPoint());
    EXPECT_EQ(clicksBelow, 1) << "the touch reaches the control under it";
    EXPECT_EQ(content->log.last(), "willDisappear 1") << "the popover fades out";
    driver.settle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(content->log.last(), "didDisappear 1");

    // The touch that opened the popover ends outside it: that is not a touch outside.
    mouse.press(below->frame().center().toPoint());
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, false);
    mouse.release();
    EXPECT_TRUE(popover->isPopoverVisible());
    popover->dismissPopoverAnimated(false);

    // A finger that slides out of the frame closes it too.
    popover->presentPopoverFromRect({0, 300, 150, 45}, root, Direction::Left, false);
    // frame was measured for the first presentation; presenting from the same rect gives the same
    // frame.
    mouse.press(frame.center().toPoint());
    mouse.moveTo(QPoint(int(frame.right()) + 40, int(frame.center().y())));
    mouse.release();
    driver.settle();
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(PopoverTest, AShownPopoverFollowsItsAnchorWhenTheInterfaceTurns)
{
    auto *anchor = new ui::View(QRectF(0, 0, 40, 30));
    // Flexible left and top margins keep the anchor's distances to the right and bottom edges when
    // the root resizes.
    anchor->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleTopMargin);
    root->addSubview(anchor);
    anchor->setFrame(QRectF(900, 400, 40, 30));
    Content *content = nullptr;
    GRiPadPopoverController *popover = makePopover(content);
    popover->presentPopoverFromView(anchor, root, Direction::Up, false);
    // The anchor's middle is x 920, but the 300-wide frame is held to end at 1024, giving x 724; y
    // 430 is the anchor's bottom.
    EXPECT_EQ(popover->view()->frame().topLeft(), QPointF(724, 430));

    window.rotate();
    QCoreApplication::processEvents();
    driver.settle();
    ASSERT_EQ(root->frame().size(), QSizeF(748, 1024));
    EXPECT_EQ(popover->popoverArrowDirection(), Direction::Up) << "the direction is kept";
    // In 1024×748 the anchor had an 84-point right margin and a 318-point bottom margin. Kept in
    // 748×1024, they give x = 748 − 84 − 40 = 624 and y = 1024 − 318 − 30 = 676.
    EXPECT_EQ(anchor->frame().topLeft(), QPointF(624, 676));
    // The frame follows: x = 748 − 300 = 448 at the right edge and y = 676 + 30 = 706 under the
    // anchor.
    EXPECT_EQ(popover->view()->frame().topLeft(), QPointF(448, 706))
        << "moved to the anchor's new place, kept inside the narrower window";

    // A second notice of the same orientation changes nothing.
    popover->view()->setFrame(QRectF(1, 1, 10, 10));
    // The frame is set to a marker value. A notice for the orientation already in force must leave
    // it untouched.
    sys::Application::sharedApplication().setStatusBarOrientation(sys::InterfaceOrientation::Portrait);
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(sys::Application::kDeviceOrientationDidChangeNotification));
    QCoreApplication::processEvents();
    driver.settle();
    EXPECT_EQ(popover->view()->frame(), QRectF(1, 1, 10, 10));
}
