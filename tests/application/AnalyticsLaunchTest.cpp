// The launch starts usage analytics; leaving, returning and quitting reach them through the
// application's life cycle.
#include "AppDelegateTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallySession.h"
#include "net/Endpoints.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"
#include "support/FakeHttpServer.h"

#include <QTest>

namespace {

// Points the analytics endpoint at a local fake server that answers POST /aap.do with ok, then
// counts requests to it while the window is shown, hidden, shown again and a will-terminate
// notification is posted. TallyAPI is reset both before and after each test, so no session carries
// over between tests. reportsReach polls for up to ten seconds until at least the given number of
// reports has arrived.
class AnalyticsLaunchTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        TallyAPI::reset();
        analytics.route("POST", "/aap.do", testsupport::FakeReply::text("ok"));
        Endpoints::sharedInstance().setBaseURL(Endpoints::Analytics, analytics.baseUrl());
    }
    void TearDown() override
    {
        AppDelegateTest::TearDown();
        TallyAPI::reset();
    }
    bool reportsReach(int count)
    {
        return QTest::qWaitFor([&] { return analytics.requestCount() >= count; }, 10000);
    }

    testsupport::FakeHttpServer analytics;
};

TEST_F(AnalyticsLaunchTest, LaunchLeavingReturningAndQuittingReachTheAnalytics)
{
    launch();
    window().show();
    const std::shared_ptr<TallySession> started = TallySession::currentSession();
    ASSERT_NE(started, nullptr) << "the launch starts a session";
    ASSERT_TRUE(reportsReach(1)) << "and sends it";

    window().hide();
    ASSERT_TRUE(reportsReach(2)) << "leaving pauses the session and sends it";
    window().show();
    EXPECT_EQ(TallySession::currentSession(), started) << "a short absence resumes the same session";

    // Quitting is simulated by posting the application's will-terminate notification, not by
    // closing the window.
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(sys::Application::kWillTerminateNotification));
    ASSERT_TRUE(reportsReach(3)) << "quitting ends the session and sends it";
    EXPECT_EQ(TallySession::currentSession(), nullptr);
}

} // namespace
