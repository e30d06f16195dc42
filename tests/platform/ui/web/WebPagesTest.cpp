// The web view under the web pages policy against a local server: it browses over http(s) with
// history, its delegate decides on each navigation, a link for a new window opens in place, and
// nothing local is ever reached. The delegate hears what the page's forms post.
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebContentFilter.h"
#include "platform/ui/web/WebView.h"
#include "support/FakeHttpServer.h"
#include "support/SimulatedMouse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Records every navigation question and every form post. It refuses only the paths listed in
// refused.
class BrowsingDelegate : public ui::WebViewDelegate {
public:
    bool webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType type, bool mainFrame) override
    {
        asked.append({url, type, mainFrame});
        // Only the path is compared, so a refused path is refused on any host.
        return !refused.contains(url.path());
    }
    // Records the action address and the raw body of each form post the view reports.
    void webViewDidPostForm(ui::WebView *, const QUrl &action, const QByteArray &body) override
    {
        posts.append({action, body});
    }
    void webViewDidFinishLoad(ui::WebView *) override { ++finished; }
    void webViewDidFailLoad(ui::WebView *) override { ++failed; }

    struct Asked {
        QUrl url;
        QWebEnginePage::NavigationType type;
        bool mainFrame;
    };
    QList<Asked> asked;
    QList<QPair<QUrl, QByteArray>> posts;
    QStringList refused;
    int finished = 0;
    int failed = 0;
};

QByteArray page(const QByteArray &title, const QByteArray &body)
{
    // Zero margin puts a block link at the page's top-left.
    return "<html><head><title>" + title + "</title></head><body style='margin:0'>" + body + "</body></html>";
}

// A link filling the page's top, so a click at (100, 50) lands on it.
QByteArray bigLink(const QByteArray &href, const QByteArray &extra = {})
{
    // Extra attributes, such as a target, go inside the tag ahead of the style.
    return "<a href='" + href + "' " + extra + " style='display:block;height:200px'>go</a>";
}

class WebPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 500);
        webView = new ui::WebView(QRectF(0, 0, 600, 500), ui::WebContentPolicy::WebPages);
        window.contentView()->addSubview(webView);
        window.show();
        webView->setDelegate(&delegate);
    }

    // Takes the finish count before loading, so only a new finish ends the wait. A refused URL
    // returns false at once.
    bool loadAndWait(const QUrl &url)
    {
        const int before = delegate.finished;
        return webView->loadUrl(url) && QTest::qWaitFor([&] { return delegate.finished > before; }, 20000);
    }
    bool clickAndWaitFor(const QString &title)
    {
        SimulatedMouse(&window).tap(QPoint(100, 50));
        // Waits for the title and for loading to end, since the title can change before the load
        // completes.
        return QTest::qWaitFor([&] { return webView->title() == title && !webView->isLoading(); }, 20000);
    }

    FakeHttpServer server;
    ui::Window window;
    ui::WebView *webView = nullptr;
    BrowsingDelegate delegate;
};

TEST_F(WebPagesTest, ALinkLoadsOnceAndHistoryGoesBackAndForward)
{
    server.route("GET", "/one", FakeReply::text(page("One", bigLink("/two")), "text/html"));
    server.route("GET", "/two", FakeReply::text(page("Two", "second"), "text/html"));
    ASSERT_TRUE(loadAndWait(QUrl(server.url("/one"))));
    EXPECT_EQ(webView->title(), "One");
    // A first load leaves no history to go back to.
    EXPECT_FALSE(webView->canGoBack());

    ASSERT_TRUE(clickAndWaitFor("Two"));
    EXPECT_EQ(webView->url(), QUrl(server.url("/two")));
    // Counts the requests for /two: the click must fetch the page once.
    int twoRequests = 0;
    for (const auto &request : server.requests())
        twoRequests += request.path == "/two" ? 1 : 0;
    EXPECT_EQ(twoRequests, 1);
    // The delegate must have been asked about /two with the link-click type.
    bool askedAsClick = false;
    for (const auto &asked : delegate.asked)
        askedAsClick |= asked.url.path() == "/two" && asked.type == QWebEnginePage::NavigationTypeLinkClicked;
    EXPECT_TRUE(askedAsClick);

    ASSERT_TRUE(webView->canGoBack());
    webView->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return webView->title() == "One" && !webView->isLoading(); }, 20000));
    EXPECT_TRUE(webView->canGoForward());
    webView->goForward();
    // Back and forward each load the matching page again and keep history in both directions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return webView->title() == "Two" && !webView->isLoading(); }, 20000));
}

