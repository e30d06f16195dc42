// The web view under the service dialogs policy against a local server: a request goes out with
// its method, headers and body; every navigation to a registered callback scheme, of any frame
// and type and in any case, reaches the delegate and loads nothing; an unknown scheme reaches
// neither the delegate nor the desktop; the profile's cookies are set and deleted by host.
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebCallbackScheme.h"
#include "platform/ui/web/WebCookies.h"
#include "platform/ui/web/WebView.h"
#include "support/FakeHttpServer.h"
#include "support/SimulatedMouse.h"

#include <QDesktopServices>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Every callback address below uses this scheme. One page writes it in upper case to test matching
// in any case.
const QByteArray kCallbackScheme = "quillfeedtestcb";

// The scheme must be known before the first web engine object of the binary exists.
class CallbackSchemeEnvironment : public ::testing::Environment {
public:
    // Environment SetUp runs before any test, so the scheme is registered before the fixtures
    // create web views.
    void SetUp() override { ASSERT_TRUE(ui::WebCallbackScheme::registerScheme(kCallbackScheme)); }
};
// Initialising this static adds the environment at load time. gtest takes ownership of the new
// object.
[[maybe_unused]] ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CallbackSchemeEnvironment);

// Allows every navigation and records what it was asked. So when a callback loads nothing, that is
// the web view's doing, not a refusal here.
class DialogDelegate : public ui::WebViewDelegate {
public:
    bool webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType type, bool mainFrame) override
    {
        asked.append({url, type, mainFrame});
        return true;
    }
    void webViewDidFinishLoad(ui::WebView *) override { ++finished; }
    // A failure tells whether the load was interrupted, with its code and description.
    void webViewDidFailLoadWithError(ui::WebView *, const ui::WebLoadFailure &failure) override { failures << failure; }
    // Compares parsed URLs, so the address is matched in QUrl's form rather than as a raw string.
    bool wasAsked(const QString &address) const
    {
        for (const auto &one : asked)
            if (one.url == QUrl(address))
                return true;
        return false;
    }

    struct Asked {
        QUrl url;
        QWebEnginePage::NavigationType type;
        bool mainFrame;
    };
    QList<Asked> asked;
    QList<ui::WebLoadFailure> failures;
    int finished = 0;
};

// Stands in for the desktop's handler of a scheme.
class DesktopHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by slot name, which is why the class has Q_OBJECT and
    // includes its moc file at the end.
    void open(const QUrl &url) { opened << url; }
};

QByteArray page(const QByteArray &body)
{
    // The title "Dialog" is checked later. Zero margin puts a link with display:block at the
    // page's top-left, where taps at (100, 50) land.
    return "<html><head><title>Dialog</title></head><body style='margin:0'>" + body + "</body></html>";
}

class ServiceDialogPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 500);
        // The web view fills the 600×500 window, so window points are page points.
        webView = new ui::WebView(QRectF(0, 0, 600, 500), ui::WebContentPolicy::ServiceDialogs);
        window.contentView()->addSubview(webView);
        window.show();
        webView->setDelegate(&delegate);
    }

    bool loadAndWait(const QWebEngineHttpRequest &request)
    {
        const int before = delegate.finished;
        // The finish count is taken before loading, so an earlier finish cannot satisfy the wait.
        // A refused request returns false at once and skips the 20-second wait.
        return webView->loadRequest(request) && QTest::qWaitFor([&] { return delegate.finished > before; }, 20000);
    }

    FakeHttpServer server;
    ui::Window window;
    ui::WebView *webView = nullptr;
    DialogDelegate delegate;
};

