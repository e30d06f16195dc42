// The sign-in, permission and publish dialogs in real off-screen web views against the fake
// Facebook: what each page is sent, how its callbacks end the dialog, the session a sign-in
// begins, and the ways a dialog fails or is cancelled.
#include "sharing/facebook/FBPermissionDialog.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBStreamDialog.h"
#include "sharing/facebook/FacebookDialogTest.h"
#include "platform/ui/web/WebCookies.h"

using testsupport::FakeFacebook;
using testsupport::FakeFacebookPages;

namespace {

class FacebookDialogsTest : public FacebookDialogTest {
protected:
    // Sets the delegate before prepare runs, so prepare can replace it. The dialog is not owned
    // here; tests wait for it to delete itself through the returned QPointer.
    template <typename Dialog>
    QPointer<Dialog> open(std::function<void(Dialog *)> prepare = {})
    {
        auto *dialog = new Dialog(&session);
        dialog->setDelegate(&dialogDelegate);
        if (prepare)
            prepare(dialog);
        dialog->show();
        return dialog;
    }

    RecordingSessionDelegate sessionDelegate;
    // The session signs with the same key and secret the fake was built with, so signatureFailures
    // stays zero for its calls.
    FBSession session{GRFacebookManager::ApiKey, GRFacebookManager::ApiSecret, &sessionDelegate};
    RecordingDialogDelegate dialogDelegate;
};

TEST_F(FacebookDialogsTest, SigningInBeginsAndStoresTheSessionAndClosesWithSuccess)
{
    QPointer<FBLoginDialog> dialog = open<FBLoginDialog>();
    ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
    EXPECT_EQ(dialog->superview(), window.contentView());
    const testsupport::Fields query = pages.last(FakeFacebookPages::LoginPath);
    EXPECT_EQ(query, (testsupport::Fields{{"fbconnect", "1"},
                                          {"connect_display", "touch"},
                                          {"api_key", GRFacebookManager::ApiKey},
                                          {"next", "fbconnect://success"}}));
    // The page request must already carry this cookie when it reaches the fake.
    EXPECT_EQ(facebook.server.lastRequest().header("Cookie"), "test_cookie=1");

    // A wrong password only shows the form again.
    signIn(dialog, "wrong");
    // The title is already "Log in | Facebook", so showsPage alone would pass at once. Waiting for
    // a second request on the login path proves the form was posted and answered first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.received(FakeFacebookPages::LoginPath).size() == 2; }, 20000));
    ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
    EXPECT_TRUE(dialogDelegate.calls.isEmpty());

    // The token arrives with a further parameter after it; the fake answers only an issued token.
    signIn(dialog);
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(facebook.signatureFailures(), 0);
    // The getSession call must carry exactly the issued token, so whatever follows it in the
    // success URL has to be dropped before the call.
    EXPECT_EQ(facebook.lastFields().value("auth_token"), "token-1");
    EXPECT_EQ(dialogDelegate.calls, QStringList{"succeed"});
    EXPECT_EQ(sessionDelegate.calls, QStringList{QStringLiteral("login %1").arg(FakeFacebook::Uid)});
    EXPECT_EQ(session.sessionKey(), FakeFacebook::SessionKey);
    EXPECT_EQ(session.sessionSecret(), FakeFacebook::SessionSecret);
    EXPECT_EQ(session.expirationDate().toSecsSinceEpoch(), FakeFacebook::Expires);
    EXPECT_EQ(storedSessionKey(), FakeFacebook::SessionKey);
    // A successful sign-in raises the disappear notification once, as the cancelled and failed
    // cases below do.
    EXPECT_EQ(disappeared, 1);

    // The web login goes with the session when the reader account changes.
    ui::WebCookies *cookies = ui::WebCookies::forPolicy(ui::WebContentPolicy::ServiceDialogs);
    // The fake's sign-in sets a c_user cookie in the ServiceDialogs store. The cookie may only
    // show up after the dialog has closed, so both its arrival and its removal after clearCookies
    // are waited for.
    const auto holdsLogin = [&] {
        for (const QNetworkCookie &cookie : cookies->cookies())
            if (cookie.name() == "c_user")
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(holdsLogin, 10000));
    session.clearCookies();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holdsLogin(); }, 10000));
}

