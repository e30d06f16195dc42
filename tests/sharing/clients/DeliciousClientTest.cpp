/*
 * Drives the Delicious client against fake Delicious and Yahoo login services. The tests cover
 * classic sign-in and version 1 saves with a username and password, version 2 saves signed with a
 * Yahoo token, the refresh of an expired token before a pending save, and the path chosen after a
 * new sign-in. Each test watches three records from the fixture: the delegate calls, the start and
 * finish of the share overlay, and the last alert. Table-driven tests clear those records for each
 * case, because the shared client and the fakes carry over between cases.
 */
#include "sharing/clients/DeliciousTestFixture.h"
#include "support/FakeSharingServices.h"

using testsupport::FakeReply;

namespace {

const QString kLink = QStringLiteral("https://example.org/read?id=1&lang=en#top");
const QString kTitle = QStringLiteral("Q&A #1: 100% + more");
const QString kTags = QStringLiteral("c++ news,tips&tricks");

class DeliciousClientTest : public DeliciousTest {
protected:
    // Stores the classic pair on the shared client; by default this is the password the fake
    // Delicious service accepts.
    void signInClassic(const QString &password = QString::fromUtf8(Password))
    {
        GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
        account.setUsername(QString::fromUtf8(Username));
        account.setPassword(password);
    }
    // A Yahoo token as the login service issued it, valid for `lifetime` from now.
    void storeYahooToken(std::chrono::seconds lifetime)
    {
        // Runs the whole Yahoo OAuth flow against the fake login service. With the token cleared,
        // updateAccessToken opens the authorization page, and the page's first loaded URL shows
        // the request was made. Cancelling the recorded page and handing over the fake's verifier
        // then lets getAccessToken finish with one delegate call.
        GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
        oauth.setDelegate(&recorder);
        oauth.setAccessToken(std::nullopt);
        authorization.loaded.clear();
        oauth.updateAccessToken();
        ASSERT_TRUE(waitFor([this] { return !authorization.loaded.isEmpty(); }));
        authorization.cancel();
        oauth.setOauthVerifier(testsupport::FakeYahooLogin::Verifier);
        oauth.getAccessToken();
        ASSERT_TRUE(waitForCalls(1));
        // The token call is cleared so that tests count only their own delegate calls.
        recorder.calls.clear();
        QVariantMap token = settings().deliciousAccessToken();
        // The expiry is rewritten against the manual clock, so a negative lifetime gives a token
        // that has already expired: with -1 s it lies one second before clock.now().
        token.insert(GRDeliciousOauth::ExpireTimeKey, clock.now().addSecs(lifetime.count()));
        settings().setDeliciousAccessToken(token);
        // The fake Delicious service accepts only the token pair it is told about, here the one
        // the login service just issued.
        delicious.acceptToken(yahoo.accessToken(), yahoo.accessSecret());
    }
    void holdPendingBookmark()
    {
        // Sets up a pending bookmark as the save paths read it: an empty username, plus the link,
        // title and tags held on the client. The tags go in through setSaveTagId and come out as
        // the saved tags.
        GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
        account.setUsername(QString());
        account.setSaveTagUrl(kLink);
        account.setSaveTagDescription(kTitle);
        account.setSaveTagId(kTags);
    }
    QString alertText() const
    {
        // Returns a null QString when no alert was shown, which is what the cases' {} alert
        // compares against; otherwise it returns the last alert as "title|message".
        return alerts.shown.isEmpty() ? QString() : alerts.shown.last()->title() + "|" + alerts.shown.last()->message();
    }
};

} // namespace

