/*
 * Tests GRURLShortingService against one fake server standing in for all three shortening
 * services. Each shorten-type setting must call its own service path, carry the long link as a
 * single query value, and read that service's reply format into a success or a failure. SetUp
 * points Bitly, TinyURL and IsGd at the same FakeHttpServer, and TearDown cancels any request and
 * restores the endpoints. ResultRecorder is the delegate whose results list the tests poll.
 * Further cases cover the watchdog timeout on a stalled reply, silence for a replaced or cancelled
 * request, and how the Bitly request URL is built.
 */
#include "net/Endpoints.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/shortening/GRShortLinkReply.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/SharingTest.h"
#include "support/FakeHttpServer.h"
#include "support/FakeSharingServices.h"
#include "support/ManualClock.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

// The link holds a space, an empty query value and a fragment, so it arrives whole only if it is
// encoded as one query value.
const QString LongURL = QStringLiteral("https://example.org/a b?x=1&y=#top");

// Turns each callback into one line, "from -> to" or "from failed", and keeps failure errors so
// their codes can be checked.
struct ResultRecorder : GRURLShortingProtocol {
    void successedShortURLFromTo(const QString &from, const QString &to) override { results << from + " -> " + to; }
    void failedShortURLFromError(const QString &from, const foundation::Error &error) override
    {
        results << from + " failed";
        errors << error;
    }
    QStringList results;
    QList<foundation::Error> errors;
};

class ShortLinkTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        for (const QString &service : {GRShareEndpoints::Bitly, GRShareEndpoints::TinyURL, GRShareEndpoints::IsGd})
            Endpoints::sharedInstance().setBaseURL(service, server.baseUrl());
    }
    void TearDown() override
    {
        GRURLShortingService::sharedInstance().cancel();
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    // Pumps the event loop for up to 10 s of real time until any callback has been recorded.
    bool waitForResult() { return QTest::qWaitFor([this] { return !recorder.results.isEmpty(); }, 10000); }

    // Moved by hand in the stall test, where 25 s of clock time passes the watchdog.
    testsupport::ManualClock clock;
    testsupport::FakeHttpServer server;
    ResultRecorder recorder;
};

// Builds a Bitly JSON reply with the given errorCode, an entry for key and a second entry for
// another link. The client must therefore pick its own link's entry: an errorCode of 203, or an
// entry only for another link, both end in failure below.
QByteArray bitlyReply(int errorCode, const QString &key, const QString &shortURL)
{
    return QStringLiteral(R"({"errorCode": %1, "results": {"%2": {"shortUrl": "%3"}, "https://other.org/": )"
                          R"({"shortUrl": "https://bit.ly/other"}}})")
        .arg(errorCode)
        .arg(key, shortURL)
        .toUtf8();
}

} // namespace

