// The SDK's HTTP layer: what counts as delivered, bodies and redirects, exchanges asked for on
// other threads, the time-out, and the URL helpers.
#include "analytics/transport/TallyHTTPEater.h"
#include "analytics/transport/TallyHTTPResponse.h"
#include "platform/foundation/PropertyList.h"
#include "platform/system/UrlConnection.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using testsupport::FakeReply;

namespace {

// Header map sent with most requests in this file; the cookie test expects this Content-Type to
// reach the server unchanged alongside a binary body.
const TallyHTTPEater::HeaderFields OctetStream{{"Content-Type", "application/octet-stream"}};

// A new fixture is built for each test, so every test gets its own fake server and clock. The
// time-out test moves the exchange's time-out forward only by advancing this clock.
class TransportTest : public ::testing::Test {
protected:
    // Routes the given reply for POST /aap.do before each send, then posts the fixed body "report"
    // through the plain post entry point and hands back whatever response it built.
    TallyHTTPResponse post(const FakeReply &reply)
    {
        server.route("POST", "/aap.do", reply);
        return TallyHTTPEater::post(QUrl(server.url("/aap.do")), "report", OctetStream);
    }

    // A GET as the rest of the application sends it, keeping the cookies the host sets.
    void getKeepingCookies(const QString &path)
    {
        // Both callbacks set the flag, so the wait below ends on a failure as well as on a finish;
        // only a wait longer than ten seconds fails the helper.
        struct Ended : sys::UrlConnectionDelegate {
            void connectionDidFinishLoading(sys::UrlConnection *) override { ended = true; }
            void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &) override { ended = true; }
            bool ended = false;
        } delegate;
        // Goes through the ordinary application connection rather than TallyHTTPEater, so the
        // host's Set-Cookie is stored as the rest of the application would store it.
        sys::UrlConnection connection(sys::UrlRequest(QUrl(server.url(path))), &delegate);
        connection.start();
        // qWaitFor keeps processing events while it polls. ASSERT_TRUE inside a void helper
        // returns from the helper only, not from the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ended; }, 10000));
    }

    testsupport::ManualClock clock;
    testsupport::FakeNetworkReachability network;
    testsupport::FakeHttpServer server;
};

TEST_F(TransportTest, OnlyAWholeReplyWithAStatusFrom200To399IsASuccess)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool success;
    };
    // The 399 case uses an unusual reason phrase to show that the numeric range decides, not the
    // text. The last case promises 1000 bytes but delivers only 10.
    const QList<Case> cases{{"200", FakeReply::text("ok"), true},
                            {"399", FakeReply::status(399, "odd"), true},
                            {"400", FakeReply::status(400), false},
                            {"500", FakeReply::status(500), false},
                            {"200 cut short", FakeReply::text(QByteArray(1000, 'x')).truncatedAt(10), false}};
    for (const Case &test : cases) {
        // Tags any failure inside this iteration with the case name, because every case goes
        // through the same two expectations.
        SCOPED_TRACE(test.name);
        const TallyHTTPResponse response = post(test.reply);
        EXPECT_EQ(response.isSuccess(), test.success) << response.description().toStdString();
        // In each case isError is expected to be the exact opposite of isSuccess.
        EXPECT_EQ(response.isError(), !test.success);
    }
    // A truncated reply still reports 200, yet carries an error, so success cannot be judged from
    // the status code alone.
    const TallyHTTPResponse cut = post(FakeReply::text(QByteArray(1000, 'x')).truncatedAt(10));
    EXPECT_EQ(cut.statusCode(), 200);
    EXPECT_FALSE(cut.error().isNull());
}

