// The ad canvas in its own window, headless with a real web view: the slide from the edge its
// orientation names, the page loaded from the ad host and probed at a few pixels, the strip of
// banners with its limits, taps and drags, store links, load failures, and closing.
#include "analytics/AdsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "analytics/adviews/TallyAdCanvasWindow.h"
#include "analytics/adviews/TallyAdView.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/Window.h"
#include "support/SimulatedMouse.h"

#include <QTest>

using namespace analyticstest;
using testsupport::FakeReply;

namespace {

// Each case shows the window and serves a two-link page: a green, 120-point-tall absolute link to
// the store path with query x=1, then a relative link to second.
class CanvasTest : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        window.show();
        // The store link is absolute, so a tap reaches the store follower; the second link is
        // relative and resolves against the page's own address.
        const QByteArray page = "<html><body style='margin:0;background:#ffffff'>"
                                "<a href='" + server.url("/getIPhoneApp.do").toUtf8() + "?x=1' "
                                "style='display:block;height:120px;background:#00ff00'>store</a>"
                                "<a href='second' style='display:block;height:120px'>next</a></body></html>";
        server.route("GET", "/getCanvas.do", FakeReply::text(page, "text/html; charset=utf-8"));
        server.route("GET", "/second", FakeReply::text("<html><body>second</body></html>", "text/html"));
        serveStore();
    }

    // Serves a catalog with the given number of rows and opens it for the banner hook; returns the
    // canvas open in its own window, or null.
    TallyAdCanvasViewController *openCanvas(int rows = 3, const QString &orientation = QStringLiteral("portrait"),
                                            bool animated = false)
    {
        EXPECT_TRUE(serveAds(AdCatalog::response(rows).data()));
        TallyAPI::openCatalog(AdCatalog::Banner, orientation, animated);
        return TallyAdCanvasViewController::getOpenCanvasController();
    }
    static bool waitForPage(TallyAdCanvasViewController *canvas)
    {
        // Done once the strip exists and the web view has stopped loading, waiting up to 20
        // seconds for the web engine.
        return QTest::qWaitFor([&] { return canvas->adListView() && !canvas->webView()->isLoading(); }, 20000);
    }
    // Converts a point in a view's coordinates to window pixels, for both grabs and simulated
    // taps.
    QPoint inWindow(ui::View *view, QPointF point) const { return view->mapTo(&window, point.toPoint()); }
    QImage shot() { return window.grab().toImage(); }
    int pageFetches() const
    {
        // Counts only page loads, not ad or store requests; each comparison adds 0 or 1.
        int fetches = 0;
        for (const auto &request : server.requests())
            fetches += request.path == "/getCanvas.do" || request.path == "/second";
        return fetches;
    }

    ui::Window window;
};

TEST_F(CanvasTest, ThePageLoadsUnderItsBarWithTheStripBelowIt)
{
    // The 700 ms delay leaves time to observe the loading state before the page arrives.
    server.route("GET", "/getCanvas.do", FakeReply::text("<html><body style='background:#fff'>ad</body></html>",
                                                         "text/html")
                                             .delayedBy(std::chrono::milliseconds(700)));
    TallyAdCanvasViewController *canvas = openCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(adDelegate.heard.last(), "display banner");
    EXPECT_EQ(canvas->title(), "Info");
    // The activity indicator comes up asynchronously, once the page request is under way.
    ASSERT_TRUE(QTest::qWaitFor([] { return sys::NetworkActivityIndicator::sharedInstance()->isVisible(); }, 5000));
    EXPECT_TRUE(canvas->loadingView()->isAnimating());
    QImage image = shot();
    // Until the page lands, the web view area shows the canvas's own colour.
    EXPECT_TRUE(near(image.pixelColor(inWindow(canvas->webView(), QPointF(40, 40))),
                     TallyAdCanvasViewController::CanvasColor))
        << "the canvas colour while the page loads";

    ASSERT_TRUE(waitForPage(canvas));
    EXPECT_FALSE(canvas->loadingView()->isAnimating());
    EXPECT_FALSE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());
    EXPECT_EQ(canvas->adImpression()->currentState(), TallyAdState::CanvasLoaded);
    // The pixel turns white only once the engine paints, which can lag behind the end of loading.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return near(shot().pixelColor(inWindow(canvas->webView(), QPointF(40, 40))), Qt::white); }, 10000))
        << "the page itself";
    image = shot();
    TallyAdListView *strip = canvas->adListView();
    EXPECT_TRUE(near(image.pixelColor(inWindow(strip, QPointF(160, 10))), AdCatalog::HandleColor)) << "the handle";
    // Probed 20 across and 49 down from the strip's origin, inside the first row's icon.
    EXPECT_TRUE(near(image.pixelColor(inWindow(strip, QPointF(20, 29 + 20))), AdCatalog::RowIconColor))
        << "the first row's icon";
    const QList<TallyAdView *> rows = strip->findChildren<TallyAdView *>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first()->appNameLabel()->text(), "Row 1");
    // Rows in the strip have no sell message label at all.
    EXPECT_FALSE(rows.first()->sellMessageLabel());
    EXPECT_EQ(rows.first()->parentName(), rows.last()->parentName()) << "the rows belong to the canvas";
}

