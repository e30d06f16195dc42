// The in-app browser as the reader opens it on the main screen, against a local web server: its
// toolbar and address field while pages load, links and history, store links, reload, the text
// converters, full screen, dimming, closing and its position record.
#include "reading/reader/ReaderScreenTest.h"

#include "mainscreen/GRiPadStatusView.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/WebView.h"
#include "reader/model/GRItem.h"
#include "reading/browser/GRBrowserLayout.h"
#include "reading/browser/GRiPadItemWebViewController.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "support/FakeHttpServer.h"
#include "support/ReaderAccountSeed.h"

#include <QTest>
#include <cmath>
#include <functional>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

QByteArray page(const QByteArray &title, const QByteArray &body)
{
    return "<html><head><title>" + title + "</title></head><body style='margin:0'>" + body + "</body></html>";
}

QByteArray bigLink(const QByteArray &href)
{
    return "<a href='" + href + "' style='display:block;height:300px'>go</a><div style='height:3000px'></div>";
}

class BrowserTest : public ReaderScreenTest {
protected:
    void SetUp() override
    {
        ReaderScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        server.route("GET", "/one", FakeReply::text(page("One", bigLink("/two")), "text/html"));
        server.route("GET", "/two", FakeReply::text(page("Two", bigLink(StoreLink)), "text/html"));
        server.route("GET", "/untitled", FakeReply::text("<html><body>no title</body></html>", "text/html"));
        sys::UrlOpener::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        item = openAndPick(feed(7), 0);
        ASSERT_NE(item, nullptr);
    }
    void TearDown() override
    {
        sys::UrlOpener::setHandler({});
        ReaderScreenTest::TearDown();
    }

    GRiPadItemWebViewController *browser() const { return qobject_cast<GRiPadItemWebViewController *>(split->webVC()); }
    GRiPadItemWebViewController *openBrowser(const QString &path)
    {
        readerPane->openURLRequest(QUrl(server.url(path)));
        return browser();
    }
    bool waitForTitle(const QString &title)
    {
        return QTest::qWaitFor([&] {
            pump(20);
            return browser() && !browser()->webView()->isLoading() && browser()->titleLabel()->text() == title;
        }, 20000);
    }
    int requestsFor(const QByteArray &path) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    static int taps(GRiPadItemWebViewController *web)
    {
        int count = 0;
        for (ui::GestureRecognizer *recognizer : web->view()->gestureRecognizers())
            count += qobject_cast<ui::TapGestureRecognizer *>(recognizer) ? 1 : 0;
        return count;
    }
    void tapOn(ui::View *view, QPointF at)
    {
        tap(view->mapTo(&window, at.toPoint()));
    }
    // Taps a link of the page until it is followed: under load the engine can take a click before
    // its first frame is up and drop it. Only a tap that led nowhere is repeated.
    bool tapLinkUntil(ui::View *view, QPointF at, const std::function<bool()> &followed)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            tapOn(view, at);
            if (QTest::qWaitFor(followed, 4000))
                return true;
        }
        return false;
    }

    static inline const QByteArray StoreLink = "http://itunes.apple.com/app/id42";
    FakeHttpServer server;
    QList<QUrl> opened;
    GRItem *item = nullptr;
};

TEST_P(BrowserTest, OpensOverTheReaderAndShowsThePagesTitleOnceLoaded)
{
    GRiPadItemWebViewController *web = openBrowser("/one");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->view()->frame(), readerPane->view()->frame());
    EXPECT_EQ(web->urlTitle(), item->title());
    EXPECT_EQ(web->sourceLink(), item->link());
    EXPECT_TRUE(web->contentHighlighted());
    ASSERT_NE(web->statusView(), nullptr);
    EXPECT_EQ(web->statusView()->frame().width(), web->view()->bounds().width()) << "its strip is laid out for the pane";
    // While it loads: the address, the spinner and stop in reload's place.
    EXPECT_EQ(web->titleLabel()->text(), server.url("/one"));
    EXPECT_FALSE(web->stopButton()->isViewHidden());
    EXPECT_TRUE(web->refreshButton()->isViewHidden());
    EXPECT_EQ(web->stopButton()->frame(), web->refreshButton()->frame());

    ASSERT_TRUE(waitForTitle("One"));
    EXPECT_TRUE(web->stopButton()->isViewHidden());
    EXPECT_FALSE(web->refreshButton()->isViewHidden());
    EXPECT_FALSE(web->backButton()->isEnabled());
    EXPECT_FALSE(web->forwardButton()->isEnabled());
    EXPECT_FALSE(web->isNeedtoRequest());
    EXPECT_EQ(requestsFor("/one"), 1);

    // A page without a title shows the item's.
    web->quitWeb(false);
    pump();
    web = openBrowser("/untitled");
    ASSERT_TRUE(waitForTitle(item->title()));
}

