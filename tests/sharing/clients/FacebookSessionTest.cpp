/*
 * Tests FBSession: which instance serves the process, how resume, begin and logout read and write
 * the four settings keys, the order of delegate messages, and the limit on how fast requests
 * start. store writes the keys directly, as an earlier run would have left them.
 * expectStoredCleared checks what logout leaves behind: uid zero, empty strings, and the expiry
 * set to the clock's current time rather than to a null date. A ManualClock keeps stored times and
 * request start times exact.
 */
#include "net/Endpoints.h"
#include "sharing/SharingTest.h"
#include "sharing/clients/FacebookTestSupport.h"
#include "sharing/clients/FakeFacebook.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"
#include "support/ManualClock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

class FacebookSessionTest : public SharingTest {
protected:
    void store(qint64 uid, const QString &key, const QString &secret, const QDateTime &expires)
    {
        settings().setValue(uid, FBSession::UserIdKey);
        settings().setValue(key, FBSession::SessionKeyKey);
        settings().setValue(secret, FBSession::SessionSecretKey);
        settings().setValue(expires, FBSession::ExpiresKey);
    }
    void expectStoredCleared()
    {
        EXPECT_EQ(settings().integerForKey(FBSession::UserIdKey), 0);
        EXPECT_EQ(settings().valueForKey(FBSession::SessionKeyKey).toString(), QString());
        EXPECT_EQ(settings().valueForKey(FBSession::SessionSecretKey).toString(), QString());
        // Logout leaves the clock's current time as the expiry, not an empty date.
        EXPECT_EQ(settings().valueForKey(FBSession::ExpiresKey).toDateTime(), clock.now());
    }

    testsupport::ManualClock clock;
    RecordingSessionDelegate delegate;
    // The first FBSession constructed becomes FBSession::session(), and this fixture member is
    // that first one.
    FBSession session{kFacebookApiKey, kFacebookSecret, &delegate};
    // A fixed UTC moment in the past, so a session stored with it is always expired.
    const QDateTime past{QDate(2020, 5, 1), QTime(8, 0), Qt::UTC};
};

TEST_F(FacebookSessionTest, TheFirstSessionServesTheProcessUntilItIsDestroyed)
{
    EXPECT_EQ(FBSession::session(), &session);
    {
        FBSession second(kFacebookApiKey, kFacebookSecret);
        // A later session does not take over on its own.
        EXPECT_EQ(FBSession::session(), &session);
    }
    EXPECT_EQ(FBSession::session(), &session);
    auto third = std::make_unique<FBSession>(kFacebookApiKey, kFacebookSecret);
    // setSession replaces the process-wide session explicitly.
    FBSession::setSession(third.get());
    third.reset();
    // Destroying the current session leaves none, rather than falling back to the fixture's
    // session.
    EXPECT_EQ(FBSession::session(), nullptr);
}

TEST_F(FacebookSessionTest, ResumeTakesTheStoredSessionOnlyForAStoredUser)
{
    // A uid of zero means no stored user, so resume fails and no delegate is told, even though a
    // key and secret are present.
    store(0, "key", "secret", past);
    EXPECT_FALSE(session.resume());
    EXPECT_FALSE(session.isConnected());
    EXPECT_TRUE(delegate.calls.isEmpty());

    // The empty key counts as connected, and an expired session comes back unchanged.
    store(42, "", "secret", past);
    EXPECT_TRUE(session.resume());
    EXPECT_TRUE(session.isConnected());
    EXPECT_EQ(session.sessionKey(), QString());
    EXPECT_EQ(session.uid(), 42u);
    EXPECT_EQ(session.sessionSecret(), "secret");
    EXPECT_EQ(session.expirationDate(), past);
    // A successful resume reports a login with the stored uid.
    EXPECT_EQ(delegate.calls, QStringList{"login 42"});
}

TEST_F(FacebookSessionTest, TheStoredSessionBelongsToTheCurrentReaderAccount)
{
    session.begin(7, "key-of-first", "secret", past);
    testsupport::openTestAccount("other@example.com", "pw");
    // Under another reader account, clearCookies leaves the first account's session out of reach.
    session.clearCookies();
    EXPECT_FALSE(session.isConnected());

    testsupport::openTestAccount(Email, "secret");
    session.clearCookies();
    EXPECT_EQ(session.sessionKey(), "key-of-first");
    // begin notifies nobody (see the next test), so this single login comes from switching back to
    // the account that stored the session.
    EXPECT_EQ(delegate.calls, QStringList{"login 7"});
    // Removes the extra account so later tests start without it.
    testsupport::removeTestAccount("other@example.com");
}

