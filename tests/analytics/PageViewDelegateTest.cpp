// Counting page views by standing between a navigation controller and its delegate.
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/TallyPageViewDelegate.h"
#include "analytics/session/TallySession.h"
#include "platform/ui/controllers/NavigationController.h"

using namespace std::chrono_literals;
using namespace analyticstest;

namespace {

// Records the calls passed on to it, in order, so the tests can see that the proxy forwards each
// call.
struct RecordingNavigationDelegate : ui::NavigationControllerDelegate {
    QStringList calls;
    void navigationControllerWillShowViewController(ui::NavigationController *, ui::ViewController *, bool) override
    {
        calls.append("will show");
    }
    void navigationControllerDidShowViewController(ui::NavigationController *, ui::ViewController *, bool) override
    {
        calls.append("did show");
    }
};

class PageViewDelegateTest : public AnalyticsTest {};

TEST_F(PageViewDelegateTest, EveryScreenShownCountsAfterTheEarlierDelegateHeardOfIt)
{
    TallyAPI::startSession(Key);
    auto *root = new ui::ViewController;
    ui::NavigationController navigation(root);
    RecordingNavigationDelegate earlier;
    navigation.setDelegate(&earlier);

    // The proxy takes the navigation controller's delegate slot and keeps the delegate that was
    // there before, as the two checks below show.
    TallyPageViewDelegate *proxy = TallyAPI::countPageViews(&navigation);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(navigation.delegate(), proxy);
    EXPECT_EQ(proxy->delegate(), &earlier);

    proxy->navigationControllerWillShowViewController(&navigation, root, false);
    proxy->navigationControllerDidShowViewController(&navigation, root, false);
    clock.advance(1s);
    // Three calls reach the earlier delegate, but only the two did-show calls count as page views,
    // so the count is 2.
    proxy->navigationControllerDidShowViewController(&navigation, root, false);
    EXPECT_EQ(earlier.calls, (QStringList{"will show", "did show", "did show"}));
    EXPECT_EQ(TallySession::currentSession()->pageViewCount(), 2);
}

TEST_F(PageViewDelegateTest, OtherObjectsAndAGoneDelegateAreLeftAlone)
{
    TallyAPI::startSession(Key);
    ui::ViewController plain;
    // A view controller that is not a navigation controller gets no proxy.
    EXPECT_EQ(TallyAPI::countPageViews(&plain), nullptr);

    ui::NavigationController navigation(new ui::ViewController);
    auto earlier = std::make_unique<RecordingNavigationDelegate>();
    navigation.setDelegate(earlier.get());
    TallyPageViewDelegate *proxy = TallyAPI::countPageViews(&navigation);
    // Once the earlier delegate is destroyed, the proxy reports no delegate rather than a pointer
    // to the destroyed object.
    earlier.reset();
    EXPECT_EQ(proxy->delegate(), nullptr);
    // Even with no delegate left and a null view controller, a did-show call still counts as one
    // page view.
    proxy->navigationControllerDidShowViewController(&navigation, nullptr, false);
    EXPECT_EQ(TallySession::currentSession()->pageViewCount(), 1);
}

TEST_F(PageViewDelegateTest, SwitchedOffNoProxyIsInstalled)
{
    // With usage info switched off, no proxy is made and the navigation controller keeps its empty
    // delegate.
    switchUsageInfo(false);
    ui::NavigationController navigation(new ui::ViewController);
    EXPECT_EQ(TallyAPI::countPageViews(&navigation), nullptr);
    EXPECT_EQ(navigation.delegate(), nullptr);
}

} // namespace