TEST_F(FacebookDialogsTest, EachWayOfLeavingTheSignInEndsItOnce)
{
    // How the dialog is left → its delegate, the session's delegates, still open.
    struct Case {
        const char *name;
        std::function<void(FBDialog *)> leave;
        QStringList dialogCalls;
        QStringList sessionCalls;
        bool staysOpen;
    } cases[] = {
        {"the page's cancel", [](FBDialog *d) { click(d, "cancel"); }, {"cancel"}, {}, false},
        {"a cancel in capitals from a script", [](FBDialog *d) { run(d, "location = 'FBCONNECT:cancel'"); }, {"cancel"}, {}, false},
        {"the close button", [](FBDialog *d) { d->cancel(); }, {"cancel"}, {"notLogin"}, false},
        {"a success without a token", [](FBDialog *d) { run(d, "location = 'fbconnect:success'"); }, {}, {}, true},
        {"a rest that only begins with cancel", [](FBDialog *d) { run(d, "location = 'fbconnect:cancelled'"); }, {}, {}, true},
    };
    // Only the close button also tells the session's delegate notLogin; the page's cancel does
    // not, whatever its letter case. A success URL with no auth token and a URL that merely starts
    // with "cancel" are both ignored, so those dialogs are closed by hand.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogDelegate.calls.clear();
        sessionDelegate.calls.clear();
        disappeared = 0;
        // Taken before the dialog opens, so the check at the end counts only this round's
        // requests.
        const int restCalls = facebook.server.requestCount();
        QPointer<FBLoginDialog> dialog = open<FBLoginDialog>();
        ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
        c.leave(dialog);
        if (c.staysOpen) {
            // Nothing more comes of it: the page can still be used.
            QTest::qWait(300);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->title(), "Log in | Facebook");
            // A token-less success must not start the getSession REST call.
            EXPECT_EQ(dialog->getSessionRequest(), nullptr);
            dialog->cancel();
        }
        ASSERT_TRUE(closed(dialog));
        // Cases that stayed open were ended by cancel() above, so their delegate calls are not
        // compared.
        if (!c.staysOpen) {
            EXPECT_EQ(dialogDelegate.calls, c.dialogCalls);
            EXPECT_EQ(sessionDelegate.calls, c.sessionCalls);
        }
        EXPECT_EQ(disappeared, 1);
        EXPECT_FALSE(session.isConnected());
        // The page load is the only request. No case may reach the REST server, because none of
        // them holds a token.
        EXPECT_EQ(facebook.server.requestCount(), restCalls + 1) << "only the sign-in page";
    }
}