TEST_F(WebPagesTest, ALinkForANewWindowOpensInPlace)
{
    // A link with target _blank asks for a new window.
    server.route("GET", "/one", FakeReply::text(page("One", bigLink("/blank", "target='_blank'")), "text/html"));
    server.route("GET", "/blank", FakeReply::text(page("Blank", "here"), "text/html"));
    ASSERT_TRUE(loadAndWait(QUrl(server.url("/one"))));
    ASSERT_TRUE(clickAndWaitFor("Blank"));
    // The page replaced the current one in the same view.
    EXPECT_EQ(webView->url(), QUrl(server.url("/blank")));
}

TEST_F(WebPagesTest, TheDelegateRefusesANavigationAndThePageStays)
{
    server.route("GET", "/one", FakeReply::text(page("One", bigLink("/store")), "text/html"));
    server.route("GET", "/store", FakeReply::text(page("Store", "no"), "text/html"));
    // Any navigation to /store is refused by the delegate.
    delegate.refused << "/store";
    ASSERT_TRUE(loadAndWait(QUrl(server.url("/one"))));
    SimulatedMouse(&window).tap(QPoint(100, 50));
    // Waits until the delegate has been asked about /store, then gives a refused load 200 ms to
    // show itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.asked.isEmpty() && delegate.asked.last().url.path() == "/store"; },
                                20000));
    QTest::qWait(200);
    EXPECT_EQ(webView->title(), "One");
    // The refusal comes before any request, so the server never sees /store.
    for (const auto &request : server.requests())
        EXPECT_NE(request.path, "/store");
}