TEST_F(FacebookSessionTest, BeginStoresTheSessionAndASessionWithoutExpiryStoresNow)
{
    // An empty expiry date is stored as the clock's current time.
    session.begin(testsupport::FakeFacebook::Uid, "key", "secret", {});
    EXPECT_EQ(quint64(settings().integerForKey(FBSession::UserIdKey)), testsupport::FakeFacebook::Uid);
    EXPECT_EQ(settings().valueForKey(FBSession::SessionKeyKey).toString(), "key");
    EXPECT_EQ(settings().valueForKey(FBSession::ExpiresKey).toDateTime(), clock.now());
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(FacebookSessionTest, LogoutOfAHeldSessionTellsTheDelegatesInOrderAndClearsTheStore)
{
    session.begin(42, "key", "secret", past);
    session.logout();
    // The list is compared whole, including the login between the two logout messages, so any
    // change in order or count fails.
    EXPECT_EQ(delegate.calls, (QStringList{"willLogout 42", "login 42", "logout"}));
    EXPECT_FALSE(session.isConnected());
    EXPECT_EQ(session.uid(), 0u);
    expectStoredCleared();
}

TEST_F(FacebookSessionTest, LogoutWithoutASessionOnlyClearsTheStore)
{
    // Only stored values exist and no session is held, so logout clears the store without any
    // delegate message.
    store(42, "key", "secret", past);
    session.logout();
    EXPECT_TRUE(delegate.calls.isEmpty());
    expectStoredCleared();
}

TEST_F(FacebookSessionTest, CancelLoginTellsOnlyWhenNotConnected)
{
    // An empty key counts as connected, so cancelLogin stays silent. No key at all (nullopt) means
    // not connected, and the delegate hears notLogin.
    session.setSessionKey(QString());
    session.cancelLogin();
    EXPECT_TRUE(delegate.calls.isEmpty());
    session.setSessionKey(std::nullopt);
    session.cancelLogin();
    EXPECT_EQ(delegate.calls, QStringList{"notLogin"});
}

TEST_F(FacebookSessionTest, ARemovedDelegateHearsNothingMore)
{
    RecordingSessionDelegate second;
    session.addDelegate(&second);
    session.removeDelegate(&delegate);
    // An empty stored secret does not stop resume.
    store(5, "key", "", past);
    session.resume();
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(second.calls, QStringList{"login 5"});
}

// At most three requests start within two seconds of the first of a burst, those made in the
// same instant included; the others wait and start in arrival order.
TEST_F(FacebookSessionTest, RequestsStartAtMostThreeEveryTwoSeconds)
{
    testsupport::FakeFacebook facebook(kFacebookApiKey, kFacebookSecret);
    facebook.setReply(testsupport::FakeReply::text("<ok/>").stallingAfter(0));
    Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookRest, facebook.server.baseUrl());
    RecordingRequestDelegate requests;
    std::vector<std::unique_ptr<FBRequest>> calls;
    auto send = [&] {
        calls.push_back(std::make_unique<FBRequest>(&session, &requests));
        calls.back()->call(FBRequest::GetSessionMethod, {{"auth_token", "t"}});
    };
    const QDateTime start = clock.now();
    for (int i = 0; i < 4; ++i)
        send();
    // The first three start at the same instant; the fourth waits.
    EXPECT_EQ(requests.starts, QList<QDateTime>(3, start));
    clock.advance(1500ms);
    send();
    send();
    // At 1.5 s the window is still full, so the two new requests queue behind the fourth.
    EXPECT_EQ(requests.starts.size(), 3);
    clock.advance(500ms);
    // At 2 s a new window opens, and the fourth, fifth and sixth start together in arrival order.
    EXPECT_EQ(requests.starts.mid(3), QList<QDateTime>(3, start.addMSecs(2000)));

    // A request destroyed while it waits is skipped.
    for (int i = 0; i < 4; ++i)
        send();
    // Index 7 is the second of the four just queued. Once it is destroyed, only three wait, and
    // all of them fit the window that opens at 4 s.
    calls[7].reset();
    clock.advance(2000ms);
    EXPECT_EQ(requests.starts.size(), 9);
    EXPECT_EQ(requests.starts.last(), start.addMSecs(4000));
    // This test redirected the endpoint itself, so it restores the shared Endpoints itself as
    // well.
    Endpoints::sharedInstance() = Endpoints::load();
}

} // namespace