TEST_F(FacebookDialogsTest, AFailedSignInClosesTheDialogWithTheError)
{
    struct Case {
        const char *name;
        std::function<void()> fault;
        // The code the dialog delegate must receive: the Facebook error number for an error reply,
        // 0 for a reply with no session in it, and 1 for an HTTP failure with no reply.
        int code;
    } cases[] = {
        {"an error reply", [&] { facebook.setReply(testsupport::facebookError(100, "Invalid parameter")); }, 100},
        {"a reply without a session",
         [&] { facebook.setReply(testsupport::facebookXml("<auth_getSession_response><uid>5</uid></auth_getSession_response>")); }, 0},
        {"a server error without a reply", [&] { facebook.setReply(testsupport::FakeReply::status(500, "oops")); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogDelegate.calls.clear();
        sessionDelegate.calls.clear();
        // setReply shapes the REST reply only. The sign-in page still loads, and the fault shows
        // when the token is exchanged for a session.
        c.fault();
        QPointer<FBLoginDialog> dialog = open<FBLoginDialog>();
        ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
        signIn(dialog);
        ASSERT_TRUE(closed(dialog));
        EXPECT_EQ(dialogDelegate.calls, QStringList{QStringLiteral("fail %1").arg(c.code)});
        EXPECT_FALSE(dialogDelegate.error.description().isEmpty());
        // Every failure also reaches the session's delegate as notLogin and leaves no session key
        // stored.
        EXPECT_EQ(sessionDelegate.calls, QStringList{"notLogin"});
        EXPECT_FALSE(session.isConnected());
        EXPECT_EQ(storedSessionKey(), QString());
    }
}

TEST_F(FacebookDialogsTest, APageThatCannotBeLoadedClosesTheDialogWithTheError)
{
    // The fake server is a local of the lambda and is destroyed on return, so the dialog's page
    // points at a server that is no longer there.
    Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookWeb, [] {
        testsupport::FakeHttpServer gone;
        return gone.baseUrl();
    }());
    QPointer<FBLoginDialog> dialog = open<FBLoginDialog>();
    ASSERT_TRUE(closed(dialog));
    ASSERT_EQ(dialogDelegate.calls.size(), 1);
    // Only the sign of the load error code is checked, not its value.
    EXPECT_TRUE(dialogDelegate.calls[0].startsWith("fail -")) << dialogDelegate.calls[0].toStdString();
    EXPECT_FALSE(dialogDelegate.error.description().isEmpty());
}

// A dialog whose page reports its load failures by hand.
class ProbeDialog : public FBDialog {
public:
    using FBDialog::FBDialog;
    using FBDialog::webViewDidFailLoadWithError;
};

// The dialog is shown with no page of its own. Both failures are injected straight into the
// protected callback that ProbeDialog exposes.
TEST_F(FacebookDialogsTest, ALoadFailureWithoutADescriptionIsStillReportedAndAnInterruptedOneIsNot)
{
    QPointer<ProbeDialog> dialog = open<ProbeDialog>();
    // The leading true marks the load as interrupted. Such a failure must neither close the dialog
    // nor reach the delegate, even with a description.
    dialog->webViewDidFailLoadWithError(dialog->webView(), {true, -3, "net::ERR_ABORTED"});
    QTest::qWait(100);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialogDelegate.calls.isEmpty());

    // A real failure with an empty description still closes the dialog. The delegate then gets
    // code -2 and a description that is not empty.
    dialog->webViewDidFailLoadWithError(dialog->webView(), {false, -2, QString()});
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"fail -2"});
    EXPECT_FALSE(dialogDelegate.error.description().isEmpty());
}

TEST_F(FacebookDialogsTest, ALinkOfThePageOpensInTheBrowserAndTheDialogStays)
{
    QPointer<FBLoginDialog> dialog = open<FBLoginDialog>();
    ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
    click(dialog, "signup");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.opened.isEmpty(); }, 20000));
    // The sign-up link leaves the dialog for the recorded browser with the fake server's full URL.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(facebook.server.url(FakeFacebookPages::SignUpPath))});
    QTest::qWait(200);
    EXPECT_EQ(dialog->title(), "Log in | Facebook");
    // The dialog never loads the sign-up page itself, so the fake sees no request for it.
    EXPECT_TRUE(pages.received(FakeFacebookPages::SignUpPath).isEmpty());

    // A link the page makes to another scheme goes nowhere.
    run(dialog, "var a = document.createElement('a'); a.id = 'mail'; a.href = 'mailto:someone@example.com';"
                "document.body.appendChild(a)");
    click(dialog, "mail");
    QTest::qWait(300);
    // The mailto link is not handed to the browser; the count stays at the one sign-up URL.
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(dialogDelegate.calls.isEmpty());
    dialog->cancel();
}

