// The Facebook manager and the send manager against the fake Facebook in real off-screen web
// views: a share signs in first when it must and is then published, and each way a share ends
// reaches the share's delegate once; a failed REST call leads to its next step.
#include "sharing/RecordedErrorAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/facebook/FBPermissionDialog.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBStreamDialog.h"
#include "sharing/facebook/FacebookDialogTest.h"
#include "sharing/facebook/GRFacebookManagerDelegate.h"
#include "sharing/facebook/GRFacebookSettingsAccount.h"
#include "sharing/facebook/GRFacebookSendManager.h"
#include "json/JTJsonParser.h"

using testsupport::FakeFacebook;
using testsupport::FakeFacebookPages;

namespace {

// Records the manager's messages as "success <method>", "fail <method> <code>", "cancel",
// "login", "loginFailed", "logout" and "disappear".
class RecordingManagerDelegate : public GRFacebookManagerDelegate {
public:
    void loginSuccessed() override { calls << "login"; }
    void loginFailed() override { calls << "loginFailed"; }
    void logout() override { calls << "logout"; }
    // trimmed() drops the trailing space when the method is empty: publishSuccessed("") records
    // "success", as the first share test expects.
    void publishSuccessed(const QString &method) override { calls << ("success " + method).trimmed(); }
    void publishFailed(const QString &method, const foundation::Error &error) override
    {
        // simplified() collapses the double space of an empty method: an empty method with code
        // 100 records "fail 100", not "fail  100".
        calls << QStringLiteral("fail %1 %2").arg(method).arg(error.code()).simplified();
    }
    void publishCancelled() override { calls << "cancel"; }
    void loginDialogWillDisappear() override { calls << "disappear"; }
    QStringList calls;
};

class FacebookManagerTest : public FacebookDialogTest {
protected:
    // The manager is a shared singleton that outlives each test, so its state is set up again here
    // and torn down below.
    void SetUp() override
    {
        FacebookDialogTest::SetUp();
        // The session of the test's new account: none.
        manager.fbSession()->clearCookies();
        // Counts each time the manager announces the sign-in dialog, including a repeated request
        // that opens nothing new.
        appearObserver = foundation::NotificationCenter::defaultCenter().addObserver(
            GRFacebookManager::AppearNotification, nullptr, [this](const foundation::Notification &) { ++appeared; });
    }
    void TearDown() override
    {
        foundation::NotificationCenter::defaultCenter().removeObserver(appearObserver);
        // Cancels any dialog left open and detaches the delegate, so nothing from this test
        // reaches the next one through the singleton.
        for (FBDialog *dialog : {static_cast<FBDialog *>(manager.loginDialog()), static_cast<FBDialog *>(manager.streamDialog())})
            if (dialog)
                dialog->cancel();
        manager.setDelegate(nullptr);
        FacebookDialogTest::TearDown();
    }

    // Builds and starts a share of one item: title, HTML description, link and image. A null
    // comment means no message is stored. The sender is returned because destroying it ends its
    // delegate role with the manager.
    std::unique_ptr<GRFacebookSendManager> share(const std::optional<QString> &comment)
    {
        auto sender = std::make_unique<GRFacebookSendManager>();
        sender->setItem({"Caf\u00e9 \"Noir\"", "<p>Dark &amp; strong</p>", "https://example.org/item?id=1&b=2",
                         "https://example.org/p.png"});
        sender->setPublishEnterMessage(comment);
        sender->setDelegate(&shareDelegate);
        sender->sendToFacebook();
        return sender;
    }
    // Begins a session with the key key-1 without any sign-in page, so shares go straight to the
    // publish dialog.
    void signedIn() { manager.fbSession()->begin(FakeFacebook::Uid, "key-1", "secret", {}); }
    template <typename Dialog>
    QList<Dialog *> dialogsOnScreen() const
    {
        QList<Dialog *> found;
        for (QObject *child : window.contentView()->children())
            if (auto *dialog = qobject_cast<Dialog *>(child); dialog && dialog->superview())
                found << dialog;
        return found;
    }

