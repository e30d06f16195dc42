// The web view's scroll view against a real page: drags and the wheel move the page, the page's
// own scrolling moves the offset, pulls past the ends are reported as drags, and a press reaches
// the page only as part of a click. Documents given one after another end on the last.
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/tables/ScrollViewDelegate.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"
#include "support/SimulatedMouse.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Counts drag starts and records the vertical content offset at each drag end. Tests use it to see
// where a pull past an edge was let go, and that plain scrolling reports no end.
class RecordingScrollDelegate : public ui::ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ui::ScrollView *) override { ++began; }
    void scrollViewDidEndDragging(ui::ScrollView *scroller, bool) override { endedAt.append(scroller->contentOffset().y()); }
    int began = 0;
    QList<double> endedAt;
};

// Records finished loads and each link URL the page reports as clicked. A tap that reaches the
// page as a click shows up in clicked.
class RecordingWebDelegate : public ui::WebViewDelegate {
public:
    void webViewDidFinishLoad(ui::WebView *) override { ++finished; }
    void webViewClickedLink(ui::WebView *, const QUrl &url) override { clicked.append(url); }
    int finished = 0;
    QList<QUrl> clicked;
};

// Each test starts with a 600×500 window holding one web view that fills it. The view shows a page
// whose single block link is 3000 px tall, so the page can scroll and a tap anywhere on it lands
// on the link.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 500);
        webView = new ui::WebView(QRectF(0, 0, 600, 500));
        window.contentView()->addSubview(webView);
        window.show();
        // Both delegates are set before loadDocument, so the first finished load is counted; SetUp
        // waits for exactly one.
        webView->setDelegate(&web);
        webView->scrollView()->setDelegate(&scrolls);
        webView->loadDocument("<html><body style='margin:0'><a id='link' href='http://example.com/a' "
                              "style='display:block;height:3000px'>long</a></body></html>");
        // Waits for both the load and the scroll view's content size to reach the link's height,
        // because the size can arrive after the load has finished.
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.finished == 1 && scroller()->contentSize().height() >= 3000; }, 20000));
    }

    ui::WebScrollView *scroller() const { return webView->scrollView(); }
    // Reads window.scrollY from the page through an asynchronous script, spinning the event loop
    // until the callback runs. If it never runs, the result is -1 and a failed expectation is
    // recorded.
    double pageY()
    {
        double y = -1;
        bool done = false;
        webView->runScript("window.scrollY", [&](const QVariant &value) {
            y = value.toDouble();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return y;
    }
    // Sends a synthetic wheel event straight to the engine view's focus proxy at (300, 200), with
    // angle as the vertical angle delta. Positive angles scroll toward the top of the page.
    void wheel(int angle, Qt::ScrollPhase phase)
    {
        QWidget *input = webView->engineView()->focusProxy();
        QWheelEvent event(QPointF(300, 200), input->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(input, &event);
    }

    // Declared before window, so it is constructed first and destroyed last. Tests call settle()
    // on it to bring momentum and spring-back to rest before reading the offset.
    ui::ManualAnimationDriver driver;
    ui::Window window;
    ui::WebView *webView = nullptr;
    RecordingScrollDelegate scrolls;
    RecordingWebDelegate web;
};

TEST_F(WebViewTest, ADragScrollsThePageAndNeverClicks)
{
    SimulatedMouse mouse(&window);
    // A 300 px upward drag, from y=400 to y=100, moves the page down its content. After settling,
    // the offset is expected to be past 200.
    mouse.drag(QPoint(300, 400), QPoint(300, 100), 10, 1000);
    driver.settle();
    const double offset = scroller()->contentOffset().y();
    EXPECT_GT(offset, 200);
    // Polled, because the page learns of the scroll view's offset asynchronously; its scrollY must
    // come within 1 px of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pageY() - offset) < 1; }, 10000));
    // Leaves time for any click caused by the drag's release to arrive before checking that none
    // did.
    QTest::qWait(100);
    EXPECT_TRUE(web.clicked.isEmpty());

    // A click still reaches the page, as a click.
    mouse.tap(QPoint(300, 200));
    // Exactly one click is expected, because the tap lands on the page's only link.
    EXPECT_TRUE(QTest::qWaitFor([&] { return web.clicked.size() == 1; }, 10000));
}

TEST_F(WebViewTest, ThePagesOwnScrollingMovesTheOffset)
{
    // The page scrolls itself with no input, and the scroll view's offset must follow to exactly
    // 500.
    webView->runScript("window.scrollTo(0, 500)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller()->contentOffset().y() == 500; }, 10000));
}

TEST_F(WebViewTest, TheWheelPullsPastTheTopAndLetsGoAsADrag)
{
    // Four upward steps of 120 while already at the top: the first begins one drag, and together
    // they pull the content more than 20 px past the top. The page's own scrollY stays 0.
    for (int i = 0; i < 4; ++i)
        wheel(120, Qt::ScrollUpdate);
    EXPECT_EQ(scrolls.began, 1);
    EXPECT_LT(scroller()->contentOffset().y(), -20) << "the page stands below its top";
    EXPECT_EQ(pageY(), 0);
    // The ScrollEnd phase ends the drag, and exactly one end is reported, at the pulled offset.
    // settle then springs the offset back to 0.
    wheel(0, Qt::ScrollEnd);
    ASSERT_EQ(scrolls.endedAt.size(), 1);
    EXPECT_LT(scrolls.endedAt.first(), -20);
    driver.settle();
    EXPECT_EQ(scroller()->contentOffset().y(), 0) << "springs back";

    // Within the page the wheel scrolls it.
    wheel(-120, Qt::NoScrollPhase);
    driver.settle();
    EXPECT_GT(scroller()->contentOffset().y(), 0);
    EXPECT_EQ(scrolls.endedAt.size(), 1);
}

TEST_F(WebViewTest, DocumentsGivenInQuickSuccessionEndOnTheLastOne)
{
    // Given while earlier ones are still starting, committing or finishing: the engine must never
    // be left on an older one, nor the view loading for good.
    const int before = web.finished;
    // Between documents the event loop turns i % 4 times, so document 3 gets three turns and
    // document 4 none. Each new document therefore arrives at a different stage of the earlier
    // loads.
    for (int i = 1; i <= 20; ++i) {
        webView->loadDocument(QStringLiteral("<html><body><p id='n'>%1</p></body></html>").arg(i));
        for (int turn = 0; turn < i % 4; ++turn)
            QCoreApplication::processEvents();
    }
    // Returns the text of #n, or an empty string when the current page has no such element.
    const auto shown = [&] {
        QVariant text;
        bool done = false;
        webView->runScript("var n=document.getElementById('n');n?n.textContent:''", [&](const QVariant &value) {
            text = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return text.toString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !webView->isLoading(); }, 20000));
    EXPECT_GT(web.finished, before);
    EXPECT_EQ(shown(), "20");
    EXPECT_EQ(webView->page()->url(), webView->page()->documentUrl());
}

TEST_F(WebViewTest, ADocumentWaitingForALoadThatDiesWithItsRendererStillLoads)
{
    // The renderer's process id is kept so it can be killed while the second document waits on the
    // first, and compared with the pid that follows.
    const qint64 renderer = webView->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    webView->loadDocument("<html><body><p id='n'>first</p></body></html>");
    webView->loadDocument("<html><body><p id='n'>second</p></body></html>");
    ::kill(pid_t(renderer), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !webView->isLoading(); }, 20000));
    QVariant text;
    bool done = false;
    webView->runScript("document.getElementById('n').textContent", [&](const QVariant &value) {
        text = value;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(text.toString(), "second");
    // A different pid shows that a new renderer was started to show the second document.
    EXPECT_NE(webView->page()->renderProcessPid(), renderer);
}

} // namespace