TEST_P(BrowserTest, LinksLoadOnceHistoryGoesBackAndStoreLinksLeaveForTheSystem)
{
    GRiPadItemWebViewController *web = openBrowser("/one");
    ASSERT_TRUE(waitForTitle("One"));
    ASSERT_TRUE(tapLinkUntil(web->webView(), QPointF(100, 100), [&] { return requestsFor("/two") > 0; }));
    ASSERT_TRUE(waitForTitle("Two"));
    EXPECT_EQ(requestsFor("/two"), 1);
    EXPECT_TRUE(web->backButton()->isEnabled());
    EXPECT_EQ(web->currentAddress(), server.url("/two"));

    ASSERT_TRUE(tapLinkUntil(web->webView(), QPointF(100, 100), [&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(StoreLink))});
    pump(200);
    EXPECT_EQ(web->currentAddress(), server.url("/two"));

    tapOn(web->backButton(), web->backButton()->rect().center());
    ASSERT_TRUE(waitForTitle("One"));
    EXPECT_TRUE(web->forwardButton()->isEnabled());
    tapOn(web->forwardButton(), web->forwardButton()->rect().center());
    ASSERT_TRUE(waitForTitle("Two"));

    // After a page has loaded, reload asks for the page on show.
    const int twoRequests = requestsFor("/two");
    tapOn(web->refreshButton(), web->refreshButton()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/two") > twoRequests; }, 10000));
    EXPECT_EQ(web->positionID().value("url").toString(), server.url("/two"));
}

TEST_P(BrowserTest, ReloadBeforeAnyPageLoadedAsksForTheOpeningAddressAgain)
{
    server.route("GET", "/slow", FakeReply::text(page("Slow", "late"), "text/html").delayedBy(std::chrono::seconds(3)));
    GRiPadItemWebViewController *web = openBrowser("/slow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/slow") == 1; }, 10000));
    EXPECT_TRUE(web->isNeedtoRequest());
    web->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/slow") == 2; }, 10000));
    EXPECT_EQ(web->urlRequest(), QUrl(server.url("/slow")));
}

TEST_P(BrowserTest, ConvertersCarryTheWholeAddressEncoded)
{
    server.route("GET", "/gwt/n", FakeReply::text(page("Google", "converted"), "text/html"));
    server.route("GET", "/m", FakeReply::text(page("Instapaper", "converted"), "text/html"));
    Endpoints::sharedInstance().setBaseURL(Endpoints::Google, server.baseUrl());
    Endpoints::sharedInstance().setBaseURL(Endpoints::InstapaperWeb, server.baseUrl());
    GRiPadItemWebViewController *web = openBrowser("/one?a=1&b=2");
    ASSERT_TRUE(waitForTitle("One"));

    web->openURLRequestByService(9);
    ASSERT_TRUE(waitForTitle("Google"));
    const QString query = server.lastRequest().query;
    EXPECT_TRUE(query.startsWith("&u=http%3A%2F%2F127.0.0.1%3A")) << qPrintable(query);
    EXPECT_TRUE(query.endsWith("%2Fone%3Fa%3D1%26b%3D2")) << qPrintable(query);

    web->openURLRequestByService(10);
    ASSERT_TRUE(waitForTitle("Instapaper"));
    EXPECT_TRUE(server.lastRequest().query.startsWith("u=http%3A%2F%2F127.0.0.1%3A"));
    const QUrl before = web->urlRequest();
    web->openURLRequestByService(7);
    EXPECT_EQ(web->urlRequest(), before);
}