TEST_F(FacebookDialogsTest, APermissionIsAskedWithTheSessionAndGrantedWithoutASignIn)
{
    // Begins the session by hand with the key key-1, so the permission page can be sent that key
    // without any sign-in.
    session.begin(FakeFacebook::Uid, "key-1", "secret", {});
    QPointer<FBPermissionDialog> dialog = open<FBPermissionDialog>([](FBPermissionDialog *d) { d->setPermission("publish_stream"); });
    ASSERT_TRUE(showsPage(dialog, "Request for Permission"));
    EXPECT_EQ(pages.last(FakeFacebookPages::PermissionPath),
              (testsupport::Fields{{"display", "touch"},
                                   {"api_key", GRFacebookManager::ApiKey},
                                   {"session_key", "key-1"},
                                   {"ext_perm", "publish_stream"},
                                   {"next", "fbconnect:success"},
                                   {"cancel", "fbconnect:cancel"}}));
    click(dialog, "allow");
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"succeed"});
    // An empty lastFields means no REST call was made: granting a permission needs no session
    // exchange.
    EXPECT_EQ(facebook.lastFields(), testsupport::Fields()) << "no sign-in call";
    EXPECT_EQ(disappeared, 1);

    // Without a session key the page is sent the key of the application alone.
    session.logout();
    dialogDelegate.calls.clear();
    dialog = open<FBPermissionDialog>([](FBPermissionDialog *d) { d->setPermission("publish_stream"); });
    ASSERT_TRUE(showsPage(dialog, "Request for Permission"));
    // After logout the page loses session_key and also next and cancel, and gets only display and
    // api_key.
    EXPECT_EQ(pages.last(FakeFacebookPages::PermissionPath),
              (testsupport::Fields{{"display", "touch"}, {"api_key", GRFacebookManager::ApiKey}}));
    dialog->cancel();
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"cancel"});
}

TEST_F(FacebookDialogsTest, OfflineAccessGoesOnToTheSignInInTheSameDialog)
{
    session.begin(FakeFacebook::Uid, "key-1", "secret", {});
    QPointer<FBPermissionDialog> dialog = open<FBPermissionDialog>([](FBPermissionDialog *d) { d->setPermission("offline_access"); });
    ASSERT_TRUE(showsPage(dialog, "Request for Permission"));
    click(dialog, "allow");
    // For offline_access the allow button leads the same dialog to the sign-in page, and nothing
    // reaches the delegate until that sign-in ends.
    ASSERT_TRUE(showsPage(dialog, "Log in | Facebook"));
    EXPECT_TRUE(dialogDelegate.calls.isEmpty());
    signIn(dialog);
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"succeed"});
    EXPECT_EQ(session.sessionKey(), FakeFacebook::SessionKey);
}

