/*
 * Runs each share client against a fake server whose reply either trickles out slowly or keeps
 * growing without end, and checks that the exchange ends as a failure at the standard deadline or
 * at the standard maximum body size. Each ShareClient row holds two lambdas: one points a shared
 * singleton client at ShareOutcomes and starts its exchange, and the other finds that client's
 * running request. That second lambda returns null once the exchange has ended. The test redirects
 * the row's service to the fake server, starts the client, then advances the manual clock or
 * waits, and finally reads what ShareOutcomes recorded. TearDown detaches delegates, cancels
 * requests, dismisses alerts and restores endpoints, because the singletons carry over from row to
 * row.
 */
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "sharing/RecordedErrorAlerts.h"
#include "sharing/SharingTest.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/delicious/GRDeliciousAccessTokenDelegate.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRDeliciousAccountDelegate.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/pinboard/PinBoardAccount.h"
#include "sharing/pinboard/PinBoardAccountDelegate.h"
#include "sharing/readitlater/GRReadItLaterAccount.h"
#include "sharing/readitlater/GRReadItLaterAccountDelegate.h"
#include "sharing/shortening/GRURLShortingProtocol.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"
#include "sharing/twitter/OWXauth.h"
#include "support/FakeHttpServer.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TrickleClock.h"

#include <QPointer>
#include <QTest>
#include <algorithm>
#include <tuple>

using namespace std::chrono_literals;
using testsupport::FakeReply;

namespace {

const QString kLink = QStringLiteral("https://example.org/read?id=1");
const QString kTwitterUser = QStringLiteral("reader");

// What any share client tells its delegate, as "failed <code>" or "succeeded".
struct ShareOutcomes : GRDeliciousAccountDelegate,
                       GRDeliciousAccessTokenDelegate,
                       PinBoardAccountDelegate,
                       GRURLShortingProtocol,
                       GRTwitterAccountDelegate,
                       GRReadItLaterAccountDelegate {
    // Every failure callback funnels through here, so all clients record the same "failed <code>"
    // text and one expectation covers every row.
    void failed(const foundation::Error &error) { calls << QStringLiteral("failed %1").arg(error.code()); }

    void deliciousAccountDidLogin(GRDeliciousAccount *) override { calls << "succeeded"; }
    void deliciousAccountDidFailLoginWithError(GRDeliciousAccount *, const foundation::Error &error) override
    {
        failed(error);
    }
    void successUpdateAccessToken(GRDeliciousOauth *) override { calls << "succeeded"; }
    void failedUpdateAccessToken(const foundation::Error &error) override { failed(error); }
    void pinboardAccountDidLogin(PinBoardAccount *) override { calls << "succeeded"; }
    void pinboardAccountDidFailLoginWithError(PinBoardAccount *, const foundation::Error &error) override
    {
        failed(error);
    }
    void successedShortURLFromTo(const QString &, const QString &) override { calls << "succeeded"; }
    void failedShortURLFromError(const QString &, const foundation::Error &error) override { failed(error); }
    void twitterUpdateDidSent(GRTwitterAccount *) override { calls << "succeeded"; }
    void twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *, const foundation::Error &error) override
    {
        failed(error);
    }
    void readItLaterAccountDidFailSendUrl(GRReadItLaterAccount *, const foundation::Error &error) override
    {
        failed(error);
    }

    // Callbacks in the order they arrived. The test expects exactly one entry, so a second report
    // from the same exchange, or a success, fails the row.
    QStringList calls;
};

// A share client's exchange: the service the fake server stands for, how to start the exchange
// with a delegate, and the request while it runs (null once it has ended).
struct ShareClient {
    const char *name;
    QString service;
    // Configures the shared client, makes the given ShareOutcomes its delegate and begins the
    // exchange. The delegate lives in the fixture, which is why TearDown clears it from each
    // client.
    std::function<void(ShareOutcomes &)> start;
    // Polled by the test, which treats a null result as the end of the exchange.
    std::function<OWHttpRequest *()> exchange;
};

// Deadline rows use a trickling reply and expect TimedOut. Size rows use an endless reply and
// expect DataLengthExceedsMaximum.
enum class Bound { Deadline, Size };

// Lets gtest print a row by its client name rather than by its bytes.
void PrintTo(const ShareClient &client, std::ostream *stream)
{
    *stream << client.name;
}

void PrintTo(Bound bound, std::ostream *stream)
{
    *stream << (bound == Bound::Deadline ? "deadline" : "size");
}