TEST_P(BrowserTest, FullScreenMovesTheOtherPanesAwayAndBack)
{
    GRiPadItemWebViewController *web = openBrowser("/one");
    ASSERT_TRUE(waitForTitle("One"));
    EXPECT_EQ(web->webView()->frame().x(), GRBrowserLayout::kLeftMargin);
    EXPECT_EQ(web->urlField()->frame().x(), 108);
    EXPECT_FALSE(web->quitButton()->isViewHidden());

    tapOn(web->scaleButton(), web->scaleButton()->rect().center());
    pump(600);
    EXPECT_TRUE(web->isFullScreen());
    EXPECT_EQ(web->view()->frame(), QRectF(QPointF(), split->view()->bounds().size()));
    EXPECT_EQ(web->webView()->frame().x(), 0);
    EXPECT_EQ(web->urlField()->frame().x(), 68);
    EXPECT_TRUE(web->quitButton()->isViewHidden());

    tapOn(web->scaleButton(), web->scaleButton()->rect().center());
    pump(600);
    EXPECT_FALSE(web->isFullScreen());
    EXPECT_EQ(web->view()->frame(), readerPane->view()->frame());
    EXPECT_EQ(web->webView()->frame().x(), 40);
    EXPECT_EQ(web->urlField()->frame().x(), 108);
}

TEST_P(BrowserTest, ClosingSlidesApartBeforeThePaneGoesAndOnlyOnce)
{
    GRiPadItemWebViewController *web = openBrowser("/one");
    ASSERT_TRUE(waitForTitle("One"));
    QPointer<GRiPadItemWebViewController> alive(web);
    driver.settle();
    const QPointF toolbarBefore = web->customToolbarView()->frame().topLeft();
    const QPointF pageBefore = web->webView()->frame().topLeft();
    web->quitWeb(true);
    driver.advance(0.15);
    EXPECT_EQ(browser(), web);
    EXPECT_LT(web->customToolbarView()->frame().y(), toolbarBefore.y());
    EXPECT_GT(web->webView()->frame().y(), pageBefore.y());
    web->quitWeb(true);
    driver.advance(0.2);
    EXPECT_EQ(browser(), nullptr);
    pump();
    EXPECT_TRUE(alive.isNull());

    // The close button slides it away; without animation it goes at once.
    web = openBrowser("/one");
    driver.settle();
    tapOn(web->quitButton(), web->quitButton()->rect().center());
    EXPECT_EQ(browser(), nullptr);
    web = openBrowser("/one");
    ASSERT_NE(web, nullptr);
    web->quitWeb(false);
    EXPECT_EQ(browser(), nullptr);
}

TEST_P(BrowserTest, DimmedUnderAMaskThatFollowsTheDragWithinItsBounds)
{
    GRiPadItemWebViewController *web = openBrowser("/one");
    ASSERT_NE(web, nullptr);
    driver.settle();
    web->setContentHighlighted(false);
    driver.settle();
    EXPECT_NEAR(web->maskView()->alpha(), 0.7, 1e-6);
    EXPECT_FALSE(web->view()->isUserInteractionEnabled());
    EXPECT_EQ(taps(web), 1);
    web->easeInOutMaskByAngel(1.0);
    EXPECT_NEAR(web->maskView()->alpha(), 0.7, 1e-6);
    web->easeInOutMaskByAngel(-0.2);
    EXPECT_NEAR(web->maskView()->alpha(), std::sin(std::asin(0.7) - 0.2), 1e-6);
    web->easeInOutMaskByAngel(-5);
    EXPECT_NEAR(web->maskView()->alpha(), 0, 1e-6);

    web->setContentHighlighted(true);
    driver.settle();
    EXPECT_EQ(web->maskView()->alpha(), 0);
    EXPECT_TRUE(web->view()->isUserInteractionEnabled());
    EXPECT_EQ(taps(web), 0);
}

INSTANTIATE_TEST_SUITE_P(Reader, BrowserTest, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int> &) { return std::string("SingleWebView"); });

} // namespace