TEST_F(CanvasTest, TheStripRestsWhereItsRowsAndTheStartValueSay)
{
    struct Case {
        int rows;
        int upperBelowLower;
        int restBelowLower;
    };
    // With 3 rows the upper limit is 144 above the lower and the strip rests 120 above it; with 2
    // rows both are 96, that is, 48 per row.
    for (const Case &test : QList<Case>{{3, 144, 120}, {2, 96, 96}}) {
        SCOPED_TRACE(test.rows);
        TallyAdCanvasViewController *canvas = openCanvas(test.rows);
        ASSERT_TRUE(canvas && waitForPage(canvas));
        TallyAdListView *strip = canvas->adListView();
        const int lower = strip->lowerLocationLimit();
        // The lower limit leaves just the handle's height showing at the bottom of the canvas
        // view.
        EXPECT_EQ(lower, int(canvas->view()->bounds().height()) - TallyAdCanvasViewController::HandleHeight);
        EXPECT_EQ(strip->upperLocationLimit(), lower - test.upperBelowLower);
        EXPECT_EQ(strip->frame().y(), lower - test.restBelowLower);
        // The page overlaps the strip by 20 points, so its bottom edge tracks the strip.
        EXPECT_EQ(canvas->webView()->frame().bottom(), strip->frame().y() + 20) << "the page follows the strip";
        // Closed before the next pass, so the next openCanvas finds no canvas already open.
        canvas->removeCanvasWindow();
    }
}

TEST_F(CanvasTest, TheStripMovesBetweenItsLimitsByTapsAndDrags)
{
    TallyAdCanvasViewController *canvas = openCanvas(3);
    ASSERT_TRUE(canvas && waitForPage(canvas));
    TallyAdListView *strip = canvas->adListView();
    ui::WebView *page = canvas->webView();
    const auto handle = [&] { return inWindow(strip, QPointF(160, 10)); };
    SimulatedMouse mouse(&window);

    // From its resting place below the upper limit, a tap opens the strip fully; from the top, a
    // tap closes it fully.
    mouse.tap(handle());
    EXPECT_EQ(strip->frame().y(), strip->upperLocationLimit()) << "a tap below the top opens it";
    mouse.tap(handle());
    EXPECT_EQ(strip->frame().y(), strip->lowerLocationLimit()) << "a tap at the top closes it";
    EXPECT_EQ(page->frame().bottom(), strip->frame().y() + 20);

    // A 1000-point drag overshoots, and the strip clamps at the limit it is moving toward.
    mouse.drag(handle(), handle() - QPoint(0, 1000));
    EXPECT_EQ(strip->frame().y(), strip->upperLocationLimit()) << "a drag stops at the limit";
    EXPECT_EQ(page->frame().bottom(), strip->frame().y() + 20);
    // Within its limits, the strip follows the drag exactly: 60 points down gives the upper limit
    // plus 60.
    mouse.drag(handle(), handle() + QPoint(0, 60));
    EXPECT_EQ(strip->frame().y(), strip->upperLocationLimit() + 60);
    EXPECT_EQ(page->frame().bottom(), strip->frame().y() + 20);
    mouse.drag(handle(), handle() + QPoint(0, 1000));
    EXPECT_EQ(strip->frame().y(), strip->lowerLocationLimit());
    EXPECT_EQ(page->frame().bottom(), strip->frame().y() + 20);
}