// Builds a row for a URL-shortening service. All three such rows share GRURLShortingService and
// differ only in the shorten-type setting applied before each start, for example 2 for TinyURL.
ShareClient shortener(const char *name, const QString &service, int setting)
{
    return {name, service,
            [setting](ShareOutcomes &delegate) {
                GRConfiguration::sharedInstance()->setShortenType(setting);
                GRURLShortingService::sharedInstance().shortingURL(kLink, &delegate);
            },
            [] { return GRURLShortingService::sharedInstance().httpRequest(); }};
}

// Eight client rows. Combined with the two bounds below, they make sixteen test cases.
const ShareClient kClients[] = {
    {"Delicious", GRShareEndpoints::Delicious,
     [](ShareOutcomes &delegate) {
         GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
         account.setDelegate(&delegate);
         account.setUsername(QStringLiteral("del:user"));
         account.setPassword(QStringLiteral("secret"));
         // Starts the login exchange with the credentials set just above.
         account.verifyAccount();
     },
     [] { return GRDeliciousAccount::sharedDeliciousAccount().httpRequest(); }},
    {"YahooOauth", GRShareEndpoints::YahooLogin,
     [](ShareOutcomes &delegate) {
         GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
         oauth.setDelegate(&delegate);
         oauth.setOauthVerifier(QStringLiteral("verifier"));
         oauth.getAccessToken();
     },
     [] { return GRDeliciousOauth::sharedOauth().httpRequest(); }},
    {"Pinboard", GRShareEndpoints::Pinboard,
     [](ShareOutcomes &delegate) {
         PinBoardAccount &account = PinBoardAccount::sharedPinBoardAccount();
         account.setPinboardDelegate(&delegate);
         account.setUsername(QStringLiteral("pin:user"));
         account.setPassword(QStringLiteral("secret"));
         account.setUrl(kLink);
         account.setDescription(QStringLiteral("Title"));
         account.sendPinBroad();
     },
     []() -> OWHttpRequest * {
         // The running request is looked up among the account's direct OWHttpRequest children. The
         // first one still running is returned, and when none is running the exchange counts as
         // ended.
         const QList<OWHttpRequest *> requests =
             PinBoardAccount::sharedPinBoardAccount().findChildren<OWHttpRequest *>(Qt::FindDirectChildrenOnly);
         const auto running = std::find_if(requests.cbegin(), requests.cend(),
                                           [](OWHttpRequest *request) { return request->isRunning(); });
         return running == requests.cend() ? nullptr : *running;
     }},
    shortener("Bitly", GRShareEndpoints::Bitly, 1),
    shortener("TinyURL", GRShareEndpoints::TinyURL, 2),
    shortener("IsGd", GRShareEndpoints::IsGd, 3),
    {"Twitter", GRShareEndpoints::Twitter,
     [](ShareOutcomes &delegate) {
         // A username and a token saved under it are put in place before sending. TearDown removes
         // the token again.
         GRConfiguration::sharedInstance()->setValue(kTwitterUser, GRTwitterAccount::UsernameKey);
         OWXauth::saveToken(OAToken(QStringLiteral("key"), QStringLiteral("secret")), kTwitterUser);
         GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
         account.setDelegate(&delegate);
         account.sendTwitterMessage(QStringLiteral("Reading ") + kLink);
     },
     [] { return GRTwitterAccount::sharedTwitterAccount().httpRequest(); }},
    {"ReadItLater", GRShareEndpoints::ReadItLater,
     [](ShareOutcomes &delegate) {
         // The credentials go into the configuration before addURL, which starts the exchange.
         GRConfiguration::sharedInstance()->setValue(QStringLiteral("reader"), GRReadItLaterAccount::UsernameKey);
         GRConfiguration::sharedInstance()->setValue(QStringLiteral("secret"), GRReadItLaterAccount::PasswordKey);
         GRReadItLaterAccount &account = GRReadItLaterAccount::sharedReadItLaterAccount();
         account.setDelegate(&delegate);
         account.addURL(kLink, QStringLiteral("Title"));
     },
     [] { return GRReadItLaterAccount::sharedReadItLaterAccount().httpRequest(); }},
};