TEST_F(DeliciousClientTest, AClassicSignInSendsTheCredentialsAsTypedAndReportsEachOutcome)
{
    // Each case signs in and verifies anew, so its outcome is the delegate call made for that
    // password or connection.
    const struct {
        const char *name;
        QString password;
        bool dropped;
        QString outcome;
    } cases[] = {
        {"right password", QString::fromUtf8(Password), false, "login"},
        {"wrong password", "wrong", false, "failed 401"},
        {"dropped connection", QString::fromUtf8(Password), true, "failed -1005"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        // The dropped route is installed only in the last case and then stays; any case placed
        // after it would see a dropped connection too.
        if (c.dropped)
            delicious.server.route("GET", "/v1/posts/recent", FakeReply::text("x").dropped());
        signInClassic(c.password);
        GRDeliciousAccount::sharedDeliciousAccount().verifyAccount();
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_EQ(recorder.calls, QStringList{c.outcome});
        EXPECT_EQ(delicious.server.lastRequest().path, "/v1/posts/recent");
    }
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the form shows the failure";
}

TEST_F(DeliciousClientTest, AClassicSaveEndsTheOverlayByStatusAndRefusalsGoBackToTheSignIn)
{
    // Every save opens and closes the overlay once. The status and body decide whether it finishes
    // with yes, whether the delegate hears a refusal, or whether an alert names the failure.
    const struct {
        const char *name;
        FakeReply reply;
        bool saved;
        QString delegateCall;
        QString alert;
    } cases[] = {
        {"200", FakeReply::text("<result code=\"done\" />"), true, {}, {}},
        {"201", FakeReply::status(201), true, {}, {}},
        // Delicious refuses with a success status and its reason in the body.
        {"200 with a refusal",
         FakeReply::text("<?xml version=\"1.0\"?>\n<result code=\"item already exists\"/>"),
         false,
         {},
         "Delicious Error|item already exists"},
        {"200 with an empty refusal",
         FakeReply::text("<result code=\"\" />"),
         false,
         {},
         "Delicious Error|Unknown delicious request error, please try again later."},
        {"200 with another body", FakeReply::text("<html><body>ok</body></html>"), true, {}, {}},
        {"401", FakeReply::status(401), false, "refused", {}},
        {"403", FakeReply::status(403), false, "refused", {}},
        {"500",
         FakeReply::status(500),
         false,
         {},
         "Delicious Error|The delicious service encountered an error. Please try again later."},
        {"400", FakeReply::status(400), false, {}, "Delicious Error|Request failed. Please try again later."},
        {"dropped",
         FakeReply::text("x").dropped(),
         false,
         {},
         "Delicious Error|Unknown delicious request error, please try again later."},
    };
    // Signing in once is enough: every case saves with the same classic pair, and only the fake's
    // add reply changes.
    signInClassic();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All three records are cleared so each case's expectations see only its own save.
        progress.calls.clear();
        recorder.calls.clear();
        alerts.shown.clear();
        delicious.setAddReply(c.reply);
        GRDeliciousAccount::sharedDeliciousAccount().addTagWithOldId(kLink, kTitle, QString());
        // Two overlay calls, start and finish, mark the end of one save.
        ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
        EXPECT_EQ(progress.calls, (QStringList{"start Saving for Later|Saved", c.saved ? "finish yes" : "finish no"}));
        // A null delegateCall means the delegate must hear nothing.
        EXPECT_EQ(recorder.calls, c.delegateCall.isNull() ? QStringList() : QStringList{c.delegateCall});
        EXPECT_EQ(alertText(), c.alert);
    }
}

TEST_F(DeliciousClientTest, EveryValueOfAClassicSaveArrivesIntact)
{
    signInClassic();
    GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
    // The account's tag name is sent when a save brings no tags: in the second case, empty tags
    // send "default tag+1".
    account.setTagName(QStringLiteral("default tag+1"));
    const struct {
        QString tags;
        bool isPrivate;
        QString sentTags;
        QString shared;
    } cases[] = {{kTags, false, kTags, "yes"}, {QString(), true, "default tag+1", "no"}};
    for (const auto &c : cases) {
        progress.calls.clear();
        account.setIsSetPrivate(c.isPrivate);
        account.addTagWithOldId(kLink, kTitle, c.tags);
        ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
        // The query is decoded before comparing, so '&', '#', '+' and '%' in the values must come
        // through the encoding unchanged.
        const auto query = testsupport::decodedPairs(delicious.server.lastRequest().query);
        EXPECT_EQ(query.value("url"), kLink);
        EXPECT_EQ(query.value("description"), kTitle);
        EXPECT_EQ(query.value("tags"), c.sentTags);
        EXPECT_EQ(query.value("shared"), c.shared);
    }
}

