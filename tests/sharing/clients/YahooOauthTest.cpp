/*
 * Runs the Yahoo OAuth sign-in for Delicious against a fake Yahoo server and checks what the
 * shared GRDeliciousOauth object and the settings end up holding. Most tests clear the stored
 * access token, call updateAccessToken and wait for the authorisation page to load the request
 * token. They then either follow the page's approve link with AgreeingUser to get a real callback
 * address, or hand a made-up callback straight to reachCallback. The fixture's fake clock,
 * recorder, alert list and page event log show the outcome, and the clock drives expiry and any
 * delayed steps.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/UrlConnection.h"
#include "sharing/clients/DeliciousTestFixture.h"
#include "sharing/delicious/GRYahooCallback.h"
#include "support/FakeSharingServices.h"

#include <QUrlQuery>

using testsupport::FakeReply;
using testsupport::FakeYahooLogin;

namespace {

// Follows the page's "Agree" link the way the authorisation page's web view would, stopping at
// the first address that is the callback.
class AgreeingUser : public sys::UrlConnectionDelegate {
public:
    // Starts a connection on the link and spins the event loop for up to 10 s until it ends either
    // way; returns the callback address caught during a redirect, or an empty QUrl if none was
    // reached.
    QUrl agree(const QUrl &agreeLink)
    {
        // The connection lives on this stack frame, so the wait below must finish before the
        // function returns.
        sys::UrlConnection connection{sys::UrlRequest(agreeLink), this};
        connection.start();
        EXPECT_TRUE(QTest::qWaitFor([this] { return ended; }, 10000));
        return callback;
    }

private:
    // Called for each redirect: returning the proposed request lets it go on, while returning
    // nullopt stops it, so the callback address is recorded but never loaded.
    std::optional<sys::UrlRequest> connectionWillSendRequest(sys::UrlConnection *, const sys::UrlRequest &proposed,
                                                             const sys::UrlResponse &) override
    {
        if (!GRYahooCallback::isCallback(proposed.url()))
            return proposed;
        callback = proposed.url();
        return std::nullopt;
    }
    // Finishing and failing both set ended, so agree's wait stops whichever way the stopped
    // redirect ends the load.
    void connectionDidFinishLoading(sys::UrlConnection *) override { ended = true; }
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &) override { ended = true; }

    // Stays empty unless a redirect to the callback was seen.
    QUrl callback;
    bool ended = false;
};

class YahooOauthTest : public DeliciousTest {
protected:
    // The user reaches the callback; the page hands its verifier over and says so.
    void reachCallback(const QUrl &callback)
    {
        // Runs before the notification so its handlers see the new verifier; a callback with no
        // verifier stores an empty one over any older value.
        GRDeliciousOauth::sharedOauth().setOauthVerifier(GRYahooCallback::verifier(callback));
        authorization.cancel();
        foundation::NotificationCenter::defaultCenter().post(GRDeliciousOauth::AccessTokenOkNotification);
    }
    QUrl agreeLinkOf(const QUrl &page) const
    {
        // The token is read fully decoded and then percent-encoded again, so reserved characters
        // in it survive inside the approve query.
        const auto token = QUrl::toPercentEncoding(QUrlQuery(page).queryItemValue("oauth_token", QUrl::FullyDecoded));
        return QUrl(yahoo.server.url("/oauth/v2/approve?oauth_token=") + QString::fromLatin1(token));
    }
};

} // namespace

TEST_F(YahooOauthTest, ANewAuthorisationEndsWithTheAccessTokenStoredWithItsExpiry)
{
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setAccessToken(std::nullopt);
    // A stale verifier is left in place to show that a fresh authorisation does not depend on it.
    oauth.setOauthVerifier("left over");
    oauth.updateAccessToken();
    ASSERT_TRUE(waitFor([this] { return !authorization.loaded.isEmpty(); }));
    EXPECT_EQ(authorization.events, (QStringList{"show", "load"}));
    // The stored request token keeps oauth_token percent-encoded as sent, while the page address
    // carries it decoded.
    EXPECT_EQ(oauth.requestToken().value("oauth_token").toString(),
              QUrl::toPercentEncoding(FakeYahooLogin::RequestToken));
    EXPECT_EQ(QUrlQuery(authorization.loaded).queryItemValue("oauth_token", QUrl::FullyDecoded),
              FakeYahooLogin::RequestToken);

    const QUrl callback = AgreeingUser().agree(agreeLinkOf(authorization.loaded));
    ASSERT_TRUE(GRYahooCallback::isCallback(callback));
    reachCallback(callback);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(recorder.calls, QStringList{"token"});
    const QVariantMap stored = settings().deliciousAccessToken();
    EXPECT_EQ(stored.value("oauth_token").toString(), QUrl::toPercentEncoding(yahoo.accessToken()))
        << "the pairs are kept as Yahoo sent them";
    EXPECT_EQ(stored.value("xoauth_yahoo_guid").toString(), "GUID42");
    EXPECT_FALSE(stored.contains("broken_piece"));
    // The expiry is now plus 3600 s; once the clock moves one hour the clock equals that time and
    // the token already counts as expired.
    EXPECT_EQ(stored.value(GRDeliciousOauth::ExpireTimeKey).toDateTime(), clock.now().addSecs(3600));
    EXPECT_FALSE(oauth.accessTokenHasExpired());
    clock.advance(std::chrono::hours(1));
    EXPECT_TRUE(oauth.accessTokenHasExpired());
}

// The table shows: scheme and host case are ignored, a trailing slash is allowed, the verifier is
// percent-decoded (v%2B1 gives v+1), and an absent or empty verifier gives a null string. The
// verifier is read even from non-callback addresses, while hosts that only contain the callback in
// a query, or as the start of a longer name, are not callbacks.
TEST_F(YahooOauthTest, TheCallbackIsKnownByItsHostAndPathOnly)
{
    const struct {
        const char *address;
        bool isCallback;
        QString verifier;
    } cases[] = {
        {"https://callback.example.org/yahoo/done?oauth_token=t&oauth_verifier=v%2B1", true, "v+1"},
        {"http://CALLBACK.example.org/yahoo/done/?oauth_verifier=abc", true, "abc"},
        {"https://callback.example.org/yahoo/done?oauth_token=t", true, QString()},
        {"https://callback.example.org/yahoo/done?oauth_verifier=", true, QString()},
        {"https://callback.example.org/yahoo/other?oauth_verifier=v", false, "v"},
        {"https://evil.example.com/?next=https://callback.example.org/yahoo/done&oauth_verifier=v", false, "v"},
        {"https://callback.example.org.evil.com/yahoo/done?oauth_verifier=v", false, "v"},
        {"https://login.yahoo.com/yahoo/done", false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(GRYahooCallback::isCallback(QUrl(c.address)), c.isCallback);
        EXPECT_EQ(GRYahooCallback::verifier(QUrl(c.address)), c.verifier);
    }
}

TEST_F(YahooOauthTest, ACallbackWithoutAVerifierIsACancelAndNeverReusesAnOldVerifier)
{
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setAccessToken(std::nullopt);
    oauth.setOauthVerifier(FakeYahooLogin::Verifier);
    oauth.updateAccessToken();
    ASSERT_TRUE(waitFor([this] { return !authorization.loaded.isEmpty(); }));
    // The request count is taken after the page loaded, so any access-token request made from here
    // on would raise it.
    const int requests = yahoo.server.requestCount();
    reachCallback(QUrl("https://callback.example.org/yahoo/done?oauth_token=x"));
    // Gives any request the callback might start time to reach the server before counting.
    QTest::qWait(100);
    EXPECT_EQ(yahoo.server.requestCount(), requests) << "no access token is asked for";
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(settings().deliciousAccessToken().isEmpty());
}

TEST_F(YahooOauthTest, ARefusedRequestTokenClosesThePageThenShowsTheAlertOnTheClock)
{
    // Yahoo refuses the request token with 401.
    yahoo.setRequestTokenReply(FakeReply::status(401, "oauth_problem=consumer_key_unknown"));
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setAccessToken(std::nullopt);
    oauth.updateAccessToken();
    ASSERT_TRUE(waitFor([this] { return yahoo.server.requestCount() == 1; }));
    QTest::qWait(100);
    // Only the page's show has happened, because the cancel waits on the fake clock.
    EXPECT_EQ(authorization.events, QStringList{"show"});
    // At 1000 ms the page is cancelled; the alert needs a further 1500 ms, 2500 ms in all.
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(authorization.events, (QStringList{"show", "cancel"}));
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the page fades out first";
    clock.advance(std::chrono::milliseconds(1500));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first()->title(), "Delicious Error");
    EXPECT_EQ(alerts.shown.first()->message(), "Could not verify your delicious\nusername and password.");
    EXPECT_TRUE(recorder.calls.isEmpty()) << "the delegate is not told of a request-token failure";
}

TEST_F(YahooOauthTest, ARefreshWithoutALifetimeStoresATokenThatHasExpiredAlready)
{
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setAccessToken(std::nullopt);
    oauth.updateAccessToken();
    ASSERT_TRUE(waitFor([this] { return !authorization.loaded.isEmpty(); }));
    reachCallback(AgreeingUser().agree(agreeLinkOf(authorization.loaded)));
    ASSERT_TRUE(waitForCalls(1));

    // From here the fake sends no lifetime, so a refreshed token's expiry equals the current time.
    yahoo.setExpiresIn({});
    // Loading the stored token back in makes updateAccessToken refresh it, seen by
    // oauth_session_handle in the next request's query.
    oauth.setAccessToken(settings().deliciousAccessToken());
    GRDeliciousAccount::sharedDeliciousAccount().setDelegate(nullptr);
    oauth.updateAccessToken();
    ASSERT_TRUE(waitFor([this] { return yahoo.server.lastRequest().query.contains("oauth_session_handle"); }));
    ASSERT_TRUE(waitFor(
        [&] { return settings().deliciousAccessToken().value(GRDeliciousOauth::ExpireTimeKey) == clock.now(); }));
    EXPECT_TRUE(oauth.accessTokenHasExpired());
}

TEST_F(YahooOauthTest, AResetTakesTheStoredTokenOrAnEmptyOne)
{
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setAccessToken(std::nullopt);
    // With nothing stored, the reset gives an empty map rather than no token, and an empty token
    // counts as expired.
    oauth.resetAccessToken();
    ASSERT_TRUE(oauth.accessToken().has_value());
    EXPECT_TRUE(oauth.accessToken()->isEmpty());
    EXPECT_TRUE(oauth.accessTokenHasExpired());
    settings().setDeliciousAccessToken({{"oauth_token", "t"}});
    oauth.resetAccessToken();
    EXPECT_EQ(oauth.accessToken()->value("oauth_token").toString(), "t");
}