class ShareClientBoundsTest : public SharingTest, public ::testing::WithParamInterface<std::tuple<ShareClient, Bound>> {
protected:
    void TearDown() override
    {
        // An exchange that outlived its bound must not report to this test's recorder later.
        GRDeliciousAccount::sharedDeliciousAccount().setDelegate(nullptr);
        GRDeliciousOauth::sharedOauth().setDelegate(nullptr);
        PinBoardAccount::sharedPinBoardAccount().setPinboardDelegate(nullptr);
        // Requests are cancelled as well as delegates cleared, so that an exchange still running
        // cannot carry on into the next row.
        PinBoardAccount::sharedPinBoardAccount().cancelSaves();
        GRURLShortingService::sharedInstance().cancel();
        GRTwitterAccount::sharedTwitterAccount().cancelRequest();
        GRTwitterAccount::sharedTwitterAccount().setDelegate(nullptr);
        GRReadItLaterAccount::sharedReadItLaterAccount().cancelRequest();
        GRReadItLaterAccount::sharedReadItLaterAccount().setDelegate(nullptr);
        // Dismisses every alert the clients raised, topmost first, so that none is left showing
        // for the next row.
        while (alerts.top())
            alerts.clickButton(0);
        OWXauth::removeAccessToken(kTwitterUser);
        // Reloads the endpoints so the base URL pointed at this row's server does not leak into
        // later tests.
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }

    // The clock that deadlines and trickled replies run on. Only the test moves it forward.
    testsupport::ManualClock clock;
    testsupport::FakeHttpServer server;
    ShareOutcomes outcomes;
    RecordingAlertPresenter alerts;
    RecordedErrorAlerts errorAlerts;
};

// A reply that drips for ever, or one that never stops growing, ends the exchange as a failure at
// the standard deadline or size, and the client's delegate hears of it.
TEST_P(ShareClientBoundsTest, AReplyThatNeverEndsFailsAtTheStandardBound)
{
    const auto &[client, bound] = GetParam();
    // Not a type the server compresses, so a body goes out as it is.
    const QByteArray binary = "application/octet-stream";
    // Deadline rows get a large body handed out in small pieces on the clock. Size rows get a 64
    // KiB body repeated without end.
    const FakeReply reply = bound == Bound::Deadline ? FakeReply::text(QByteArray(100000, 'x'), binary).trickled(1, 2ms)
                                                     : FakeReply::text(QByteArray(64 * 1024, 'x'), binary).endless(1ms);
    // Both verbs are routed for every path, because the clients differ in method and path.
    server.route("GET", "/*", reply);
    server.route("POST", "/*", reply);
    // Only the row's own service is pointed at the fake server.
    Endpoints::sharedInstance().setBaseURL(client.service, server.baseUrl());

    client.start(outcomes);
    // The QPointer becomes null if the request object is destroyed, so the size check below never
    // reads a deleted request.
    const QPointer<OWHttpRequest> exchange = client.exchange();
    ASSERT_TRUE(exchange);
    const auto ended = [&] { return client.exchange() == nullptr; };
    if (bound == Bound::Deadline) {
        // Advances the clock while feeding the trickled reply, for at most twice the deadline. The
        // helper must report the standard deadline as the point where the exchange ended, neither
        // earlier nor later.
        ASSERT_EQ(testsupport::advanceWithTrickle(clock, server, ended, 2 * sys::UrlRequest::StandardDeadline),
                  sys::UrlRequest::StandardDeadline);
    } else {
        // Once it holds more than the size, the client would take the reply whole.
        const auto pastTheSize = [&] {
            return exchange && exchange->receiveData().size() > sys::UrlRequest::StandardMaximumBodySize;
        };
        // Waits in real time, for at most 60 s. Stopping as soon as the request holds more than
        // the maximum keeps an unbounded exchange from hanging the test, and the next assertion
        // then fails that row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended() || pastTheSize(); }, 60000));
        ASSERT_TRUE(ended());
    }
    // The Yahoo login tells its failure a moment later, on the clock.
    while (outcomes.calls.isEmpty() && clock.advanceToNext()) {
    }
    // Both codes are compared as ints because the recorded text carries only the plain number.
    const int code = bound == Bound::Deadline ? int(foundation::Error::TimedOut)
                                              : int(sys::UrlConnection::DataLengthExceedsMaximum);
    // Exactly one report, and it is the failure matching the row's bound.
    EXPECT_EQ(outcomes.calls, QStringList(QStringLiteral("failed %1").arg(code)));
}

// Builds test names such as "PinboardDeadline" or "BitlySize" from the client name and the bound.
std::string rowName(const ::testing::TestParamInfo<std::tuple<ShareClient, Bound>> &row)
{
    const ShareClient &client = std::get<0>(row.param);
    return std::string(client.name) + (std::get<1>(row.param) == Bound::Deadline ? "Deadline" : "Size");
}

// Pairs every client row with both bounds.
INSTANTIATE_TEST_SUITE_P(ShareClients, ShareClientBoundsTest,
                         ::testing::Combine(::testing::ValuesIn(kClients),
                                            ::testing::Values(Bound::Deadline, Bound::Size)),
                         rowName);

} // namespace