TEST_F(FacebookDialogsTest, ThePublishPageIsPostedTheItemAndEndsWithThePagesAnswer)
{
    session.begin(FakeFacebook::Uid, "key-1", "secret", {});
    FBStreamDialog::Post post;
    // The attachment holds an ampersand, quotes and a non-ASCII letter, so it shows that the
    // multipart body passes the value through unchanged.
    post.attachment = R"({"name":"Café & \"crème\""})";
    post.actionLinks = R"([{"text":"links.post","href":"https://example.org/a?b=1&c=2"}])";
    post.userMessagePrompt = "What's on your mind?";
    post.enterMessage = "Read this";
    QPointer<FBStreamDialog> dialog = open<FBStreamDialog>([&](FBStreamDialog *d) { d->setPost(post); });
    ASSERT_TRUE(showsPage(dialog, "Publish Story"));
    const testsupport::ReceivedRequest request = facebook.server.requests().last();
    EXPECT_EQ(request.method, "POST");
    // Only display=touch goes in the query string; every other field travels in the multipart body
    // with the shared request boundary.
    EXPECT_EQ(request.query, "display=touch");
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary=" + FBRequest::Boundary));
    // target_id is sent empty, and message comes from enterMessage.
    EXPECT_EQ(pages.last(FakeFacebookPages::FeedPath), (testsupport::Fields{{"display", "touch"},
                                                                           {"api_key", GRFacebookManager::ApiKey},
                                                                           {"session_key", "key-1"},
                                                                           {"preview", "1"},
                                                                           {"callback", "fbconnect:success"},
                                                                           {"cancel", "fbconnect:cancel"},
                                                                           {"attachment", *post.attachment},
                                                                           {"action_links", *post.actionLinks},
                                                                           {"target_id", ""},
                                                                           {"user_message_prompt", *post.userMessagePrompt},
                                                                           {"message", "Read this"}}));
    click(dialog, "send");
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"succeed"});
    EXPECT_EQ(pages.last(FakeFacebookPages::PublishPath).value("attachment"), *post.attachment);
    // The publish dialog does not raise the login dialog's disappear notification.
    EXPECT_EQ(disappeared, 0);

    // Skipped: cancelled, nothing published.
    dialogDelegate.calls.clear();
    dialog = open<FBStreamDialog>([&](FBStreamDialog *d) { d->setPost(post); });
    ASSERT_TRUE(showsPage(dialog, "Publish Story"));
    click(dialog, "skip");
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(dialogDelegate.calls, QStringList{"cancel"});
    // The count is still one after the skip, because the skip published nothing.
    EXPECT_EQ(pages.received(FakeFacebookPages::PublishPath).size(), 1);
}

// No session was begun here, so the page gets only the display and application key fields.
TEST_F(FacebookDialogsTest, APublishPageWithoutASessionKeyIsPostedTheApplicationKeyAlone)
{
    QPointer<FBStreamDialog> dialog = open<FBStreamDialog>();
    ASSERT_TRUE(showsPage(dialog, "Publish Story"));
    EXPECT_EQ(pages.last(FakeFacebookPages::FeedPath),
              (testsupport::Fields{{"display", "touch"}, {"api_key", GRFacebookManager::ApiKey}}));
    dialog->cancel();
    ASSERT_TRUE(closed(dialog));
}

TEST_F(FacebookDialogsTest, ADelegateThatWentBeforeTheDialogClosedIsNotCalled)
{
    auto gone = std::make_unique<RecordingDialogDelegate>();
    QPointer<FBStreamDialog> dialog = open<FBStreamDialog>([&](FBStreamDialog *d) { d->setDelegate(gone.get()); });
    ASSERT_TRUE(showsPage(dialog, "Publish Story"));
    gone.reset();
    // Destroying the delegate clears the dialog's pointer to it. The cancel below therefore closes
    // the dialog without calling into the destroyed object.
    EXPECT_EQ(dialog->delegate(), nullptr);
    run(dialog, "location = 'fbconnect:cancel'");
    ASSERT_TRUE(closed(dialog));
}

TEST(FacebookDialogTest, AMultipartBodyEndsWithItsClosingBoundaryAndNoParametersMakeNoBody)
{
    const QByteArray b = FBRequest::Boundary;
    // Each parameter becomes one part: boundary line, Content-Disposition with the name, a blank
    // line, then the value as UTF-8 bytes. The body ends with the boundary followed by "--".
    EXPECT_EQ(FBDialog::generatePostBody({{"a", "1"}, {"b", "é"}}),
              "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b
                  + "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n\xC3\xA9\r\n--" + b + "--\r\n");
    // With no parameters the URL comes back unchanged, without a trailing "?".
    EXPECT_EQ(FBDialog::generateURL("https://www.facebook.com/login.php", {}), QUrl("https://www.facebook.com/login.php"));
    // In fully encoded form the space in "a b" becomes %20, while the "://" inside the next value
    // stays as it is.
    EXPECT_EQ(FBDialog::generateURL("https://h/p", {{"next", "fbconnect://success"}, {"q", "a b"}}).toString(QUrl::FullyEncoded),
              "https://h/p?next=fbconnect://success&q=a%20b");
}

} // namespace
