/*
 * Runs OWHttpRequest against a local fake HTTP server, with a recording delegate collecting each
 * report. The tests cover HTTP error statuses delivered as completed exchanges, content-type
 * classification, URL escaping, building parameters, form bodies and multipart bodies, Basic
 * credentials, redirects, transport failures, the watchdog and the idle time-out under a manual
 * clock, cancellation, activity indicator counts and delegate lifetime. Most tests wait for the
 * reports they expect and then settle, so that a second, unwanted report would show in the count.
 * The request time-out is static, so the fixture restores it after each test.
 */
#include "net/OWHttpRequest.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/system/UrlConnection.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"
#include "net/RecordingDelegate.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::FakeHttpServer;
using testsupport::FakeNetworkReachability;
using testsupport::FakeReply;

namespace {

class HttpRequestTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // setRequestTimeout is static; without this reset, a test's 10-minute time-out would carry
        // into the tests after it.
        OWHttpRequest::setRequestTimeout(OWHttpRequest::DefaultRequestTimeout);
    }

    // Lets queued calls and deferred deletions run, so a second report would show.
    static void settle()
    {
        // Several rounds, because deletions and queued calls run in one round can post further
        // events.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Starts on Wi-Fi; only the offline test switches it.
    FakeNetworkReachability network{FakeNetworkReachability::Network::WiFi};
    FakeHttpServer server;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(HttpRequestTest, AnHttpErrorStatusIsACompletedExchange)
{
    server.route("GET", "/missing", FakeReply::status(404).withBody("gone away", "text/xml"));
    OWHttpRequest request(&delegate, QStringLiteral("context"));
    request.requestGET(server.url("/missing"));
    ASSERT_TRUE(delegate.waitForReports());
    settle();
    ASSERT_EQ(delegate.reports.size(), 1);
    // "succeeded" means the server answered, whatever the status: a 404 with a body is a completed
    // exchange.
    EXPECT_TRUE(delegate.reports[0].succeeded);
    EXPECT_EQ(request.statusCode(), 404);
    EXPECT_EQ(request.receiveData(), "gone away");
    EXPECT_EQ(request.contentType(), OWHttpRequest::ContentTypeXML);
    // The extra data is the context handed to the constructor.
    EXPECT_EQ(request.extraData().toString(), "context");
    EXPECT_FALSE(request.isRunning());
}

TEST_F(HttpRequestTest, EveryHttpErrorStatusArrivesAsAnAnswer)
{
    const QList<int> statuses{400, 401, 403, 405, 409, 418, 429, 500, 503};
    for (const int status : statuses) {
        SCOPED_TRACE(status);
        server.route("POST", "/edit", FakeReply::status(status, "refused"));
        // A fresh delegate each round, so reports[0] is always this round's report.
        RecordingDelegate answers;
        OWHttpRequest request(&answers);
        request.requestPOST(server.url("/edit"), QVariantMap{{"a", "1"}}, {});
        ASSERT_TRUE(answers.waitForReports());
        EXPECT_TRUE(answers.reports[0].succeeded) << answers.reports[0].error.toString().toStdString();
        EXPECT_EQ(request.statusCode(), status);
        EXPECT_EQ(request.receiveData(), "refused");
    }
}

TEST_F(HttpRequestTest, RecognisesTheContentTypeOfTheReply)
{
    // Parameters after ";" do not matter; an unknown type such as text/html is unrecognised rather
    // than an error.
    const QList<QPair<QByteArray, int>> cases{
        {"application/atom+xml; charset=UTF-8", OWHttpRequest::ContentTypeXML},
        {"application/json", OWHttpRequest::ContentTypeJSON},
        {"text/javascript; charset=UTF-8", OWHttpRequest::ContentTypeJSON},
        {"text/html", OWHttpRequest::ContentTypeUnrecognised},
    };
    for (const auto &[type, expected] : cases) {
        server.route("GET", "/typed", FakeReply::text("{}", type));
        RecordingDelegate recorder;
        OWHttpRequest request(&recorder);
        request.requestGET(server.url("/typed"));
        ASSERT_TRUE(recorder.waitForReports());
        EXPECT_EQ(request.contentType(), expected) << type.data();
    }
}

TEST_F(HttpRequestTest, EscapesTheUrlButKeepsEscapesAlreadyThere)
{
    server.route("GET", "/*", FakeReply::text("ok"));
    OWHttpRequest request(&delegate);
    // The URL holds a space, a non-ASCII letter, a "+" and an existing "%26", which must not
    // become "%2526".
    request.requestGET(server.url("/a b/é?q=1+2&r=%26x&s=a b"));
    ASSERT_TRUE(delegate.waitForReports());
    const auto received = server.lastRequest();
    // The é leaves as the escapes of its two UTF-8 bytes.
    EXPECT_EQ(received.path, "/a%20b/%C3%A9");
    // "+" leaves as "%2b"; the network layer writes every escape in upper case, which is the same URL.
    EXPECT_EQ(received.query, "q=1%2B2&r=%26x&s=a%20b");
    // The defaults every request gets: a 15-second time-out, no cookie handling and no cache.
    EXPECT_EQ(request.URLRequest().timeout(), 15s);
    EXPECT_FALSE(request.URLRequest().shouldHandleCookies());
    EXPECT_EQ(request.URLRequest().cachePolicy(), sys::UrlRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData);
}

TEST_F(HttpRequestTest, BuildsParameterStringsInKeyOrderWithValuesAsGiven)
{
    // An empty map gives a null string and a null body, and makeURL then adds no "?".
    EXPECT_TRUE(OWHttpRequest::makeParamtersString({}).isNull());
    EXPECT_TRUE(OWHttpRequest::makeBody({}).isNull());
    EXPECT_EQ(OWHttpRequest::makeURL("http://h/p", {}), "http://h/p");
    const QVariantMap parameters{{"n", 1000}, {"output", "json"}, {"ck", "a%20b"}};
    // Keys come out sorted (ck, n, output), numbers as text, and values are not escaped again, so
    // "a%20b" stays as it is.
    EXPECT_EQ(OWHttpRequest::makeParamtersString(parameters), "ck=a%20b&n=1000&output=json");
    EXPECT_EQ(OWHttpRequest::makeURL("http://h/p", parameters), "http://h/p?ck=a%20b&n=1000&output=json");

    server.route("GET", "/list", FakeReply::text("ok"));
    OWHttpRequest request(&delegate);
    request.requestGET(server.url("/list"), {{"output", "xml"}}, {{"Authorization", "GoogleLogin auth=abc"}});
    ASSERT_TRUE(delegate.waitForReports());
    EXPECT_EQ(server.lastRequest().query, "output=xml");
    EXPECT_EQ(server.lastRequest().header("Authorization"), "GoogleLogin auth=abc");
}

TEST_F(HttpRequestTest, FormPostCountsTheUtf8BytesOfItsBody)
{
    server.route("POST", "/accounts/ClientLogin", FakeReply::text("SID=x"));
    OWHttpRequest request(&delegate);
    // Form values are sent as given; the "%40" already in the address is not escaped again.
    request.requestPOST(server.url("/accounts/ClientLogin"), QVariantMap{{"Email", "zoë%40example.com"}, {"Passwd", "p"}});
    ASSERT_TRUE(delegate.waitForReports());
    const auto received = server.lastRequest();
    EXPECT_EQ(received.method, "POST");
    const QString body = "Email=zoë%40example.com&Passwd=p";
    EXPECT_EQ(received.body, body.toUtf8());
    // The ë is one character but two UTF-8 bytes, so Content-Length is one more than the string's
    // length.
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(body.size() + 1));
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(received.hasHeader("Authorization"));
    EXPECT_FALSE(received.hasHeader("Cookie"));
}