TEST_F(ServiceDialogPagesTest, ARequestGoesOutWithItsMethodHeadersAndBody)
{
    server.route("POST", "/prompt", FakeReply::text(page("posted"), "text/html"));
    QWebEngineHttpRequest request(QUrl(server.url("/prompt?display=touch")), QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", "multipart/form-data; boundary=XyZ");
    // A multipart body with boundary XyZ and a single part named api_key holding "k"; the server
    // parses it back into parts.
    request.setPostData("--XyZ\r\nContent-Disposition: form-data; name=\"api_key\"\r\n\r\nk\r\n--XyZ--\r\n");
    ASSERT_TRUE(loadAndWait(request));

    const auto received = server.lastRequest();
    EXPECT_EQ(received.method, "POST");
    // The query arrives apart from the path, unchanged.
    EXPECT_EQ(received.query, "display=touch");
    EXPECT_TRUE(received.header("Content-Type").startsWith("multipart/form-data; boundary=XyZ"));
    ASSERT_EQ(received.parts.size(), 1);
    EXPECT_EQ(received.parts[0].name, "api_key");
    EXPECT_EQ(received.parts[0].content, "k");

    // loadRequest refuses a local file and a direct load of the callback scheme by returning
    // false.
    EXPECT_FALSE(webView->loadRequest(QWebEngineHttpRequest(QUrl("file:///etc/passwd"))));
    EXPECT_FALSE(webView->loadRequest(QWebEngineHttpRequest(QUrl(kCallbackScheme + ":success"))));
}

TEST_F(ServiceDialogPagesTest, EveryCallbackReachesTheDelegateAndNothingLoads)
{
    // A script in the main frame (any case), a frame of the page, a click and a server redirect.
    server.route("GET", "/frame", FakeReply::text(page("<script>location='" + kCallbackScheme + ":frame'</script>"), "text/html"));
    // The server itself redirects to a callback address that carries a token.
    server.route("GET", "/redirect", FakeReply::redirect(kCallbackScheme + "://success?auth_token=t"));
    server.route("GET", "/dialog",
                 FakeReply::text(page("<a href='" + kCallbackScheme + ":clicked' style='display:block;height:200px'>x</a>"
                                      "<iframe src='/frame'></iframe>"
                                      "<script>setTimeout(function(){location='"
                                      + kCallbackScheme.toUpper() + ":Script'},50)</script>"),
                                 "text/html"));
    ASSERT_TRUE(loadAndWait(QWebEngineHttpRequest(QUrl(server.url("/dialog")))));
    // The page wrote the scheme in upper case but the wait looks for the lower-case address, so it
    // passes only if the delegate heard the navigation despite the difference in case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.wasAsked(kCallbackScheme + ":Script"); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.wasAsked(kCallbackScheme + ":frame"); }, 20000));
    for (const auto &one : delegate.asked) {
        // For an address "scheme:frame" the path is "frame", which picks out the navigation from
        // the iframe.
        if (one.url.scheme() == kCallbackScheme && one.url.path() == "frame") {
            EXPECT_FALSE(one.mainFrame);
        }
    }

    // The tap lands inside the 200-high link at the page's top.
    SimulatedMouse(&window).tap(QPoint(100, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.wasAsked(kCallbackScheme + ":clicked"); }, 20000));
    // Title and URL still belong to the dialog: no callback replaced the page.
    EXPECT_EQ(webView->title(), "Dialog");
    EXPECT_EQ(webView->url(), QUrl(server.url("/dialog")));

    webView->loadUrl(QUrl(server.url("/redirect")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.wasAsked(kCallbackScheme + "://success?auth_token=t"); }, 20000));
    // Gives any late failure report time to arrive before the failures are checked.
    QTest::qWait(200);
    // A refused navigation is at most an interrupted load, never an error.
    for (const auto &failure : delegate.failures) {
        EXPECT_TRUE(failure.interrupted) << failure.code << " " << failure.description.toStdString();
    }
}

TEST_F(ServiceDialogPagesTest, AFailedLoadCarriesItsReason)
{
    // The lambda's server is destroyed when it returns, leaving the address of a closed port.
    const QUrl closed = [] {
        FakeHttpServer gone;
        return QUrl(gone.url("/login.php"));
    }();
    webView->loadUrl(closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.failures.isEmpty(); }, 20000));
    // Unlike a refused callback, a failed connection is reported as a real error, with a non-zero
    // code and a description.
    EXPECT_FALSE(delegate.failures.last().interrupted);
    EXPECT_NE(delegate.failures.last().code, 0);
    EXPECT_FALSE(delegate.failures.last().description.isEmpty());
}