TEST_F(CanvasTest, TheWindowSlidesInAndOutFromTheEdgeItsOrientationNames)
{
    // The manual driver advances animations only when told, so positions partway through a slide
    // can be read.
    ui::ManualAnimationDriver driver;
    const QRectF screen = window.contentView()->bounds();
    struct Case {
        QString orientation;
        QPointF offscreen;
    };
    // landscapeLeft enters from the right (positive x), LandscapeRight from the left and portrait
    // from below; the mixed case shows that the names are matched without regard to case.
    for (const Case &test : QList<Case>{{"landscapeLeft", QPointF(screen.width(), 0)},
                                        {"LandscapeRight", QPointF(-screen.width(), 0)},
                                        {"portrait", QPointF(0, screen.height())}}) {
        SCOPED_TRACE(test.orientation.toStdString());
        adDelegate.heard.clear();
        TallyAdCanvasViewController *canvas = openCanvas(3, test.orientation, true);
        ASSERT_TRUE(canvas);
        TallyAdCanvasWindow *canvasWindow = TallyAdCanvasWindow::containing(canvas);
        ASSERT_TRUE(canvasWindow);
        // The bar is 44 points tall in portrait and 32 in either landscape.
        EXPECT_EQ(canvas->navigationBar()->frame().height(), test.orientation == "portrait" ? 44 : 32);
        driver.advance(0.15);
        const QPointF halfway = canvasWindow->layer().presentationPosition() - canvasWindow->center();
        // A positive dot product with the offscreen direction means that, 0.15 s in, the window is
        // still displaced toward that edge.
        EXPECT_GT(QPointF::dotProduct(halfway, test.offscreen), 0) << "on its way in from that edge";
        driver.settle();
        EXPECT_EQ(canvasWindow->frame(), screen);

        // QPointer lets the case see the window deleted without touching a dangling pointer.
        QPointer<TallyAdCanvasWindow> closing(canvasWindow);
        canvas->cancel();
        driver.advance(0.15);
        // Partway through the slide out, close has not been heard yet; it arrives at the end of
        // the animation, after an event pass.
        EXPECT_EQ(adDelegate.heard.last(), "display banner");
        driver.settle();
        QCoreApplication::processEvents();
        EXPECT_EQ(adDelegate.heard.last(), "close");
        EXPECT_FALSE(TallyAdCanvasViewController::getOpenCanvasController());
        EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 5000));
    }

    // Not animated, it shows and goes at once, and still goes through the end of the slide.
    TallyAdCanvasViewController *canvas = openCanvas(3, "portrait", false);
    EXPECT_EQ(TallyAdCanvasWindow::containing(canvas)->frame(), screen);
    adDelegate.heard.clear();
    canvas->cancel();
    // Even without animation, close needs a short driver step and an event pass, and it is the
    // only message heard.
    driver.advance(0.02);
    QCoreApplication::processEvents();
    EXPECT_EQ(adDelegate.heard, QStringList{"close"});
}