TEST_F(HttpRequestTest, SendsBasicCredentialsFromTheirUtf8Bytes)
{
    // An empty password still gives the user name followed by a colon before encoding.
    EXPECT_EQ(OWHttpRequest::stringOfAuthorizationHeader("user", ""), "Basic dXNlcjo=");
    EXPECT_EQ(OWHttpRequest::stringOfAuthorizationHeader("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(OWHttpRequest::stringEncodedWithBase64("é"), "w6k=");

    server.route("GET", "/v1/posts/add", FakeReply::text("<result code=\"done\"/>"));
    server.route("POST", "/follow", FakeReply::text("{}"));
    OWHttpRequest get(&delegate);
    // Non-ASCII credentials are encoded from their UTF-8 bytes, as the expectation below builds
    // them.
    get.requestGETUsernamePassword(server.url("/v1/posts/add"), QStringLiteral("josé"), QStringLiteral("pässword"));
    OWHttpRequest post(&delegate);
    // A null password also ends in a bare colon after the user name.
    post.requestPOSTBodyUsernamePassword(server.url("/follow"), QString(), QStringLiteral("ann"), QString());
    ASSERT_TRUE(delegate.waitForReports(2));
    // The two replies can arrive in either order, so each request is told apart by its method.
    for (const auto &received : server.requests()) {
        if (received.method == "GET")
            EXPECT_EQ(received.header("Authorization"), "Basic " + QString("josé:pässword").toUtf8().toBase64());
        else
            EXPECT_EQ(received.header("Authorization"), "Basic YW5uOg==");
    }
}

TEST_F(HttpRequestTest, EscapedFormPostReplacesTheHeadersAndNeverArmsTheWatchdog)
{
    server.route("POST", "/reader/api/0/edit-tag", FakeReply::text("OK"));
    OWHttpRequest request(&delegate);
    // Asked for the watchdog, yet this overload with header fields leaves it unarmed.
    request.setUsingTimeout(true);
    // "tok en" gets its space escaped, while the slashes and the already escaped value pass
    // through unchanged.
    request.requestPOST(server.url("/reader/api/0/edit-tag"),
                        QVariantMap{{"T", "tok en"}, {"a", "user/-/state/com.google/read"}, {"i", "%E2%98%83"}},
                        {{"Authorization", "GoogleLogin auth=xyz"}, {"Content-Type", "text/plain"}});
    EXPECT_FALSE(request.isWatchdogArmed());
    ASSERT_TRUE(delegate.waitForReports());
    const auto received = server.lastRequest();
    EXPECT_EQ(received.body, "T=tok%20en&a=user/-/state/com.google/read&i=%E2%98%83");
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(received.body.size()));
    // The caller's Content-Type is replaced by the form type, while its Authorization header is
    // sent as given.
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received.header("Authorization"), "GoogleLogin auth=xyz");
}

