/*
 * Provides helpers and a fixture for ad tests. The fixture points the canvas and app-store
 * addresses at the fake server and starts a session. It waits for that session's one report before
 * enabling the ad shelf and installing the recording delegate, and on teardown closes any canvas
 * left open. serveAds() hands a response to the current parser on a worker thread and then waits
 * for the main thread to catch up.
 */
#include "analytics/AdsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/system/UrlOpener.h"

#include <QTest>
#include <thread>

namespace analyticstest {

bool near(QColor a, QColor b)
{
    // Alpha is not compared, and each colour channel has to differ by less than 12: 200 against
    // 211 counts as near, 200 against 212 does not.
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

QList<qint32> statesOf(const TallyAdImpression &impression)
{
    QList<qint32> states;
    for (const auto &state : impression.adStates())
        states.append(state->state());
    return states;
}

void RecordingAdDelegate::note(const QString &what)
{
    // The flag is sticky: after one call off the main thread it stays true.
    offMainThread = offMainThread || !foundation::isMainThread();
    heard.append(what);
}

void AdsTest::SetUp()
{
    TallyAPI::setCanvasURL(server.url("/getCanvas.do"));
    TallyAPI::setLandscapeCanvasURL(server.url("/getCanvasLandscape.do"));
    TallyAPI::setAppStoreURL(server.url("/getIPhoneApp.do"));
    TallyAPI::startSession(Key);
    // Exactly one report must arrive from startSession before ads are switched on.
    ASSERT_TRUE(waitForReports(1));
    TallyAPI::setAdShelfEnabled(true);
    TallyAPI::setAdShelfDelegate(&adDelegate);
}

void AdsTest::TearDown()
{
    sys::UrlOpener::setHandler({});
    if (TallyAdCanvasViewController *canvas = TallyAdCanvasViewController::getOpenCanvasController())
        canvas->removeCanvasWindow();
    QCoreApplication::processEvents();
    AnalyticsTest::TearDown();
}

void AdsTest::serveStore()
{
    server.route("GET", "/getIPhoneApp.do", testsupport::FakeReply::redirect("/store"));
    server.route("GET", "/store", testsupport::FakeReply::text("store"));
    sys::UrlOpener::setHandler([this](const QUrl &url) {
        opened.append(url);
        return true;
    });
}

::testing::AssertionResult AdsTest::serveAds(const QByteArray &response)
{
    const std::shared_ptr<TallyAdParser> parser = TallyAdParser::instance();
    // join() only waits for parseData to return; any work it posted to the main thread may still
    // be pending.
    std::thread sender([parser, response] { parser->parseData(response); });
    sender.join();
    // Hand-offs to the main thread run in order: once this one ran, the parser has the response.
    bool handedOver = false;
    // Queued after the parser's own hand-offs, so by the time this runs the earlier ones have run
    // too.
    foundation::runOnMainThread([&handedOver] { handedOver = true; });
    if (!QTest::qWaitFor([&] { return handedOver; }, 10000) || parser->adParsingPhase() != 1)
        return ::testing::AssertionFailure() << "the parser did not take the response over";
    return ::testing::AssertionSuccess();
}

} // namespace analyticstest
