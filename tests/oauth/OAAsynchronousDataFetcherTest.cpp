/*
 * Runs signed OAuth POST requests through OAAsynchronousDataFetcher against a local FakeHttpServer
 * and records each callback in an Outcome. fetcherFor builds the request with consumer "ck"/"cs"
 * and wires both the finish and the fail callback to one Outcome, so a test can wait until either
 * counter moves and then check which one did. The tests cover four cases: a completed exchange of
 * any HTTP status goes to the finish callback, and connection failures and stalled replies go to
 * the fail callback. A cancelled fetch reports nothing, and OAToken keeps its key and secret in
 * the standard user defaults.
 */
#include "oauth/OAAsynchronousDataFetcher.h"
#include "oauth/OAToken.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/TrickleClock.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Not a type the server compresses, so a body goes out as it is.
const QByteArray kBinary = "application/octet-stream";

// Counts calls to each callback so a test can assert that exactly one fired; didSucceed comes from
// the ticket of whichever fired last, and data or error from that same call.
struct Outcome {
    int finished = 0;
    int failed = 0;
    bool didSucceed = false;
    QByteArray data;
    foundation::Error error;
};

OAMutableURLRequest tokenRequest(const QString &url)
{
    OAMutableURLRequest request(QUrl(url), OAConsumer("ck", "cs"));
    request.setMethod("POST");
    return request;
}

// The fetcher is returned without an owner; the callbacks capture outcome by reference, so each
// caller keeps its Outcome alive until its wait ends.
OAAsynchronousDataFetcher *fetcherFor(const QString &url, Outcome &outcome)
{
    return OAAsynchronousDataFetcher::asynchronousFetcher(
        tokenRequest(url),
        [&](const OAServiceTicket &ticket, const QByteArray &data) {
            ++outcome.finished;
            outcome.didSucceed = ticket.didSucceed();
            outcome.data = data;
        },
        [&](const OAServiceTicket &ticket, const foundation::Error &error) {
            ++outcome.failed;
            outcome.didSucceed = ticket.didSucceed();
            outcome.error = error;
        });
}

} // namespace

TEST(OAAsynchronousDataFetcher, SignsSendsAndReportsEveryCompletedExchange)
{
    FakeHttpServer server;
    server.route("POST", "/oauth/request_token", FakeReply::text("oauth_token=t&oauth_token_secret=s"));
    server.route("POST", "/oauth/refused", FakeReply::status(401, "bad signature"));

    Outcome granted;
    // A QPointer rather than a raw pointer, so the test can see the fetcher delete itself after
    // reporting.
    QPointer<OAAsynchronousDataFetcher> fetcher = fetcherFor(server.url("/oauth/request_token"), granted);
    fetcher->start();
    // Waiting on the sum of both counters ends the wait on either callback, so a wrong failure
    // report shows up as a failed expectation instead of a 10 second timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted.finished + granted.failed > 0; }, 10000));
    EXPECT_EQ(granted.finished, 1);
    EXPECT_TRUE(granted.didSucceed);
    // Parsing the body as a token reply and finding secret "s" shows the reply bytes reached the
    // callback unchanged.
    EXPECT_EQ(OAToken::createWithHTTPResponseBody(QString::fromUtf8(granted.data)).secret(), "s");
    // The header has to open with the empty realm and the consumer key, which shows the request
    // was signed before it went out.
    EXPECT_TRUE(server.lastRequest().header("Authorization").startsWith("OAuth realm=\"\", oauth_consumer_key=\"ck\""));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetcher.isNull(); }, 10000)) << "a fetcher made to let go deletes itself";

    Outcome refused;
    fetcherFor(server.url("/oauth/refused"), refused)->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.finished + refused.failed > 0; }, 10000));
    // A 401 still counts as a completed exchange: the finish callback fires with the error body as
    // data, and only the ticket reports the failure.
    EXPECT_EQ(refused.finished, 1);
    EXPECT_FALSE(refused.didSucceed);
    EXPECT_EQ(refused.data, "bad signature");
}