TEST_F(HttpRequestTest, BuildsMultipartBodiesPartByPart)
{
    // The integer value is left out of the body; the byte array becomes the file part with the
    // given name and type.
    const QVariantMap parameters{{"note", "a, b"}, {"picture", QByteArray("\x89PNG", 4)}, {"skipped", 3}};
    const QByteArray body = OWHttpRequest::makeMultiFormBody(parameters, "photo.png", "image/png");
    // Each part opens with the boundary, and the body ends with the closing boundary and a blank
    // line.
    EXPECT_EQ(body, QByteArray("--S0SOS\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\na, b\r\n"
                               "--S0SOS\r\nContent-Disposition: form-data; name=\"picture\"; filename=\"photo.png\"\r\n"
                               "Content-Type: image/png\r\n\r\n\x89PNG\r\n"
                               "--S0SOS--\r\n\r\n"));
    // With no parameters there is no body at all: a null array.
    EXPECT_TRUE(OWHttpRequest::makeMultiFormBody({}, "f", "t").isNull());

    server.route("POST", "/upload", FakeReply::text("ok"));
    OWHttpRequest request(&delegate);
    // This overload sends the prepared body with Basic credentials built from "me" and "pw", plus
    // the extra header.
    request.requestPOST(server.url("/upload"), body, QStringLiteral("me"), QStringLiteral("pw"), {{"X-Extra", "1"}});
    ASSERT_TRUE(delegate.waitForReports());
    const auto received = server.lastRequest();
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; boundary=S0SOS");
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(received.header("X-Extra"), "1");
    EXPECT_EQ(received.header("Authorization"), "Basic bWU6cHc=");
    // The server's parse finds exactly two parts, so the integer value really was left out.
    ASSERT_EQ(received.parts.size(), 2);
    EXPECT_EQ(received.parts[1].fileName, "photo.png");
    EXPECT_EQ(received.parts[1].content, QByteArray("\x89PNG", 4));
}

