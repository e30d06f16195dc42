/*
 * Tests sys::Application. Showing, hiding and again showing a registered window, then a simulated
 * memory warning, must reach the delegate and the default notification center in the same order.
 * orientationForSize must choose an orientation from the window's width and height.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"

#include <QWidget>
#include <gtest/gtest.h>

using sys::Application;

namespace {
struct Delegate : sys::ApplicationDelegate
{
    QStringList events;
    void applicationWillResignActive() override { events << "resign"; }
    void applicationDidBecomeActive() override { events << "active"; }
    void applicationDidReceiveMemoryWarning() override { events << "memory"; }
};
} // namespace

TEST(ApplicationLifeCycle, HidingAndShowingTheWindowResignsAndRestoresActivity)
{
    Delegate delegate;
    Application &app = Application::sharedApplication();
    app.setDelegate(&delegate);
    QStringList posted;
    auto &center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(&posted, QString(), nullptr, [&](const foundation::Notification &n) {
        if (n.name.startsWith("UIApplication"))
            posted << n.name;
    });

    QWidget window;
    app.registerWindow(&window);
    // The first show adds no event, because the expected lists begin with "resign". The hide
    // resigns, and the second show restores activity.
    window.show();
    window.hide();
    window.show();
    app.simulateMemoryWarning();
    EXPECT_EQ(delegate.events, (QStringList{"resign", "active", "memory"}));
    EXPECT_EQ(posted, (QStringList{"UIApplicationWillResignActiveNotification", "UIApplicationDidBecomeActiveNotification",
                                   "UIApplicationDidReceiveMemoryWarningNotification"}));
    // The observer and delegate are removed because sharedApplication and defaultCenter return
    // shared instances that other tests also use.
    center.removeObserver(&posted);
    app.setDelegate(nullptr);
}

TEST(ApplicationLifeCycle, OrientationFollowsTheShapeOfTheWindow)
{
    EXPECT_EQ(sys::orientationForSize(QSizeF(1024, 748)), sys::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(sys::orientationForSize(QSizeF(768, 1004)), sys::InterfaceOrientation::Portrait);
    // A square size counts as landscape.
    EXPECT_TRUE(sys::isLandscape(sys::orientationForSize(QSizeF(800, 800))));
}