TEST_F(CanvasTest, ACanvasOpenedFromTheStripGoesBackToTheOneBelowAndEitherCancelClosesTheWindow)
{
    ui::ManualAnimationDriver driver;
    TallyAdCanvasViewController *first = openCanvas(3);
    ASSERT_TRUE(first && waitForPage(first));
    // The window's navigation controller keeps its own bar hidden.
    ui::NavigationController *navigation = TallyAdCanvasWindow::containing(first)->navigationController();
    EXPECT_TRUE(navigation->navigationBar()->isViewHidden()) << "each canvas draws its own bar";
    ui::NavigationBar *firstBar = first->navigationBar();
    ASSERT_TRUE(firstBar);
    EXPECT_EQ(firstBar->frame(), QRectF(0, 0, 320, 44));
    EXPECT_EQ(first->webView()->frame().top(), 44) << "the page starts under the bar";
    EXPECT_EQ(firstBar->items().size(), 1);
    EXPECT_EQ(firstBar->topItem()->title(), "Info");
    EXPECT_FALSE(firstBar->backButton()) << "nothing to go back to";

    SimulatedMouse mouse(&window);
    // Taps the centre of the first strip row, lets the push animation finish and returns the new
    // top controller.
    const auto openFromStrip = [&] {
        mouse.tap(inWindow(first->adListView()->findChildren<TallyAdView *>().first(), QPointF(160, 24)));
        driver.settle();
        return qobject_cast<TallyAdCanvasViewController *>(navigation->topViewController());
    };
    TallyAdCanvasViewController *second = openFromStrip();
    ASSERT_TRUE(second && second != first) << "the row's canvas is pushed in the same window";
    ui::NavigationBar *secondBar = second->navigationBar();
    ASSERT_TRUE(secondBar && secondBar->backButton());
    EXPECT_EQ(secondBar->backButton()->currentTitle(), "Back");
    EXPECT_EQ(secondBar->topItem()->title(), "Info");
    EXPECT_TRUE(secondBar->topItem()->rightBarButtonItem()) << "Cancel";

    // Back pops to the first canvas and leaves the window open.
    mouse.tap(inWindow(secondBar->backButton(), secondBar->backButton()->bounds().center()));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), first);
    EXPECT_EQ(firstBar->items().size(), 1);
    EXPECT_FALSE(firstBar->backButton());
    EXPECT_EQ(TallyAdCanvasViewController::getOpenCanvasController(), first) << "the window stays open";

    // Opened a second time to show that the row still opens its canvas after going back.
    second = openFromStrip();
    ASSERT_TRUE(second && second != first && second->navigationBar()->backButton())
        << "the row opens its canvas again after going back";
    adDelegate.heard.clear();
    // Cancel on a pushed canvas closes the whole window, and close is the only message heard.
    second->navigationBar()->topItem()->rightBarButtonItem()->trigger();
    driver.settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(adDelegate.heard, QStringList{"close"});
    EXPECT_FALSE(TallyAdCanvasViewController::getOpenCanvasController());
}

TEST_F(CanvasTest, AStoreLinkGoesToTheFollowerAndOtherLinksLoadInThePage)
{
    // The store route redirects after 600 ms, long enough to see the canvas dimmed and waiting.
    server.route("GET", "/getIPhoneApp.do", FakeReply::redirect("/store").delayedBy(std::chrono::milliseconds(600)));
    TallyAdCanvasViewController *canvas = openCanvas(3);
    ASSERT_TRUE(canvas && waitForPage(canvas));
    // 60 points down is inside the 120-point green store link; 180 points down, used later, is
    // inside the second link.
    const QPoint storeLink = inWindow(canvas->webView(), QPointF(160, 60));
    // Waits for the link to be painted before tapping it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(shot().pixelColor(storeLink), Qt::green); }, 10000));
    SimulatedMouse mouse(&window);
    mouse.tap(storeLink);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->appStoreConnection(); }, 10000));
    // While the store follower runs, the page and the strip dim to a quarter and the strip ignores
    // touches.
    EXPECT_EQ(canvas->webView()->alpha(), 0.25);
    EXPECT_EQ(canvas->adListView()->alpha(), 0.25);
    EXPECT_FALSE(canvas->adListView()->isUserInteractionEnabled());
    EXPECT_TRUE(canvas->loadingView()->isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_EQ(opened.first().path(), "/getIPhoneApp.do");
    EXPECT_EQ(opened.first().query(), "x=1");
    // The web view did not load the store link, so the page fetch count stays at one.
    EXPECT_EQ(pageFetches(), 1) << "the page itself went nowhere";
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->webView()->alpha() == 1.0; }, 5000));
    EXPECT_FALSE(canvas->errorView()) << "the page it did not follow is no failure";
    EXPECT_FALSE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());
    EXPECT_EQ(canvas->adImpression()->currentState(), TallyAdState::StoreAddressOpened);

    mouse.tap(inWindow(canvas->webView(), QPointF(160, 180)));
    // The relative link loads in the page, making the second page fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageFetches() == 2 && !canvas->webView()->isLoading(); }, 20000));
    EXPECT_EQ(server.lastRequest().path, "/second") << "a relative link, from the page's own address";
    // The new page replaces the strip rather than adding a second one.
    EXPECT_EQ(canvas->adListView()->findChildren<TallyAdView *>().size(), 3) << "a new strip, not a second one";
    EXPECT_EQ(canvas->view()->findChildren<TallyAdListView *>().size(), 1);
}