TEST_F(HttpRequestTest, FollowsRedirectsUnlessTheDelegateStopsThem)
{
    server.route("GET", "/old", FakeReply::redirect("/new"));
    server.route("GET", "/new", FakeReply::text("moved here"));
    OWHttpRequest followed(&delegate);
    followed.requestGET(server.url("/old"));
    ASSERT_TRUE(delegate.waitForReports());
    EXPECT_EQ(followed.statusCode(), 200);
    EXPECT_EQ(followed.receiveData(), "moved here");
    // The delegate heard of exactly one redirect, with its 302 status.
    EXPECT_EQ(delegate.redirects, QList<int>{302});

    RecordingDelegate stopping;
    // With redirects refused, the 302 itself becomes the reported answer, with its Location
    // header.
    stopping.followRedirects = false;
    OWHttpRequest stopped(&stopping);
    stopped.requestGET(server.url("/old"));
    ASSERT_TRUE(stopping.waitForReports());
    EXPECT_TRUE(stopping.reports[0].succeeded);
    EXPECT_EQ(stopped.statusCode(), 302);
    EXPECT_EQ(stopped.urlResponse().header("Location"), "/new");
    // Two requests for the followed exchange (/old, /new) and one for the stopped one.
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(HttpRequestTest, CredentialsNeverFollowARedirectToAnotherServer)
{
    FakeHttpServer elsewhere;
    elsewhere.route("GET", "/landing", FakeReply::text("there"));
    // A redirect to an absolute URL on another server, unlike /here, which stays on this one.
    server.route("GET", "/away", FakeReply::redirect(elsewhere.url("/landing").toUtf8()));
    server.route("GET", "/here", FakeReply::redirect("/landing"));
    server.route("GET", "/landing", FakeReply::text("here"));
    // Redirects to itself forever, so the connection gives up with TooManyRedirects.
    server.route("GET", "/loop", FakeReply::redirect("/loop"));
    const OWHttpRequest::HeaderFields credentials{{"Authorization", "GoogleLogin auth=secret"}};

    OWHttpRequest away(&delegate);
    away.requestGET(server.url("/away"), {}, credentials);
    OWHttpRequest here(&delegate);
    here.requestGET(server.url("/here"), {}, credentials);
    OWHttpRequest loop(&delegate);
    loop.requestGET(server.url("/loop"));
    ASSERT_TRUE(delegate.waitForReports(3));
    EXPECT_EQ(away.receiveData(), "there");
    // The Authorization header is dropped when the redirect leaves the host.
    EXPECT_FALSE(elsewhere.lastRequest().hasHeader("Authorization"));
    EXPECT_EQ(here.receiveData(), "here");
    // Only the /here exchange reaches /landing on this server, and its header is kept there.
    for (const auto &received : server.requests()) {
        if (received.path == "/landing") {
            EXPECT_EQ(received.header("Authorization"), "GoogleLogin auth=secret");
        }
    }
    // Reports arrive in any order, so the loop's report is found by its request pointer.
    for (const auto &report : delegate.reports) {
        if (report.request == &loop) {
            EXPECT_EQ(report.error.code(), sys::UrlConnection::TooManyRedirects);
        }
    }
}

TEST_F(HttpRequestTest, AServerOutOfReachWhileOfflineIsReportedAsOffline)
{
    // A server made and destroyed in this scope leaves a port that nothing listens on.
    int closedPort = 0;
    {
        FakeHttpServer gone;
        closedPort = gone.port();
    }
    // With reachability offline, the failed connection is reported as no connection to the
    // Internet rather than as a refused host.
    network.setNetwork(FakeNetworkReachability::Network::Offline);
    OWHttpRequest request(&delegate);
    request.requestGET(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort));
    ASSERT_TRUE(delegate.waitForReports());
    EXPECT_EQ(delegate.reports[0].error.code(), foundation::Error::NotConnectedToInternet);
}