TEST_F(TransportTest, TheRequestIsAPlainPostOfTheBodyWithoutTheHostsCookies)
{
    // /visit sets a cookie; /leave expires it with Max-Age=0 and is called at the end so the
    // stored cookie does not stay behind.
    server.route("GET", "/visit", FakeReply::text("ok").withHeader("Set-Cookie", "visitor=42; Path=/"));
    server.route("GET", "/leave", FakeReply::text("ok").withHeader("Set-Cookie", "visitor=; Max-Age=0; Path=/"));
    getKeepingCookies("/visit");
    // The second visit is what proves the cookie is kept: the first request has none to send, and
    // the second sends back what the first set.
    getKeepingCookies("/visit");
    ASSERT_EQ(server.lastRequest().header("Cookie"), "visitor=42") << "the host's cookie is stored";
    server.route("POST", "/aap.do", FakeReply::text("ok"));
    // The explicit length 9 keeps the leading zero byte in the body, which checks that a binary
    // body survives intact. The 5 is the time-out in seconds; false asks for the reply to be
    // returned.
    TallyHTTPEater::sendMethod("POST", QUrl(server.url("/aap.do")), QByteArray("\x00\x0f report", 9), OctetStream, 5,
                               false);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.body, QByteArray("\x00\x0f report", 9));
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    // The host has a stored cookie at this point, yet the report request must go out without any
    // Cookie header.
    EXPECT_FALSE(request.hasHeader("Cookie"));
    getKeepingCookies("/leave");
}

TEST_F(TransportTest, BodiesAndHeadersOfTheReply)
{
    // A 204 yields a non-null but empty body, which tells "the reply had no body" apart from the
    // null body of an exchange that never got a reply.
    const TallyHTTPResponse empty = post(FakeReply::status(204));
    EXPECT_FALSE(empty.body().isNull());
    EXPECT_TRUE(empty.body().isEmpty());

    const TallyHTTPResponse answered = post(FakeReply::text("thanks").withHeader("X-Tally", "7"));
    EXPECT_EQ(answered.body(), "thanks");
    EXPECT_EQ(answered.headers().value("X-Tally").toString(), "7");

    // Nothing is expected to listen on port 1 of the loopback address, so no reply arrives at all.
    // The optional is dereferenced because the final argument false asks for a response.
    const TallyHTTPResponse refused =
        *TallyHTTPEater::sendMethod("POST", QUrl("http://127.0.0.1:1/aap.do"), "r", OctetStream, 5, false);
    // With no reply, the status is 0, the body is null rather than empty, there are no headers,
    // and the error is set.
    EXPECT_EQ(refused.statusCode(), 0);
    EXPECT_TRUE(refused.body().isNull());
    EXPECT_TRUE(refused.headers().isEmpty());
    EXPECT_FALSE(refused.error().isNull());
}

TEST_F(TransportTest, ARedirectIsFollowedToTheFinalReply)
{
    server.route("GET", "/old", FakeReply::redirect("/new"));
    server.route("GET", "/new", FakeReply::text("moved here"));
    // get follows the redirect on its own; the response describes /new, not the redirect itself.
    const TallyHTTPResponse response = TallyHTTPEater::get(QUrl(server.url("/old")));
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.body(), "moved here");
}

TEST_F(TransportTest, AnExchangeAskedForOnAnotherThreadRunsOnTheMainThread)
{
    server.route("POST", "/aap.do", FakeReply::text("ok"));
    // The worker writes response and the main thread reads it only after join, which orders the
    // two accesses; done is atomic only so the wait can poll it.
    std::optional<TallyHTTPResponse> response;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        response = TallyHTTPEater::post(QUrl(server.url("/aap.do")), "from a worker", OctetStream);
        done = true;
    });
    // qWaitFor keeps the main thread's event loop turning; the test relies on that loop to carry
    // out an exchange asked for on the worker thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    sender.join();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isSuccess());
}

TEST_F(TransportTest, TheTimeOutBoundsTheWholeExchange)
{
    // The trickled reply keeps sending data throughout, so a limit on idle time would never fire;
    // only a limit on the whole exchange can end it.
    server.route("POST", "/aap.do", FakeReply::text(QByteArray(100, 'x')).trickled(1, 1s));
    std::optional<TallyHTTPResponse> response;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        response = TallyHTTPEater::sendMethod("POST", QUrl(server.url("/aap.do")), "r", OctetStream, 5, false);
        done = true;
    });
    // The clock is advanced only once the request has arrived, so the five seconds are counted
    // from the start of the exchange.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    // The reply keeps moving, yet the exchange ends five seconds after it began.
    for (int second = 0; second < 4; ++second) {
        // After four one-second steps, 4 s have passed against a 5 s limit, so the exchange must
        // still be running. qWait(0) lets the events due at each step run.
        clock.advance(1s);
        QTest::qWait(0);
    }
    EXPECT_FALSE(done);
    // The fifth second reaches the 5 s limit given to sendMethod, so the exchange ends with
    // TimedOut.
    clock.advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    sender.join();
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->isSuccess());
    EXPECT_EQ(response->error().code(), foundation::Error::TimedOut);
}