TEST(OAAsynchronousDataFetcher, TransportFailuresFailAndCancelledFetchesSayNothing)
{
    const testsupport::FakeNetworkReachability network;
    int closedPort = 0;
    {
        // The server exists only inside this block, so by the time the fetcher connects its port
        // is closed and the fetch fails with CannotConnectToHost.
        FakeHttpServer gone;
        closedPort = gone.port();
    }
    Outcome unreachable;
    fetcherFor(QStringLiteral("http://127.0.0.1:%1/oauth").arg(closedPort), unreachable)->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unreachable.failed > 0; }, 10000));
    EXPECT_EQ(unreachable.finished, 0);
    EXPECT_EQ(unreachable.error.code(), foundation::Error::CannotConnectToHost);

    FakeHttpServer server;
    server.route("POST", "/slow", FakeReply::text("late").delayedBy(std::chrono::milliseconds(100)));
    server.route("POST", "/slower", FakeReply::text("later").delayedBy(std::chrono::milliseconds(300)));
    Outcome cancelled;
    // Cancelled straight after start, before its 100 ms reply can arrive.
    OAAsynchronousDataFetcher *fetcher = fetcherFor(server.url("/slow"), cancelled);
    fetcher->start();
    fetcher->cancel();
    // The control reply is due 300 ms after its start, after the cancelled reply would have come,
    // so once it finishes the cancelled fetch has had time to report and must not have.
    Outcome control;
    fetcherFor(server.url("/slower"), control)->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.finished > 0; }, 10000));
    EXPECT_EQ(cancelled.finished + cancelled.failed, 0);
}

TEST(OAAsynchronousDataFetcher, AReplyThatNeverEndsFailsAtTheStandardSizeOrDeadline)
{
    testsupport::ManualClock clock;
    FakeHttpServer server;
    // kBinary keeps the server from compressing the 64 KiB chunk, and the reply never ends, so the
    // fetch can only stop once the data it has received passes the maximum length.
    server.route("POST", "/endless", FakeReply::text(QByteArray(64 * 1024, 'x'), kBinary).endless(1ms));
    // One byte at a time would take far longer than the deadline for 100000 bytes, while bytes
    // keep arriving, so no idle gap ends the fetch and only the request deadline can stop it.
    server.route("POST", "/drip", FakeReply::text(QByteArray(100000, 'x'), kBinary).trickled(1, 2ms));

    Outcome endless;
    fetcherFor(server.url("/endless"), endless)->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless.finished + endless.failed > 0; }, 20000));
    EXPECT_EQ(endless.failed, 1);
    EXPECT_EQ(endless.error.code(), sys::UrlConnection::DataLengthExceedsMaximum);

    Outcome dripping;
    fetcherFor(server.url("/drip"), dripping)->start();
    const auto ended = [&] { return dripping.finished + dripping.failed > 0; };
    // advanceWithTrickle moves the clock while the server drips bytes; asking for up to twice the
    // deadline and getting back exactly StandardDeadline shows the fetch ended when the deadline
    // passed.
    EXPECT_EQ(testsupport::advanceWithTrickle(clock, server, ended, 2 * sys::UrlRequest::StandardDeadline),
              sys::UrlRequest::StandardDeadline);
    EXPECT_EQ(dripping.failed, 1);
    EXPECT_EQ(dripping.error.code(), foundation::Error::TimedOut);
}

TEST(OAToken, KeepsKeyAndSecretInTheStandardUserDefaults)
{
    auto &defaults = foundation::UserDefaults::standardUserDefaults();
    // The stored keys put the second argument first: ("twitter", "ann") is written as
    // OAUTH_ann_twitter_KEY and OAUTH_ann_twitter_SECRET.
    OAToken("key", "secret").storeInUserDefaults("twitter", "ann");
    EXPECT_EQ(defaults.stringForKey("OAUTH_ann_twitter_KEY"), "key");
    EXPECT_EQ(defaults.stringForKey("OAUTH_ann_twitter_SECRET"), "secret");
    const std::optional<OAToken> stored = OAToken::createWithUserDefaults("twitter", "ann");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key(), "key");
    EXPECT_EQ(stored->secret(), "secret");

    defaults.removeObject("OAUTH_ann_twitter_SECRET");
    EXPECT_FALSE(OAToken::createWithUserDefaults("twitter", "ann")) << "a key without its secret is no token";
    // Removing clears the key entry as well, so objectForKey gives back an invalid value.
    OAToken::removeFromUserDefaults("twitter", "ann");
    EXPECT_FALSE(defaults.objectForKey("OAUTH_ann_twitter_KEY").isValid());
}