TEST_F(HttpRequestTest, TransportFailuresArriveOnceWithTheSystemCodes)
{
    int closedPort = 0;
    {
        FakeHttpServer gone;
        closedPort = gone.port();
    }
    // A dropped reply closes with nothing sent; a truncated one stops after 4 of its 10 body
    // bytes. Both count as a lost connection.
    server.route("GET", "/dropped", FakeReply::text("never").dropped());
    server.route("GET", "/truncated", FakeReply::text("0123456789").truncatedAt(4));
    const QList<QPair<QString, int>> cases{
        {QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), foundation::Error::CannotConnectToHost},
        {server.url("/dropped"), sys::UrlConnection::NetworkConnectionLost},
        {server.url("/truncated"), sys::UrlConnection::NetworkConnectionLost},
        {QString(), foundation::Error::BadURL},
        {QStringLiteral("not a url"), foundation::Error::BadURL},
        {QStringLiteral("ftp://127.0.0.1/file"), foundation::Error::BadURL},
    };
    for (const auto &[url, code] : cases) {
        RecordingDelegate recorder;
        OWHttpRequest request(&recorder);
        request.requestGET(url);
        // Even a bad URL is reported later through the event loop, never from inside requestGET.
        EXPECT_TRUE(recorder.reports.isEmpty()) << "reported from inside the call: " << url.toStdString();
        ASSERT_TRUE(recorder.waitForReports()) << url.toStdString();
        settle();
        ASSERT_EQ(recorder.reports.size(), 1) << url.toStdString();
        EXPECT_FALSE(recorder.reports[0].succeeded);
        // Every case carries the connection's error domain, including the codes named on
        // foundation::Error.
        EXPECT_EQ(recorder.reports[0].error.domain(), sys::UrlConnection::ErrorDomain);
        EXPECT_EQ(recorder.reports[0].error.code(), code) << url.toStdString();
        EXPECT_FALSE(request.isRunning());
    }
}

TEST_F(HttpRequestTest, WatchdogFailsARequestThatReceivedNothing)
{
    testsupport::ManualClock clock;
    OWHttpRequest::setRequestTimeout(10min); // only the watchdog may end this one
    // Sends no bytes at all, so only the watchdog can end the exchange.
    server.route("GET", "/silent", FakeReply::text("late").stallingAfter(0));
    OWHttpRequest request(&delegate);
    request.setUsingTimeout(true);
    request.requestGET(server.url("/silent"));
    EXPECT_TRUE(request.isWatchdogArmed());

    // One millisecond short of the interval, nothing has been reported; the last millisecond fires
    // the watchdog.
    clock.advance(OWHttpRequest::WatchdogInterval - 1ms);
    settle();
    EXPECT_TRUE(delegate.reports.isEmpty());
    clock.advance(1ms);
    ASSERT_TRUE(delegate.waitForReports());
    settle();
    ASSERT_EQ(delegate.reports.size(), 1);
    // The watchdog's own error, which differs from the connection's TimedOut seen in the next
    // test.
    EXPECT_EQ(delegate.reports[0].error, foundation::Error("errorTimeOut", -1001));
    EXPECT_FALSE(request.isRunning());
    EXPECT_FALSE(request.isWatchdogArmed());
}