TEST_F(ShortLinkTest, EachSettingAsksItsServiceAndReadsItsReply)
{
    struct Case {
        const char *name;
        int setting;
        QByteArray path;
        FakeReply reply;
        QString expected; // "" for a failure
    };
    const Case cases[] = {
        {"bitly json", 1, "/shorten", FakeReply::text(bitlyReply(0, LongURL, "https://bit.ly/abc"), "application/json"),
         "https://bit.ly/abc"},
        {"a fresh account means the first service", 0, "/shorten",
         FakeReply::text(bitlyReply(0, LongURL, "https://bit.ly/abc")), "https://bit.ly/abc"},
        {"bitly entry of another link only", 1, "/shorten",
         FakeReply::text(bitlyReply(0, "https://else.org/", "https://bit.ly/x")), ""},
        {"bitly errorCode", 1, "/shorten", FakeReply::text(bitlyReply(203, LongURL, "https://bit.ly/abc")), ""},
        {"bitly not json", 1, "/shorten", FakeReply::text("<html>busy</html>"), ""},
        {"tinyurl text trimmed", 2, "/api-create.php", FakeReply::text("https://tinyurl.com/xyz\r\n"),
         "https://tinyurl.com/xyz"},
        {"tinyurl empty body", 2, "/api-create.php", FakeReply::text(""), ""},
        {"tinyurl error text", 2, "/api-create.php", FakeReply::text("Error"), ""},
        {"isgd text", 3, "/api.php", FakeReply::text("https://is.gd/q1"), "https://is.gd/q1"},
        {"isgd status 500", 3, "/api.php", FakeReply::status(500, "https://is.gd/q1"), ""},
    };
    // The fixture is shared across cases, so each case re-routes its path, resets the recorder and
    // clears the server log, making lastRequest belong to this case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", c.path, c.reply);
        settings().setShortenType(c.setting);
        recorder = {};
        server.clearRequests();

        GRURLShortingService::sharedInstance().shortingURL(LongURL, &recorder);
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(recorder.results, QStringList(c.expected.isEmpty() ? LongURL + " failed" : LongURL + " -> " + c.expected));
        const testsupport::ReceivedRequest request = server.lastRequest();
        EXPECT_EQ(request.path, c.path);
        const auto query = testsupport::decodedPairs(request.query);
        // The query key differs per service: "url" for setting 2, "longurl" for setting 3, and
        // "longUrl" otherwise.
        EXPECT_EQ(query.value(c.setting == 2 ? "url" : c.setting == 3 ? "longurl" : "longUrl"), LongURL)
            << "the link arrives whole, its own query and fragment included";
        // Once a result has been reported, the service holds no request any more.
        EXPECT_EQ(GRURLShortingService::sharedInstance().httpRequest(), nullptr);
    }
}

TEST_F(ShortLinkTest, AStalledServiceFailsOnTheWatchdogAndACancelledOneSaysNothing)
{
    settings().setShortenType(2);
    // The reply never completes, so only the watchdog can end this exchange.
    server.route("GET", "/api-create.php", FakeReply::text("https://tinyurl.com/late").stallingAfter(0));
    GRURLShortingService::sharedInstance().shortingURL(LongURL, &recorder);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 10000));
    // A short real wait lets the request settle before the clock jumps 25 s, which must trip the
    // watchdog and report TimedOut.
    QTest::qWait(50);
    clock.advance(std::chrono::seconds(25));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(recorder.results, QStringList(LongURL + " failed"));
    EXPECT_EQ(recorder.errors.value(0).code(), foundation::Error::TimedOut);

    recorder = {};
    // A 200 ms delay keeps the first request running while the second one starts.
    server.route("GET", "/api-create.php", FakeReply::text("https://tinyurl.com/late").delayedBy(std::chrono::milliseconds(200)));
    GRURLShortingService::sharedInstance().shortingURL(LongURL, &recorder);
    ResultRecorder second;
    // Starting a second request replaces the first without reporting to the first delegate, and
    // cancel then silences the second. The 500 ms wait outlasts the delay, so any late report
    // would show.
    GRURLShortingService::sharedInstance().shortingURL("https://example.org/2", &second);
    GRURLShortingService::sharedInstance().cancel();
    QTest::qWait(500);
    EXPECT_TRUE(recorder.results.isEmpty()) << "a replaced request is not reported";
    EXPECT_TRUE(second.results.isEmpty()) << "nor a cancelled one";
}

TEST(ShortLinkRequestTest, TheBitlyKeyGoesOverHttpsByDefault)
{
    // requestURL is static, so this test needs no fixture or server.
    const QString url = GRURLShortingService::requestURL(GRShortLinkReply::Bitly, "https://example.org/");
    EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
    EXPECT_TRUE(url.contains("apiKey=" + GRURLShortingService::BitlyApiKey));
    // A setting outside the known ones, here 7, falls back to Bitly.
    EXPECT_EQ(GRURLShortingService::serviceForSetting(7), int(GRShortLinkReply::Bitly));
}