TEST_F(DeliciousClientTest, AYahooIdSavesWithAVersion2CallSignedOverTheConfiguredAddress)
{
    // An hour of lifetime keeps the token valid, so no refresh comes before the save.
    storeYahooToken(std::chrono::hours(1));
    GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
    account.setIsSetPrivate(true);
    holdPendingBookmark();
    // With the empty username from holdPendingBookmark, the save takes the Yahoo path and reads
    // the held link, title and tags.
    account.addTagWithYahooId();
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
    EXPECT_EQ(progress.calls, (QStringList{"start Saving for Later|Saved", "finish yes"}))
        << "the fake checks the signature over its own address, port included";
    const testsupport::ReceivedRequest request = delicious.server.lastRequest();
    const auto query = testsupport::decodedPairs(request.query);
    EXPECT_EQ(query.value("url"), kLink);
    EXPECT_EQ(query.value("description"), kTitle);
    EXPECT_EQ(query.value("tags"), kTags);
    EXPECT_EQ(query.value("shared"), "no");
    EXPECT_FALSE(request.query.contains("oauth_")) << "OAuth values travel only in the header";
    EXPECT_TRUE(request.header("Authorization").startsWith("OAuth realm=\"yahooapis.com\",oauth_consumer_key="));
}

TEST_F(DeliciousClientTest, AnExpiredTokenIsRefreshedByItsSessionHandleBeforeTheSaveUnderOneOverlay)
{
    // A token whose expiry has passed and a token with no expiry time at all both take the refresh
    // path.
    const struct {
        const char *name;
        bool dropExpiry;
    } cases[] = {{"expired", false}, {"without an expiry time", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Minus one second puts the expiry just before the manual clock's now.
        storeYahooToken(-std::chrono::seconds(1));
        if (c.dropExpiry) {
            QVariantMap token = settings().deliciousAccessToken();
            token.remove(GRDeliciousOauth::ExpireTimeKey);
            settings().setDeliciousAccessToken(token);
        }
        const QString staleToken = yahoo.accessToken();
        progress.calls.clear();
        holdPendingBookmark();
        // The refreshed token is the one Delicious must see.
        GRDeliciousAccount::sharedDeliciousAccount().addTagWithYahooId();
        // The fake login service issues a new token on refresh. Once it differs from the stale
        // one, the fake Delicious service is told to accept it, so the save after the refresh can
        // succeed.
        ASSERT_TRUE(waitFor([&] { return yahoo.accessToken() != staleToken; }));
        delicious.acceptToken(yahoo.accessToken(), yahoo.accessSecret());
        ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
        EXPECT_EQ(progress.calls, (QStringList{"start Saving for Later|Saved", "finish yes"}));
        // The refreshed session handle is stored percent-encoded, and the new expiry is now plus
        // 3600 seconds on the manual clock, which has not moved.
        EXPECT_EQ(settings().deliciousAccessToken().value("oauth_session_handle").toString(),
                  QUrl::toPercentEncoding(yahoo.sessionHandle()));
        EXPECT_EQ(settings().deliciousAccessToken().value(GRDeliciousOauth::ExpireTimeKey).toDateTime(),
                  clock.now().addSecs(3600));
        // A finished save clears the held bookmark and the just-refreshed flag.
        EXPECT_TRUE(GRDeliciousAccount::sharedDeliciousAccount().saveTagUrl().isEmpty());
        EXPECT_FALSE(GRDeliciousAccount::sharedDeliciousAccount().justFreshAccessToken());
    }
}

TEST_F(DeliciousClientTest, AFailedRefreshWaitsOnTheClockThenEndsTheOverlayAndForgetsTheBookmark)
{
    storeYahooToken(-std::chrono::seconds(1));
    // From here on, every refresh fails with status 500.
    yahoo.server.route("GET", "/oauth/v2/get_token", FakeReply::status(500));
    holdPendingBookmark();
    progress.calls.clear();
    GRDeliciousAccount::sharedDeliciousAccount().addTagWithYahooId();
    // The failure has reached the client once it waits a second on the clock.
    ASSERT_TRUE(waitFor([this] { return clock.nextDueIn() == std::chrono::seconds(1); }));
    EXPECT_EQ(progress.calls, QStringList{"start Saving for Later|Saved"}) << "nothing before the clock moves";
    // Trace: after the one-second wait, another 1.8 s must pass before anything is reported. 1000
    // + 1700 = 2700 ms is still 100 ms short of 2800, so only the start is recorded.
    clock.advance(std::chrono::milliseconds(1000));
    clock.advance(std::chrono::milliseconds(1700));
    EXPECT_EQ(progress.calls.size(), 1) << "a refresh for a bookmark reports 1.8 seconds later";
    // The last 100 ms reaches 2800 ms, and the save ends with finish no.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(progress.calls, (QStringList{"start Saving for Later|Saved", "finish no"}));
    EXPECT_EQ(alertText(), "Delicious Error|The delicious service encountered an error. Please try again later.");
    EXPECT_TRUE(GRDeliciousAccount::sharedDeliciousAccount().saveTagUrl().isEmpty());
    EXPECT_FALSE(GRDeliciousAccount::sharedDeliciousAccount().justFreshAccessToken());
    EXPECT_FALSE(settings().deliciousAccessToken().isEmpty()) << "a service fault says nothing of the token";
}

TEST_F(DeliciousClientTest, ARefusedRefreshDropsTheTokenAndKeepsTheBookmarkForANewSignIn)
{
    // The fake login service does not know this session handle, and the refresh is answered with a
    // refusal rather than a fault.
    storeYahooToken(-std::chrono::seconds(1));
    QVariantMap token = settings().deliciousAccessToken();
    token.insert("oauth_session_handle", "stale-handle");
    settings().setDeliciousAccessToken(token);
    holdPendingBookmark();
    progress.calls.clear();
    GRDeliciousAccount::sharedDeliciousAccount().addTagWithYahooId();
    ASSERT_TRUE(waitFor([this] { return clock.nextDueIn() == std::chrono::seconds(1); }));
    // One step of 2800 ms covers both the one-second wait and the 1.8 s that follow it.
    clock.advance(std::chrono::milliseconds(2800));
    EXPECT_EQ(progress.calls, (QStringList{"start Saving for Later|Saved", "finish no"}));
    EXPECT_EQ(recorder.calls, QStringList{"refused"}) << "the dispatcher opens the sign-in form";
    EXPECT_EQ(alertText(), QString()) << "the form instead of an alert";
    // A refusal drops the stored token but keeps the held link, so the bookmark can still go out
    // after a new sign-in.
    EXPECT_TRUE(settings().deliciousAccessToken().isEmpty());
    EXPECT_EQ(GRDeliciousAccount::sharedDeliciousAccount().saveTagUrl(), kLink);
    EXPECT_FALSE(GRDeliciousAccount::sharedDeliciousAccount().justFreshAccessToken());
}

TEST_F(DeliciousClientTest, AfterASignInThePendingBookmarkGoesOutWithTheAccountJustSignedIn)
{
    // Classic: the Yahoo token is dropped and version 1 saves.
    storeYahooToken(std::chrono::hours(1));
    // Calling signInClassic after holdPendingBookmark leaves a username set, and that sends the
    // save down the classic path.
    holdPendingBookmark();
    signInClassic();
    GRDeliciousAccount::sharedDeliciousAccount().addTagAfterVerify();
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
    EXPECT_EQ(progress.calls.last(), "finish yes");
    EXPECT_EQ(delicious.server.lastRequest().path, "/v1/posts/add");
    EXPECT_TRUE(settings().deliciousAccessToken().isEmpty());

    // Yahoo ID: the classic credentials are stored empty and version 2 saves.
    storeYahooToken(std::chrono::hours(1));
    progress.calls.clear();
    // holdPendingBookmark empties the username again, so this time the fresh Yahoo token picks
    // version 2.
    holdPendingBookmark();
    GRDeliciousAccount::sharedDeliciousAccount().addTagAfterVerify();
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() >= 2; }));
    EXPECT_EQ(progress.calls.last(), "finish yes");
    EXPECT_EQ(delicious.server.lastRequest().path, "/v2/posts/add");
    EXPECT_EQ(settings().valueForKey(GRDeliciousAccount::UsernameKey).toString(), "");
}