TEST_F(HttpRequestTest, WatchdogKeepsWaitingOnceBytesArrived)
{
    testsupport::ManualClock clock;
    OWHttpRequest::setRequestTimeout(10min);
    // Three bytes and then silence: the watchdog fails only requests that received nothing.
    server.route("GET", "/stall", FakeReply::text("abcdefgh").stallingAfter(3));
    OWHttpRequest stalling(&delegate);
    stalling.setUsingTimeout(true);
    stalling.requestGET(server.url("/stall"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalling.receiveData() == "abc"; }, 10000));

    // Three whole watchdog intervals pass and the request is still running, with the watchdog
    // still armed.
    clock.advance(OWHttpRequest::WatchdogInterval * 3);
    settle();
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_TRUE(stalling.isRunning());
    EXPECT_TRUE(stalling.isWatchdogArmed());

    // A transfer stuck mid-body is left to the request's own time-out.
    clock.advance(10min);
    ASSERT_TRUE(delegate.waitForReports());
    // The bytes received before the stall are kept after the time-out.
    EXPECT_EQ(stalling.receiveData(), "abc");
    EXPECT_EQ(delegate.reports[0].error.domain(), sys::UrlConnection::ErrorDomain);
    EXPECT_EQ(delegate.reports[0].error.code(), foundation::Error::TimedOut);
}

TEST_F(HttpRequestTest, RequestTimeOutIsAnIdleTimeOut)
{
    testsupport::ManualClock clock;
    // The body arrives in small chunks with pauses between them.
    server.route("GET", "/slow-but-steady", FakeReply::text("0123456789").trickled(2, 20ms));
    OWHttpRequest request(&delegate);
    request.requestGET(server.url("/slow-but-steady"));

    // Most of a time-out passes after every chunk: far more than one time-out in all.
    qsizetype seen = 0;
    while (delegate.reports.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return request.receiveData().size() > seen || !delegate.reports.isEmpty(); },
                                    10000));
        seen = request.receiveData().size();
        // Each step stops 1 second short of a time-out after the latest chunk; the sum passes one
        // time-out, so only a timer reset by each chunk lets the request finish.
        clock.advance(OWHttpRequest::DefaultRequestTimeout - 1s);
    }
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_TRUE(delegate.reports[0].succeeded);
    EXPECT_EQ(request.receiveData(), "0123456789");
}

TEST_F(HttpRequestTest, ACancelledRequestNeverCallsBack)
{
    // The control request's reply is delayed longer than the cancelled one, so waiting for it
    // gives the cancelled reply time to show.
    server.route("GET", "/slow", FakeReply::text("slow").delayedBy(100ms));
    server.route("GET", "/slower", FakeReply::text("slower").delayedBy(300ms));
    auto *indicator = sys::NetworkActivityIndicator::sharedInstance();
    OWHttpRequest cancelled(&delegate);
    cancelled.setUsingTimeout(true);
    cancelled.requestGET(server.url("/slow"));
    // The indicator goes on at the start and off as soon as the cancel happens.
    EXPECT_TRUE(indicator->isVisible());
    cancelled.cancel();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(cancelled.isRunning());
    EXPECT_FALSE(cancelled.isWatchdogArmed());

    // By the time a slower reply is in, the first one would have been reported.
    RecordingDelegate later;
    OWHttpRequest control(&later);
    control.requestGET(server.url("/slower"));
    ASSERT_TRUE(later.waitForReports());
    settle();
    EXPECT_TRUE(delegate.reports.isEmpty());
}

TEST_F(HttpRequestTest, AReplyToACancelledExchangeNeverReachesTheNextOne)
{
    // The stale 500 reply is due before the new one, on the same request object.
    server.route("GET", "/old", FakeReply::status(500, "stale").delayedBy(100ms));
    server.route("GET", "/new", FakeReply::text("fresh").delayedBy(300ms));
    OWHttpRequest request(&delegate);
    request.requestGET(server.url("/old"));
    request.cancel();
    request.requestGET(server.url("/new"));
    ASSERT_TRUE(delegate.waitForReports());
    settle();
    // Only the restarted exchange is reported, with its own status and body.
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(request.statusCode(), 200);
    EXPECT_EQ(request.receiveData(), "fresh");
}