TEST_F(CanvasTest, APageThatCannotBeLoadedSaysSoAndCancels)
{
    // Points the canvas at port 1 on the loopback address so that the page load fails.
    TallyAPI::setCanvasURL("http://127.0.0.1:1/getCanvas.do");
    TallyAdCanvasViewController *canvas = openCanvas(3);
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->errorView(); }, 20000));
    EXPECT_FALSE(sys::NetworkActivityIndicator::sharedInstance()->isVisible());
    EXPECT_FALSE(canvas->loadingView()->isAnimating());
    // The error view holds a single message label and a single Cancel button.
    const auto labels = canvas->errorView()->findChildren<ui::Label *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), "Internet unavailable");
    const auto buttons = canvas->errorView()->findChildren<ui::Button *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->currentTitle(), "Cancel");

    // Tapping its Cancel closes the canvas, and the delegate then hears close.
    SimulatedMouse(&window).tap(inWindow(buttons.first(), buttons.first()->bounds().center()));
    EXPECT_TRUE(QTest::qWaitFor([] { return !TallyAdCanvasViewController::getOpenCanvasController(); }, 5000));
    EXPECT_EQ(adDelegate.heard.last(), "close");
}

TEST_F(CanvasTest, LeavingTheApplicationClosesTheCanvas)
{
    ASSERT_TRUE(openCanvas(3));
    // Resigning active closes the open canvas without any tap.
    resignActive();
    EXPECT_TRUE(QTest::qWaitFor([] { return !TallyAdCanvasViewController::getOpenCanvasController(); }, 5000));
    EXPECT_EQ(adDelegate.heard.last(), "close");
}

TEST_F(CanvasTest, ABannerOfANavigationControllerPushesItsCanvas)
{
    ASSERT_TRUE(serveAds(AdCatalog::response().data()));
    auto *root = new ui::ViewController;
    // The stack-owned navigation controller becomes the window root and is unset at the end,
    // before it goes out of scope.
    ui::NavigationController navigation(root);
    window.setRootViewController(&navigation);
    // With a navigation controller as parent, the banner's canvas is pushed onto it rather than
    // opened in a canvas window.
    TallyAdView *banner = TallyAdView::create(nullptr, AdCatalog::Banner, 0, 100, &navigation, true, "portrait",
                                              "portrait", false);
    EXPECT_TRUE(banner->isViewHidden());
    // One second on the clock brings the heartbeat request that shows the banner.
    clock.advance(std::chrono::seconds(1));
    ASSERT_FALSE(banner->isViewHidden()) << "it asked for an ad on the heartbeat";
    SimulatedMouse(&window).tap(inWindow(banner, QPointF(160, 24)));
    auto *canvas = qobject_cast<TallyAdCanvasViewController *>(navigation.topViewController());
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(TallyAdCanvasViewController::getOpenCanvasController()) << "no window of its own";
    canvas->cancel();
    // Cancel pops back to the root instead of closing a window.
    EXPECT_EQ(navigation.topViewController(), root);
    window.setRootViewController(nullptr);
}

} // namespace