TEST_F(WebPagesTest, NothingLocalIsReachedFromAWebPage)
{
    // A real local file, so the test can tell whether it is reached.
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.html"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(page("Secret", "local"));
    secret.close();
    const QByteArray fileUrl = QUrl::fromLocalFile(secret.fileName()).toEncoded();
    // The page tries a local file as a link and as an iframe, and an image from the application's
    // own scheme.
    server.route("GET", "/one",
                 FakeReply::text(page("One", bigLink(fileUrl) + "<iframe src='" + fileUrl + "'></iframe>"
                                                 + "<img src='quillfeed-page://bundle/x.png'>"),
                                 "text/html"));
    ASSERT_TRUE(loadAndWait(QUrl(server.url("/one"))));
    SimulatedMouse(&window).tap(QPoint(100, 50));
    QTest::qWait(300);
    EXPECT_EQ(webView->title(), "One");
    // Local addresses are blocked before the delegate is even asked.
    for (const auto &asked : delegate.asked)
        EXPECT_NE(asked.url.scheme(), "file");

    // Only web addresses are loaded at all, and only web requests leave a web page.
    EXPECT_FALSE(webView->loadUrl(QUrl::fromLocalFile(secret.fileName())));
    // Direct loads of a local file, a javascript address or the application's scheme are refused
    // with false.
    EXPECT_FALSE(webView->loadUrl(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(webView->loadUrl(QUrl("quillfeed-page://bundle/")));
    using Type = QWebEngineUrlRequestInfo::ResourceType;
    // The filter's static check decides by policy, URL and resource type. A local subframe and an
    // internal image are refused, and a web script is allowed.
    EXPECT_FALSE(ui::WebContentFilter::allows(ui::WebContentPolicy::WebPages, QUrl::fromLocalFile("/etc/passwd"),
                                              Type::ResourceTypeSubFrame));
    EXPECT_FALSE(ui::WebContentFilter::allows(ui::WebContentPolicy::WebPages, QUrl("quillfeed-page://bundle/x.png"),
                                              Type::ResourceTypeImage));
    EXPECT_TRUE(ui::WebContentFilter::allows(ui::WebContentPolicy::WebPages, QUrl("https://example.com/s.js"),
                                             Type::ResourceTypeScript));
}

TEST_F(WebPagesTest, TheDelegateHearsTheBodyOfAFormPostThatGoesOutUnchanged)
{
    // The clicked button fills the page's top; its name and value are part of the post.
    const QByteArray button = "style='display:block;width:100%;height:200px'";
    struct Case {
        const char *name;
        QByteArray form;
        QByteArray body;
    };
    // The hidden value "4 2&" is form-encoded as 4+2%26, and the clicked button adds allow=Yes. In
    // the second case the button's formaction overrides the form's action, so both posts go to
    // /done.
    const Case cases[] = {
        {"a post with its button", "<form method=post action='/done'><input type=hidden name=pin value='4 2&'>"
                                   "<input type=submit name=allow value=Yes " + button + "></form>",
         "pin=4+2%26&allow=Yes"},
        {"a button with its own address", "<form method=post action='/other'><input type=submit name=go value=1 "
                                          "formaction='/done' " + button + "></form>",
         "go=1"},
    };
    server.route("POST", "/done", FakeReply::text(page("Done", "posted"), "text/html"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form page is routed again for each case, with that case's markup.
        server.route("GET", "/form", FakeReply::text(page("Form", c.form), "text/html"));
        // Clears posts from earlier cases, so each case counts only its own.
        delegate.posts.clear();
        ASSERT_TRUE(loadAndWait(QUrl(server.url("/form"))));
        SimulatedMouse(&window).tap(QPoint(100, 50));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.posts.isEmpty(); }, 20000));
        // The delegate hears the address actually posted to: the button's formaction in the second
        // case.
        EXPECT_EQ(delegate.posts.first().first, QUrl(server.url("/done")));
        EXPECT_EQ(delegate.posts.first().second, c.body);
        ASSERT_TRUE(QTest::qWaitFor([&] { return webView->title() == "Done" && !webView->isLoading(); }, 20000));
        // The server receives the same bytes the delegate heard.
        EXPECT_EQ(server.lastRequest().body, c.body);
        EXPECT_EQ(delegate.posts.size(), 1);
    }
    // Two cases, two POST requests: reporting a post to the delegate does not send it again.
    int posted = 0;
    for (const auto &request : server.requests())
        posted += request.method == "POST" ? 1 : 0;
    EXPECT_EQ(posted, 2) << "each post goes out once";
}

TEST_F(WebPagesTest, APostThatThePageTakesOverIsNotHeardOf)
{
    // The page's listener on the window hears the submission after ours: it is still not told.
    const QByteArray block = "style='display:block;width:100%;height:200px'";
    // The first form, id own, is cancelled by the page's own submit listener, which sets the title
    // instead. The second form posts b=2.
    server.route("GET", "/form",
                 FakeReply::text(page("Form", "<form id=own method=post action='/done'><input type=submit name=a value=1 "
                                                  + block + "></form><form method=post action='/done'><input type=submit "
                                                  "name=b value=2 " + block + "></form><script>"
                                                  "window.addEventListener('submit', function (e) {"
                                                  " if (e.target.id == 'own') { e.preventDefault();"
                                                  " document.title = 'Handled'; } });</script>"),
                                 "text/html"));
    server.route("POST", "/done", FakeReply::text(page("Done", "posted"), "text/html"));
    ASSERT_TRUE(loadAndWait(QUrl(server.url("/form"))));
    SimulatedMouse(&window).tap(QPoint(100, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return webView->title() == "Handled"; }, 20000));
    // The second form's button is the next 200-high block, so y = 300 lands on it.
    SimulatedMouse(&window).tap(QPoint(100, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return webView->title() == "Done" && !webView->isLoading(); }, 20000));
    // Only the post that actually went out was reported; the cancelled one was not.
    ASSERT_EQ(delegate.posts.size(), 1);
    EXPECT_EQ(delegate.posts.first().second, "b=2");
    EXPECT_EQ(server.lastRequest().body, "b=2");
}

} // namespace