    GRFacebookManager &manager = GRFacebookManager::sharedFacebookManager();
    RecordingManagerDelegate shareDelegate;
    int appeared = 0;
    foundation::NotificationCenter::ObserverToken appearObserver;
};

TEST_F(FacebookManagerTest, ASignedOutShareSignsInAndThenPublishesTheItem)
{
    const auto sender = share(QStringLiteral("Worth a read"));
    QPointer<FBDialog> login = manager.loginDialog();
    ASSERT_TRUE(showsPage(login, "Log in | Facebook"));
    // The appear notification fires once, as soon as the share finds no session.
    EXPECT_EQ(appeared, 1);
    EXPECT_TRUE(manager.isShowLogin());
    signIn(login);

    // The publish dialog follows the sign-in without another tap; the sign-in is no outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.streamDialog() != nullptr; }, 20000));
    QPointer<FBDialog> stream = manager.streamDialog();
    // The login dialog is only awaited once the stream dialog exists, so the sign-in closing
    // without a stream dialog would fail the wait above.
    ASSERT_TRUE(closed(login));
    EXPECT_FALSE(manager.isShowLogin());
    ASSERT_TRUE(showsPage(stream, "Publish Story"));
    EXPECT_TRUE(shareDelegate.calls.isEmpty()) << shareDelegate.calls.join(", ").toStdString();
    EXPECT_TRUE(manager.isLogin());

    const testsupport::Fields sent = pages.last(FakeFacebookPages::FeedPath);
    EXPECT_EQ(sent.value("session_key"), FakeFacebook::SessionKey);
    EXPECT_EQ(sent.value("message"), "Worth a read");
    EXPECT_EQ(sent.value("user_message_prompt"), shareText("FacebookuserMessagePrompt"));
    // The attachment is JSON: name and href come from the item, the description keeps its HTML as
    // sent, and the image becomes the src of the first media entry.
    const QVariantMap attachment = JTJsonParser().objectWithString(sent.value("attachment")).toMap();
    EXPECT_EQ(attachment.value("name"), "Caf\u00e9 \"Noir\"");
    EXPECT_EQ(attachment.value("href"), "https://example.org/item?id=1&b=2");
    EXPECT_EQ(attachment.value("description"), "<p>Dark &amp; strong</p>");
    EXPECT_EQ(attachment.value("media").toList().value(0).toMap().value("src"), "https://example.org/p.png");
    const QVariantList actionLinks = JTJsonParser().objectWithString(sent.value("action_links")).toList();
    // The first action link points at the item's own link.
    EXPECT_EQ(actionLinks.value(0).toMap().value("href"), "https://example.org/item?id=1&b=2");

    click(stream, "send");
    ASSERT_TRUE(closed(stream));
    // The success is reported with an empty method, which the recorder trims to "success".
    EXPECT_EQ(shareDelegate.calls, QStringList{"success"});
    EXPECT_EQ(pages.last(FakeFacebookPages::PublishPath).value("message"), "Worth a read");
}

TEST_F(FacebookManagerTest, ASignedInShareOpensThePublishDialogAtOnceAndACancelEndsIt)
{
    signedIn();
    const auto sender = share(std::nullopt);
    EXPECT_EQ(manager.loginDialog(), nullptr);
    QPointer<FBDialog> stream = manager.streamDialog();
    ASSERT_TRUE(showsPage(stream, "Publish Story"));
    // No comment stored: the field is not sent at all.
    const testsupport::Fields sent = pages.last(FakeFacebookPages::FeedPath);
    // A comment given as nullopt leaves the message field out of the page request rather than
    // sending it empty.
    EXPECT_FALSE(sent.contains("message"));
    EXPECT_EQ(sent.value("session_key"), "key-1");

    click(stream, "skip");
    ASSERT_TRUE(closed(stream));
    EXPECT_EQ(shareDelegate.calls, QStringList{"cancel"});
    EXPECT_TRUE(pages.received(FakeFacebookPages::PublishPath).isEmpty());
}

TEST_F(FacebookManagerTest, EveryOtherEndOfAShareReachesItsDelegateOnce)
{
    struct Case {
        const char *name;
        bool signedIn;
        std::function<void()> end;
        QString outcome;
    } cases[] = {
        {"the sign-in page's cancel", false, [this] { click(manager.loginDialog(), "cancel"); }, "cancel"},
        {"the sign-in's close button", false, [this] { manager.loginDialog()->cancel(); }, "cancel"},
        {"a refused sign-in",
         false,
         [this] {
             facebook.setReply(testsupport::facebookError(100, "Invalid parameter"));
             signIn(manager.loginDialog());
         },
         "fail 100"},
        {"the publish dialog's close button", true, [this] { manager.streamDialog()->cancel(); }, "cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shareDelegate.calls.clear();
        // The manager is shared across cases, so each case first sets the session state it needs.
        if (c.signedIn)
            signedIn();
        else
            manager.logout();
        auto sender = share(QStringLiteral("Worth a read"));
        QPointer<FBDialog> dialog = c.signedIn ? static_cast<FBDialog *>(manager.streamDialog())
                                               : static_cast<FBDialog *>(manager.loginDialog());
        ASSERT_TRUE(showsPage(dialog, c.signedIn ? "Publish Story" : "Log in | Facebook"));
        c.end();
        ASSERT_TRUE(closed(dialog));
        // The short wait lets a second or late delegate call arrive before the list is required to
        // hold exactly one outcome.
        QTest::qWait(100);
        EXPECT_EQ(shareDelegate.calls, QStringList{c.outcome});
        EXPECT_EQ(manager.streamDialog(), nullptr) << "nothing published after it";
        // In every case the sign-in flag is cleared once the share has ended.
        EXPECT_FALSE(manager.isShowLogin());
    }
}

TEST_F(FacebookManagerTest, AShareThatWentBeforeItsDialogClosedIsNotCalled)
{
    signedIn();
    QPointer<FBDialog> stream;
    {
        const auto sender = share(std::nullopt);
        stream = manager.streamDialog();
        ASSERT_TRUE(showsPage(stream, "Publish Story"));
    }
    EXPECT_EQ(manager.delegate(), nullptr);
    click(stream, "skip");
    ASSERT_TRUE(closed(stream));
    EXPECT_TRUE(shareDelegate.calls.isEmpty());
}

TEST_F(FacebookManagerTest, APublishPageThatCannotBeLoadedFailsTheShare)
{
    signedIn();
    // The dropped reply makes the feed page fail to load, so the stream dialog closes by itself
    // with a negative load error code.
    pages.failNext(FakeFacebookPages::FeedPath, testsupport::FakeReply::text("").dropped());
    const auto sender = share(std::nullopt);
    QPointer<FBDialog> stream = manager.streamDialog();
    ASSERT_TRUE(closed(stream));
    ASSERT_EQ(shareDelegate.calls.size(), 1);
    EXPECT_TRUE(shareDelegate.calls[0].startsWith("fail -")) << shareDelegate.calls[0].toStdString();
}

TEST_F(FacebookManagerTest, TheSignInOpensOnceAndTheSettingsHearTheSession)
{
    manager.setDelegate(&shareDelegate);
    manager.showLoginDialog();
    // The second request raises the appear notification again but does not open a second dialog.
    manager.showLoginDialog();
    EXPECT_EQ(appeared, 2);
    EXPECT_EQ(dialogsOnScreen<FBLoginDialog>().size(), 1);
    QPointer<FBDialog> login = manager.loginDialog();
    ASSERT_TRUE(showsPage(login, "Log in | Facebook"));
    signIn(login);
    ASSERT_TRUE(closed(login));
    // After a sign-in the delegate hears the login before the dialog disappears.
    EXPECT_EQ(shareDelegate.calls, (QStringList{"login", "disappear"}));

    shareDelegate.calls.clear();
    manager.logout();
    // The session is announced once more from the stored values before they go.
    EXPECT_EQ(shareDelegate.calls, (QStringList{"login", "logout"}));
    EXPECT_FALSE(manager.isLogin());
}

TEST_F(FacebookManagerTest, AFailedCallLeadsToItsNextStepAndThenReportsTheFailure)
{
    RecordedErrorAlerts alerts;
    // Without a session secret the calls are signed with the application's.
    manager.fbSession()->begin(FakeFacebook::Uid, "key-1", QString(), {});
    manager.setDelegate(&shareDelegate);
    // Each call gives the fake an error reply with the given code, sends one publish request
    // through the manager, and waits until the manager's delegate hears something.
    const auto call = [&](int code) {
        facebook.setReply(testsupport::facebookError(code, "refused"));
        auto *request = new FBRequest(manager.fbSession(), &manager, &manager);
        request->call("facebook.stream.publish", {{"message", "hi"}});
        return QTest::qWaitFor([&] { return !shareDelegate.calls.isEmpty(); }, 20000);
    };

    // Code 250 fails the call and also opens a permission dialog asking for publish_stream.
    ASSERT_TRUE(call(250));
    EXPECT_EQ(shareDelegate.calls, QStringList{"fail facebook.stream.publish 250"});
    const QList<FBPermissionDialog *> asked = dialogsOnScreen<FBPermissionDialog>();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]->permission(), "publish_stream");
    asked[0]->cancel();