TEST_F(ServiceDialogPagesTest, AnUnknownSchemeReachesNeitherTheDelegateNorTheDesktop)
{
    DesktopHandler desktop;
    // Catches any attempt to hand the unknown scheme to the desktop.
    QDesktopServices::setUrlHandler("quillfeedunknown", &desktop, "open");
    server.route("GET", "/dialog",
                 FakeReply::text(page("<a href='quillfeedunknown:x' style='display:block;height:200px'>x</a>"), "text/html"));
    ASSERT_TRUE(loadAndWait(QWebEngineHttpRequest(QUrl(server.url("/dialog")))));
    SimulatedMouse(&window).tap(QPoint(100, 50));
    // A fixed wait, since the expected outcome is that nothing happens.
    QTest::qWait(500);
    // The handler is unset before the checks, so a failing check cannot leave it installed.
    QDesktopServices::unsetUrlHandler("quillfeedunknown");
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(delegate.wasAsked("quillfeedunknown:x"));
    EXPECT_EQ(webView->url(), QUrl(server.url("/dialog")));
}

TEST_F(ServiceDialogPagesTest, CookiesAreSetAndDeletedByHost)
{
    server.route("GET", "/page", FakeReply::text(page("cookies"), "text/html"));
    // Cookies are kept per content policy; this is the store of the dialog pages.
    ui::WebCookies *cookies = ui::WebCookies::forPolicy(ui::WebContentPolicy::ServiceDialogs);
    QNetworkCookie ours("session", "s1");
    // A host cookie for the local server, next to a domain cookie for an unrelated domain.
    ours.setDomain("127.0.0.1");
    ours.setPath("/");
    QNetworkCookie other("other", "o1");
    other.setDomain(".example.org");
    other.setPath("/");
    cookies->setCookie(ours, QUrl(server.baseUrl()));
    cookies->setCookie(other, QUrl("https://www.example.org/"));
    // setCookie completes asynchronously, so the test waits until the store lists both cookies.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cookies->cookies().size() >= 2; }, 10000));

    ASSERT_TRUE(loadAndWait(QWebEngineHttpRequest(QUrl(server.url("/page")))));
    // Only the cookie matching the server's host goes out with the request.
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=s1");

    ui::WebCookies::deleteCookiesForHost(ui::WebContentPolicy::ServiceDialogs, "127.0.0.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cookies->cookies().size() == 1; }, 10000));
    EXPECT_EQ(cookies->cookies().first().name(), "other");
    ASSERT_TRUE(loadAndWait(QWebEngineHttpRequest(QUrl(server.url("/page")))));
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));

    // The browser's pages have cookies of their own.
    for (const QNetworkCookie &cookie : ui::WebCookies::forPolicy(ui::WebContentPolicy::WebPages)->cookies()) {
        EXPECT_NE(cookie.name(), "other");
    }
}

TEST(WebCookiesTest, ACookieIsSentToItsHostAndADomainCookieToTheDomainsHosts)
{
    // Builds a cookie named n with value v for the given domain.
    const auto cookie = [](const char *domain) {
        QNetworkCookie made("n", "v");
        made.setDomain(domain);
        return made;
    };
    // A dotted domain reaches that domain and its subdomains, with the host compared in any case,
    // but not a host that only ends in the same letters. A dotless domain reaches only its exact
    // host. An empty domain reaches none.
    struct Case {
        const char *domain;
        const char *host;
        bool sent;
    } cases[] = {
        {".facebook.com", "www.facebook.com", true}, {".facebook.com", "facebook.com", true},
        {".facebook.com", "WWW.Facebook.COM", true}, {".facebook.com", "notfacebook.com", false},
        {"login.facebook.com", "login.facebook.com", true}, {"login.facebook.com", "www.login.facebook.com", false},
        {"facebook.com", "www.facebook.com", false}, {"", "facebook.com", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::WebCookies::isSentToHost(cookie(c.domain), c.host), c.sent) << c.domain << " " << c.host;
}

} // namespace

#include "ServiceDialogPagesTest.moc"