TEST_F(HttpRequestTest, ARequestStartedAgainReportsOnlyTheNewReply)
{
    server.route("GET", "/first", FakeReply::text("<old/>", "text/xml"));
    server.route("GET", "/second", FakeReply::text("new", "text/plain").withStatus(201));
    OWHttpRequest request(&delegate);
    request.requestGET(server.url("/first"));
    ASSERT_TRUE(delegate.waitForReports());
    ASSERT_EQ(request.receiveData(), "<old/>");

    request.requestGET(server.url("/second"));
    ASSERT_TRUE(delegate.waitForReports(2));
    EXPECT_EQ(request.statusCode(), 201);
    EXPECT_EQ(request.receiveData(), "new");
    // The content type is worked out again for each exchange, not kept as XML from the first.
    EXPECT_EQ(request.contentType(), OWHttpRequest::ContentTypeUnrecognised);
    EXPECT_EQ(request.urlResponse().header("Content-Type"), "text/plain");
}

TEST_F(HttpRequestTest, ActivityIndicatorStaysOnWhileAnyRequestRuns)
{
    server.route("GET", "/fast", FakeReply::text("f"));
    server.route("GET", "/stuck", FakeReply::text("s").stallingAfter(0));
    auto *indicator = sys::NetworkActivityIndicator::sharedInstance();
    ASSERT_FALSE(indicator->isVisible());

    // Only stuck and fast count: one request hides the indicator, and Basic-credential GETs never
    // show it, so the count is 2.
    OWHttpRequest stuck(&delegate);
    stuck.requestGET(server.url("/stuck"));
    OWHttpRequest fast(&delegate);
    fast.requestGET(server.url("/fast"));
    OWHttpRequest hidden(&delegate);
    hidden.setNetworkActivityIndicatorHidden(true);
    hidden.requestGET(server.url("/fast"));
    OWHttpRequest basic(&delegate); // Basic-credential GETs never show it
    basic.requestGETUsernamePassword(server.url("/fast"), QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(indicator->activityCount(), 2);

    // The three quick replies are in; the stuck one still holds the count at 1.
    ASSERT_TRUE(delegate.waitForReports(3));
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->activityCount(), 1);
    // Cancelling the last running request turns the indicator off.
    stuck.cancel();
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(HttpRequestTest, ADelegateMayReleaseTheRequestInItsCallback)
{
    server.route("GET", "/once", FakeReply::text("x"));
    auto *request = new OWHttpRequest(&delegate);
    // Deleting the request from inside its own report must neither crash nor report again.
    delegate.onReport = [](OWHttpRequest *finished) { delete finished; };
    request->requestGET(server.url("/once"));
    ASSERT_TRUE(delegate.waitForReports());
    settle();
    EXPECT_EQ(delegate.reports.size(), 1);
}

TEST_F(HttpRequestTest, ADestroyedDelegateObjectHearsNothing)
{
    // A delegate that is also a QObject: deleting it clears the request's delegate pointer.
    class ObjectDelegate : public QObject, public RecordingDelegate {};
    server.route("GET", "/late", FakeReply::text("x").delayedBy(50ms));
    auto *owner = new ObjectDelegate;
    OWHttpRequest request(owner);
    request.requestGET(server.url("/late"));
    delete owner;
    EXPECT_EQ(request.delegate(), nullptr);
    // The request still runs to its end, now with no delegate to call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !request.isRunning(); }, 10000));
}

TEST_F(HttpRequestTest, NeverStoresOrSendsCookies)
{
    // The Set-Cookie from the first reply is not kept, so the second request carries no Cookie
    // header.
    server.route("GET", "/set", FakeReply::text("x").withHeader("Set-Cookie", "SID=secret; Path=/"));
    OWHttpRequest first(&delegate);
    first.requestGET(server.url("/set"));
    ASSERT_TRUE(delegate.waitForReports());
    OWHttpRequest second(&delegate);
    second.requestGET(server.url("/set"));
    ASSERT_TRUE(delegate.waitForReports(2));
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
}
