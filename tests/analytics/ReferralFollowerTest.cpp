// The referral follower against redirect chains of zero, one and two hops on a fake ad host: the
// address opened is the last one that answered with a redirect, and the impression's states and
// the network activity sign follow what happened.
#include "analytics/AdsTest.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adshelf/TallyAdAppStoreConnectionDelegate.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/system/UrlOpener.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace analyticstest;
using testsupport::FakeReply;

namespace {

class ReferralFollowerTest : public ::testing::Test {
protected:
    ReferralFollowerTest()
    {
        // /one redirects once, /two twice by way of /a, /final never redirects, and /dropped leads
        // to /gone, whose connection is dropped.
        server.route("GET", "/final", FakeReply::text("the store page"));
        server.route("GET", "/one", FakeReply::redirect("/final"));
        server.route("GET", "/two", FakeReply::redirect("/a"));
        server.route("GET", "/a", FakeReply::redirect("/final"));
        server.route("GET", "/dropped", FakeReply::redirect("/gone"));
        server.route("GET", "/gone", FakeReply::text("x").dropped());
        // Opening a URL goes through this handler instead of the desktop. It records each URL and
        // answers with openerAccepts as whether the URL was opened.
        sys::UrlOpener::setHandler([this](const QUrl &url) {
            opened.append(url);
            return openerAccepts;
        });
    }
    // Clears the handler so no later code calls into a destroyed fixture.
    ~ReferralFollowerTest() override { sys::UrlOpener::setHandler({}); }

    // Follows the link to its end; the states the impression gathered.
    QList<qint32> follow(const QString &path, bool *openedPage = nullptr)
    {
        const auto impression = TallyAdImpression::createWithHook("banner", 1);
        auto *follower = new TallyAdAppStoreConnectionDelegate(impression);
        // The spy is attached before the follow starts, so a finish that comes quickly is not
        // missed.
        QSignalSpy finished(follower, &TallyAdAppStoreConnectionDelegate::finished);
        follower->openReferralURL(QUrl(server.url(path)));
        // The activity sign is already on as soon as openReferralURL returns.
        EXPECT_TRUE(indicator()->isVisible());
        EXPECT_TRUE(finished.wait(10000));
        // The first argument of finished tells whether a page was opened.
        if (openedPage && !finished.isEmpty())
            *openedPage = finished.first().first().toBool();
        EXPECT_EQ(indicator()->activityCount(), 0) << "the sign goes off however the follow ends";
        return statesOf(*impression);
    }

    static sys::NetworkActivityIndicator *indicator() { return sys::NetworkActivityIndicator::sharedInstance(); }

    testsupport::ManualClock clock;
    testsupport::FakeNetworkReachability network;
    testsupport::FakeHttpServer server;
    QList<QUrl> opened;
    bool openerAccepts = true;
};

TEST_F(ReferralFollowerTest, TheLastAddressThatRedirectedIsOpened)
{
    struct Case {
        const char *path;
        QString expected;
    };
    // The address opened is the last one that answered with a redirect, not where the chain ends.
    // For /one that is /one itself, and for /two it is /a, not /final.
    for (const Case &test : QList<Case>{{"/one", server.url("/one")}, {"/two", server.url("/a")}}) {
        SCOPED_TRACE(test.path);
        opened.clear();
        bool openedPage = false;
        EXPECT_EQ(follow(test.path, &openedPage), (QList<qint32>{1, TallyAdState::ReferralOpened,
                                                                  TallyAdState::StoreAddressOpened}));
        EXPECT_TRUE(openedPage);
        EXPECT_EQ(opened, QList<QUrl>{QUrl(test.expected)});
    }
}

TEST_F(ReferralFollowerTest, NoStorePageIsRecordedUnlessOneWasOpened)
{
    bool openedPage = true;
    // /final answers at once with no redirect, so nothing is opened and only the first two states
    // are recorded.
    EXPECT_EQ(follow("/final", &openedPage), (QList<qint32>{1, TallyAdState::ReferralOpened}))
        << "a link that never redirects names no store page";
    EXPECT_FALSE(openedPage);
    EXPECT_TRUE(opened.isEmpty());

    openerAccepts = false;
    // The chain did redirect, but the opener returned false, so StoreAddressOpened is not added.
    EXPECT_EQ(follow("/one"), (QList<qint32>{1, TallyAdState::ReferralOpened})) << "the desktop refused it";

    opened.clear();
    // Both a fetch whose connection is dropped and a path the server has no route for end with
    // nothing opened.
    EXPECT_EQ(follow("/dropped"), (QList<qint32>{1, TallyAdState::ReferralOpened}));
    EXPECT_EQ(follow("/nowhere-routed"), (QList<qint32>{1, TallyAdState::ReferralOpened}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReferralFollowerTest, ACancelledFollowOpensNothing)
{
    // The 300 ms delay makes sure cancel comes before the redirect arrives.
    server.route("GET", "/slow", FakeReply::redirect("/final").delayedBy(std::chrono::milliseconds(300)));
    const auto impression = TallyAdImpression::createWithHook("banner", 1);
    QPointer<TallyAdAppStoreConnectionDelegate> follower = new TallyAdAppStoreConnectionDelegate(impression);
    follower->openReferralURL(QUrl(server.url("/slow")));
    follower->cancel();
    // Cancelling turns the activity sign off at once, without waiting for the request.
    EXPECT_EQ(indicator()->activityCount(), 0);
    // The QPointer becomes null when the follower is deleted, which shows it deletes itself after
    // a cancel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return follower.isNull(); }, 5000)) << "it lets go of itself";
    // Waits past the 300 ms delay, so a redirect that arrived late would have shown up as an
    // opened URL.
    QTest::qWait(500);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(statesOf(*impression), (QList<qint32>{1, TallyAdState::ReferralOpened}));
}

} // namespace