    shareDelegate.calls.clear();
    // Code 102 fails the call and opens the sign-in dialog, without any alert.
    ASSERT_TRUE(call(102));
    EXPECT_EQ(shareDelegate.calls, QStringList{"fail facebook.stream.publish 102"});
    EXPECT_TRUE(manager.isShowLogin());
    EXPECT_TRUE(alerts.shown.isEmpty());
    manager.loginDialog()->cancel();

    shareDelegate.calls.clear();
    // Code 2 shows one alert that ends in the service-unavailable text.
    ASSERT_TRUE(call(2));
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].endsWith(": The service is not available at this time."));
}

} // namespace

// The row's title reads "Change Account" while a session exists and "New Account" once it is gone.
TEST_F(FacebookManagerTest, TheSettingsRowSignsInAgainAndKeepsTheSessionUntilANewOneIsThere)
{
    GRFacebookSettingsAccount row;
    int titleChanges = 0;
    signedIn();
    EXPECT_EQ(row.title(), "Change Account");
    // Choosing the row opens the sign-in but keeps the current session until a new one replaces
    // it.
    row.choose(nullptr, [&] { ++titleChanges; });
    QPointer<FBDialog> login = manager.loginDialog();
    ASSERT_TRUE(showsPage(login, "Log in | Facebook"));
    EXPECT_TRUE(manager.isLogin()) << "opening the sign-in forgets nothing";
    login->cancel();
    ASSERT_TRUE(closed(login));
    EXPECT_TRUE(manager.isLogin()) << "a cancelled sign-in keeps the session";
    EXPECT_EQ(manager.fbSession()->sessionKey(), QString("key-1"));
    // A cancelled sign-in changes no title, because the session it kept is still the same one.
    EXPECT_EQ(titleChanges, 0);

    manager.logout();
    EXPECT_EQ(row.title(), "New Account");
    titleChanges = 0;
    row.choose(nullptr, [&] { ++titleChanges; });
    login = manager.loginDialog();
    ASSERT_TRUE(showsPage(login, "Log in | Facebook"));
    signIn(login);
    // A completed sign-in fires the title callback once, after which the row reads "Change
    // Account" again with the new session's key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titleChanges == 1; }, 20000));
    EXPECT_EQ(row.title(), "Change Account");
    EXPECT_EQ(manager.fbSession()->sessionKey(), QString(FakeFacebook::SessionKey));
}
