/*
 * Drives the Delicious form's Yahoo sign-in through the real dialog and its web view against a
 * fake Yahoo login. `SetUp` installs a factory for the real dialog and records four authorization
 * notifications by short name, so tests can check their order. `openDialog` presents the form,
 * starts the sign-in and waits for Yahoo's page, and `expectGone` advances the animation driver
 * until the dialog is deleted. `tokenRequests` counts access-token exchanges, which tell whether a
 * verifier was actually traded for a token.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/web/WebCookies.h"
#include "platform/ui/web/WebView.h"
#include "sharing/DeliciousScreenTest.h"
#include "sharing/delicious/GRDeliciousAuthView.h"
#include "support/QtPrinters.h"

#include <QTest>

namespace {

// The Yahoo sign-in driven through the real dialog and its web view, against the fake Yahoo login.
class YahooDialogTest : public DeliciousScreenTest {
protected:
    void SetUp() override
    {
        DeliciousScreenTest::SetUp();
        // Without this factory the OAuth flow would not create the `GRDeliciousAuthView` dialog
        // that these tests click through.
        GRDeliciousOauth::setAuthorizationFactory([] { return new GRDeliciousAuthView; });
        foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
        // Each of the four notifications is recorded in arrival order by its name with the first
        // 33 characters dropped, which is the form of the expected lists such as {"Show",
        // "DisMiss", "Ok"}.
        for (const QString &name : {GRDeliciousAuthorization::ShowNotification, GRDeliciousAuthorization::CancelNotification,
                                    GRDeliciousAuthorization::DisMissNotification,
                                    GRDeliciousOauth::AccessTokenOkNotification})
            center.addObserver(this, name, nullptr,
                               [this, name](const foundation::Notification &) { notified << name.mid(33); });
        // The window is shown so the dialog, which attaches to its content view, and the web page
        // inside it are actually laid out and loaded.
        window.show();
    }
    void TearDown() override
    {
        // The observers' lambdas capture `this`, so they are removed before the fixture goes away;
        // otherwise a late notification would call into a destroyed fixture.
        foundation::NotificationCenter::defaultCenter().removeObserver(this);
        DeliciousScreenTest::TearDown();
    }

    // Opens the form for a bookmark and its Yahoo dialog, and waits for Yahoo's page in it.
    GRDeliciousAuthView *openDialog()
    {
        GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
        // The bookmark's url and description are set here because, after sign-in, the seeded save
        // sends them; the first test checks the url.
        account.setSaveTagUrl("https://example.org/post?id=1");
        account.setSaveTagDescription("Fish & Chips");
        form = new GRIpadDeliciousAccountViewController;
        form->setNeedSeedDataAfterVerify(true);
        GRShareSheets::presentSheet(form);
        form->view();
        form->viewWillAppear(false);
        // The footer click starts the sign-in. The dialog must be a child of the window's content
        // view, titled "Connect to Yahoo" until the page replaces the title.
        form->clickFooterView();
        auto *dialog = dynamic_cast<GRDeliciousAuthView *>(GRDeliciousOauth::sharedOauth().oauthView());
        EXPECT_NE(dialog, nullptr);
        // Returns null instead of crashing, so callers can stop with ASSERT_TRUE on the pointer.
        if (!dialog)
            return nullptr;
        EXPECT_EQ(dialog->superview(), window.contentView());
        EXPECT_EQ(dialog->title(), "Connect to Yahoo");
        EXPECT_FALSE(form->baseLeftButton()->isEnabled()) << "no Cancel under the dialog";
        EXPECT_TRUE(waitFor([dialog] { return dialog->title() == "Sign in to Yahoo!"; })) << "Yahoo's page loads";
        return dialog;
    }
    // The dialog fades out and goes.
    void expectGone(QPointer<GRDeliciousAuthView> dialog)
    {
        // One second on the driver runs the fade-out. The QPointer turns null once the dialog is
        // deleted, and the OAuth object must also let go of it.
        driver.advance(1.0);
        EXPECT_TRUE(waitFor([dialog] { return dialog.isNull(); }));
        EXPECT_EQ(GRDeliciousOauth::sharedOauth().oauthView(), nullptr);
    }
    int tokenRequests() const
    {
        // Each request to the token path adds true, i.e. 1, so the count is the number of
        // exchanges.
        int count = 0;
        for (const auto &request : yahoo.server.requests())
            count += request.path == "/oauth/v2/get_token";
        return count;
    }

    GRIpadDeliciousAccountViewController *form = nullptr;
    QStringList notified;
};

} // namespace

TEST_F(YahooDialogTest, AuthorisingOnYahoosPageSignsInAndSavesTheBookmarkWithTheNewToken)
{
    QPointer<GRDeliciousAuthView> dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Clicking "agree" on the fake page leads to the callback, whose verifier is exchanged for the
    // token that closes the sheet.
    dialog->webView()->runScript("document.getElementById('agree').click()");
    ASSERT_TRUE(sheetClosed()) << "the callback came and the access token with it";
    EXPECT_EQ(notified, QStringList({"Show", "DisMiss", "Ok"}));
    expectGone(dialog);
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_FALSE(GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty());

    // The fake Delicious is told to accept that token only now, then the seed delay is advanced so
    // the queued bookmark save runs.
    delicious.acceptToken(yahoo.accessToken(), yahoo.accessSecret());
    clock.advance(GRIpadDeliciousAccountViewController::kSeedDelay);
    ASSERT_TRUE(waitFor([this] { return progress.calls.contains("finish yes"); }));
    ASSERT_EQ(adds().size(), 1);
    EXPECT_EQ(adds().first().value("url"), "https://example.org/post?id=1");
}

TEST_F(YahooDialogTest, TheCloseButtonEndsTheSignInAndGivesTheFormBack)
{
    QPointer<GRDeliciousAuthView> dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto *close = dialog->findChild<ui::Button *>();
    ASSERT_NE(close, nullptr);
    // Clicks the centre of the close button, computed from its bounds in its own coordinates.
    QTest::mouseClick(close, Qt::LeftButton, {}, QRectF(QPointF(), close->bounds().size()).center().toPoint());
    EXPECT_EQ(notified, QStringList({"Show", "Cancel", "DisMiss"}));
    expectGone(dialog);
    EXPECT_TRUE(form->baseLeftButton()->isEnabled());
    EXPECT_TRUE(form->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::LandscapeLeft));
    EXPECT_NE(main->modalViewController(), nullptr) << "the form stays";
    // The 100 ms wait gives any stray token request time to arrive before its absence is asserted.
    QTest::qWait(100);
    EXPECT_EQ(tokenRequests(), 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_EQ(stored(GRDeliciousAccount::UsernameKey), "stored");
    EXPECT_TRUE(GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty());
}

TEST_F(YahooDialogTest, ACallbackWithoutAVerifierClosesTheDialogAndAsksForNoToken)
{
    QPointer<GRDeliciousAuthView> dialog = openDialog();
    ASSERT_TRUE(dialog);
    // A verifier left from an earlier sign-in must not be reused when the callback carries none.
    GRDeliciousOauth::sharedOauth().setOauthVerifier("from an earlier sign-in");
    // The callback carries only `oauth_token`, so the dialog still closes and posts Ok but has
    // nothing to exchange.
    dialog->webView()->runScript("location.href = 'https://CALLBACK.example.org/yahoo/done?oauth_token=x'");
    ASSERT_TRUE(waitFor([this] { return notified.contains("Ok"); }));
    EXPECT_EQ(notified, QStringList({"Show", "DisMiss", "Ok"}));
    expectGone(dialog);
    QTest::qWait(100);
    EXPECT_EQ(tokenRequests(), 0) << "no verifier, old or new, is exchanged";
    EXPECT_TRUE(form->baseLeftButton()->isEnabled());
}

TEST_F(YahooDialogTest, ResettingTheTokenDeletesTheYahooLoginCookiesOnly)
{
    // Cookies as a dialog's page leaves them, once Yahoo's page was on show.
    const QUrl login(yahoo.server.baseUrl());
    // A standalone web view with the dialogs' content policy fills the same cookie store that
    // `forPolicy` returns, the way a dialog's page would.
    ui::WebView page(QRectF(), ui::WebContentPolicy::ServiceDialogs);
    page.loadUrl(QUrl(yahoo.server.url("/oauth/v2/request_auth?oauth_token=t")));
    ASSERT_TRUE(waitFor([&] { return page.title() == "Sign in to Yahoo!"; }));
    ui::WebCookies *cookies = ui::WebCookies::forPolicy(ui::WebContentPolicy::ServiceDialogs);
    // True when any stored cookie would be sent to `host`.
    const auto hasCookieFor = [cookies](const QString &host) {
        for (const QNetworkCookie &cookie : cookies->cookies())
            if (ui::WebCookies::isSentToHost(cookie, host))
                return true;
        return false;
    };
    cookies->setCookie(QNetworkCookie("session", "yahoo"), login);
    cookies->setCookie(QNetworkCookie("other", "kept"), QUrl("https://example.org/"));
    ASSERT_TRUE(waitFor([&] { return hasCookieFor(login.host()) && hasCookieFor("example.org"); }));

    // Resetting the token deletes the cookies for the Yahoo login host only; the example.org
    // cookie must survive.
    GRDeliciousOauth::sharedOauth().resetAccessToken();
    ASSERT_TRUE(waitFor([&] { return !hasCookieFor(login.host()); }));
    EXPECT_TRUE(hasCookieFor("example.org"));
    EXPECT_EQ(GRDeliciousOauth::sharedOauth().accessToken(), QVariantMap()) << "an empty token, not none";
    // Removes the example.org cookie this test set, so later tests see a store without it.
    cookies->deleteCookiesForHost("example.org");
}