TEST_F(TransportTest, AReplyIsHeldToTheStandardSize)
{
    // Chunks of 16 KiB arrive every millisecond with no end, so the exchange can only stop when
    // the reply grows past the size limit.
    server.route("POST", "/aap.do", FakeReply::text(QByteArray(16 * 1024, 'x'), "application/octet-stream").endless(1ms));
    const std::optional<TallyHTTPResponse> response =
        TallyHTTPEater::sendMethod("POST", QUrl(server.url("/aap.do")), "r", OctetStream, 5, false);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->isSuccess());
    EXPECT_EQ(response->error().code(), sys::UrlConnection::DataLengthExceedsMaximum);
}

TEST_F(TransportTest, ASendWhoseReplyNobodyReadsStillGoesOut)
{
    server.route("POST", "/aap.do", FakeReply::text("ok"));
    // With the final argument true, no response is returned (the optional is empty), yet the
    // request must still reach the server. The wait is needed because the send finishes after the
    // call returns.
    EXPECT_FALSE(TallyHTTPEater::sendMethod("POST", QUrl(server.url("/aap.do")), "r", OctetStream, 5, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    EXPECT_EQ(server.lastRequest().body, "r");
}

TEST_F(TransportTest, ASavedReplyIsReadFromItsPropertyList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reply.plist");
    const QVariantMap headers{{"Content-Type", "application/octet-stream"}};
    // statusCode is written as a 64-bit integer, and the list uses the binary plist format, the
    // form readFromURL has to parse here.
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{"body", QByteArray("\x01\x02" "ads")}, {"statusCode", qint64(200)}, {"headers", headers}}, path,
        foundation::PropertyList::Format::Binary));
    // Both a file URL and a bare path must be accepted, and each must give the same reply.
    for (const QString &location : {QUrl::fromLocalFile(path).toString(), path}) {
        const TallyHTTPResponse saved = TallyHTTPResponse::readFromURL(location);
        EXPECT_EQ(saved.statusCode(), 200) << location.toStdString();
        // The literal is split in two so that the hex escape ends after \x02; written as one
        // piece, the following letters a and d would be read as more hex digits.
        EXPECT_EQ(saved.body(), QByteArray("\x01\x02" "ads"));
        EXPECT_EQ(saved.headers(), headers);
        EXPECT_TRUE(saved.isSuccess());
    }

    // A missing file gives an empty response, with status 0 and no success, instead of failing the
    // test with an exception.
    const TallyHTTPResponse missing = TallyHTTPResponse::readFromURL("file:///nowhere/reply.plist");
    EXPECT_EQ(missing.statusCode(), 0);
    EXPECT_FALSE(missing.isSuccess());
}

TEST(TallyHTTPEaterTest, UrlsAreBuiltFromTheirParts)
{
    struct Case {
        QString protocol;
        QString host;
        int port;
        QString path;
        QVariant query;
        QString url;
    };
    // These cases expect that an empty protocol becomes http, that ports 0 and 80 are left out
    // whatever the protocol, that an empty path adds no slash, and that a map query is joined in
    // key order with the space left unencoded.
    const QList<Case> cases{
        {QString(), "data.example", 0, "aap.do", {}, "http://data.example/aap.do"},
        {"https", "data.example", 80, QString(), {}, "https://data.example"},
        {"https", "data.example", 8443, "a", QString("x=1"), "https://data.example:8443/a?x=1"},
        {"http", "h", 81, QString(), QVariantMap{{"a", "1"}, {"b", "two words"}}, "http://h:81?a=1&b=two words"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TallyHTTPEater::urlWithProtocol(test.protocol, test.host, test.port, test.path, test.query), test.url);
}

} // namespace
