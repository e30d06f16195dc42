// The sign-in form against a fake Google Reader service: its two pages, the Sign in rules, the
// exchange and its failures, the duplicate check and switching to a configured account.
#include "mainscreen/login/GRiPadLoginViewController.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>
#include <optional>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::FakeGoogleReader;

namespace {

// Records each delegate callback as one line in heard, so a test can compare the whole sequence of
// calls. It also keeps the last info map, error and switched-to entry for closer checks.
struct RecordingLoginDelegate : GRiPadLoginViewControllerDelegate
{
    QStringList heard;
    QVariantMap loginInfo;
    foundation::Error error;
    QVariantMap switchedTo;

    void accountDidSucceedLoginEmail(const QString &email, const QString &password, const QVariantMap &info) override
    {
        heard << QStringLiteral("succeeded %1 %2").arg(email, password);
        loginInfo = info;
    }
    void accountDidFailedLoginEmail(const QString &email, const QString &password,
                                    const foundation::Error &failure) override
    {
        heard << QStringLiteral("failed %1 %2").arg(email, password);
        error = failure;
    }
    // The second map is ignored; only the chosen entry's address is recorded.
    void changeAccount(const QVariantMap &entry, const QVariantMap &) override
    {
        heard << QStringLiteral("switch %1").arg(entry.value("AccountEmail").toString());
        switchedTo = entry;
    }
};

// The members are destroyed in reverse order, so the presenter goes before the window. TearDown
// clears the window's root first, so the window is not left holding the presenter.
class GRiPadLoginViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the Reader endpoint at the fake server, so every sign-in request in these tests
        // reaches it.
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        window.setRootViewController(&presenter);
    }
    void TearDown() override
    {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        // GRConfiguration is shared. Every configured account is removed and the current address
        // cleared, so no account carries over into the next test.
        for (const QVariant &entry : configuration->accounts())
            configuration->removeAccountByEmail(entry.toMap().value("AccountEmail").toString());
        configuration->setCurrentAccountEmail({});
        window.setRootViewController(nullptr);
    }

    // Adding an account makes it the current one.
    static void configureAccount(const QString &email)
    {
        // The stored password "old" is what the password-change case later expects to find
        // prefilled.
        GRConfiguration::sharedInstance()->addAccount({{"AccountEmail", email}, {"AccountPassword", "old"}});
    }

    // configure runs after the delegate is set and before presentation, so flags such as
    // setDisableAccountsSelection are in place when the form first appears.
    GRiPadLoginViewController *present(const std::function<void(GRiPadLoginViewController &)> &configure = {})
    {
        form = new GRiPadLoginViewController;
        form->setDelegate(&delegate);
        if (configure)
            configure(*form);
        form->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        presenter.presentModalViewController(form, false);
        // Settling the manual animation driver finishes the presentation before the test goes on.
        animations.settle();
        return form;
    }

    void type(ui::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        // Text is entered as key events on the focused field, as a user would, rather than set
        // directly.
        QTest::keyClicks(field->editor(), text);
    }
    void signIn(const QString &email, const QString &password)
    {
        type(form->emailTF(), email);
        type(form->passwordTF(), password);
        // login() is called directly, not through the button, so the form's own checks are what
        // stop an incomplete sign-in.
        form->login();
    }
    bool waitForReply()
    {
        // Returns true once the form is gone (it closes on success) or has stopped signing in. It
        // returns false after 20 seconds, which the tests assert against.
        return QTest::qWaitFor([this] { return form.isNull() || !form->isSigningIn(); }, 20000);
    }
    // The form must both exist and still be the presenter's modal controller.
    bool isPresented() const { return !form.isNull() && presenter.modalViewController() == form; }

    ui::ManualAnimationDriver animations;
    RecordingAlertPresenter alerts;
    FakeGoogleReader reader;
    ui::Window window;
    ui::ViewController presenter;
    RecordingLoginDelegate delegate;
    QPointer<GRiPadLoginViewController> form;
};

TEST_F(GRiPadLoginViewControllerTest, WithNoAccountItOpensOnTheSignInPageWithNoWayBack)
{
    // With account selection disabled, the form opens straight on the sign-in page with no switch
    // or cancel button.
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    EXPECT_TRUE(form->showLoginView());
    EXPECT_TRUE(form->switchButton()->isViewHidden());
    EXPECT_TRUE(form->cancelButton()->isViewHidden());
    EXPECT_FALSE(form->signinButton()->isEnabled());
}

TEST_F(GRiPadLoginViewControllerTest, SignInIsEnabledExactlyWhenBothFieldsHoldText)
{
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    type(form->emailTF(), "reader");
    EXPECT_FALSE(form->signinButton()->isEnabled());
    type(form->passwordTF(), "s");
    EXPECT_TRUE(form->signinButton()->isEnabled()) << "the last missing character enables it at once";
    // Backspace removes the only password character, and Sign in turns off again.
    QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(form->signinButton()->isEnabled());
}

TEST_F(GRiPadLoginViewControllerTest, ReturnMovesToThePasswordAndSignsInOnlyWhenTheButtonWould)
{
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    // Return on the e-mail field moves focus on; it does not sign in.
    type(form->emailTF(), "nobody");
    QTest::keyClick(form->emailTF()->editor(), Qt::Key_Return);
    EXPECT_TRUE(form->passwordTF()->isFirstResponder());

    // An empty password field ignores Return; then the e-mail is emptied and the password filled:
    // Return would sign in with no e-mail, which the Sign in button refuses too.
    QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Return);
    EXPECT_FALSE(form->isSigningIn());
    form->emailTF()->setText({});
    type(form->passwordTF(), "x");
    QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Return);
    EXPECT_FALSE(form->isSigningIn());
    // No sign-in request reached the server from either Return press.
    EXPECT_EQ(reader.requestCount("/accounts/ClientLogin"), 0);
}

TEST_F(GRiPadLoginViewControllerTest, ASuccessfulSignInTellsTheDelegateWithTheFullAddressAndCloses)
{
    // The password holds & and +, which a form body would split on or turn into a space if they
    // were not encoded.
    reader.setCredentials("someone@gmail.com", "p&ss+word");
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    signIn("someone", "p&ss+word");
    // Checked before any reply: the spinner runs in place of the hidden Sign in button.
    EXPECT_TRUE(form->spinerView()->isAnimating());
    EXPECT_TRUE(form->signinButton()->isViewHidden());
    ASSERT_TRUE(waitForReply());
    animations.settle();
    // Flushes deferred deletions, so the closed form is destroyed and the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(delegate.heard, QStringList{"succeeded someone@gmail.com p&ss+word"});
    EXPECT_EQ(delegate.loginInfo.value("Auth").toString(), reader.auth());
    EXPECT_TRUE(form.isNull()) << "the form closes";
    // The last request the fake received is the sign-in, and its form body is decoded here.
    const QMap<QString, QString> sent = FakeGoogleReader::decodeForm(reader.server().requests().last().body);
    EXPECT_EQ(sent.value("Email"), "someone@gmail.com") << "form values travel percent-encoded";
    EXPECT_EQ(sent.value("Passwd"), "p&ss+word");
    EXPECT_EQ(sent.value("source"), "Quillfeed");
}

TEST_F(GRiPadLoginViewControllerTest, TheReplyIsAboutThePairThatWasSentWhileTheFieldsStayLocked)
{
    reader.setCredentials("ann@example.com", "ann-pw");
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    signIn("ann@example.com", "ann-pw");
    ASSERT_TRUE(form->isSigningIn());
    EXPECT_FALSE(form->emailTF()->isEnabled());
    EXPECT_FALSE(form->passwordTF()->isEnabled());
    // Typing into the disabled field changes nothing.
    QTest::keyClicks(form->emailTF()->editor(), "x");
    EXPECT_EQ(form->emailText(), "ann@example.com") << "no typing while signing in";

    // Whatever the fields come to hold, the reply belongs to what was sent.
    form->emailTF()->setText("bob@example.com");
    form->passwordTF()->setText("bob-pw");
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(delegate.heard, QStringList{"succeeded ann@example.com ann-pw"});
}

TEST_F(GRiPadLoginViewControllerTest, FailuresAreReportedAndTheFormStaysUsable)
{
    // A case with no fault lets the fake answer by its credentials, so the wrong password gives
    // 403. A fault replaces that answer outright, here with a 500.
    struct Case {
        const char *name;
        std::optional<testsupport::FakeReply> fault;
        int code;
    };
    const Case cases[] = {
        {"refused", std::nullopt, 403},
        {"server error", testsupport::FakeReply::status(500, "down"), 500},
    };
    reader.setCredentials("reader@example.com", "right");
    // Each case presents a new form, then dismisses it and clears the fault, so the next case
    // starts clean.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.heard.clear();
        if (c.fault)
            reader.setFault("/accounts/ClientLogin", *c.fault);
        present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
        signIn("reader@example.com", "wrong");
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(delegate.heard, QStringList{"failed reader@example.com wrong"});
        // Both failures arrive as errors in the "http" domain carrying the status code.
        EXPECT_EQ(delegate.error.domain(), "http");
        EXPECT_EQ(delegate.error.code(), c.code);
        EXPECT_TRUE(isPresented());
        EXPECT_FALSE(form->signinButton()->isViewHidden());
        EXPECT_FALSE(form->spinerView()->isAnimating());
        EXPECT_EQ(form->emailTF()->text(), "reader@example.com") << "the texts stay for another try";
        EXPECT_TRUE(form->emailTF()->isEnabled());
        EXPECT_TRUE(form->passwordTF()->isEnabled());
        presenter.dismissModalViewControllerAnimated(false);
        reader.clearFault("/accounts/ClientLogin");
    }
}

TEST_F(GRiPadLoginViewControllerTest, AStalledSignInTimesOutOnTheClock)
{
    testsupport::ManualClock clock;
    // The reply stalls, so only the request timeout can end the sign-in.
    reader.setFault("/accounts/ClientLogin", testsupport::FakeReply::text("Auth=x").stallingAfter(0));
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    signIn("reader@example.com", "secret");
    // The manual clock jumps by the request's default timeout, so the timeout fires without a real
    // wait; waitForReply then only spins the event loop.
    clock.advance(OWHttpRequest::DefaultRequestTimeout);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(delegate.error.code(), foundation::Error::TimedOut);
    EXPECT_TRUE(isPresented());
    // After the timeout Sign in works again, since both fields still hold their text.
    EXPECT_TRUE(form->signinButton()->isEnabled());
}

TEST_F(GRiPadLoginViewControllerTest, OfflineTheFailureSaysSo)
{
    testsupport::FakeNetworkReachability network(testsupport::FakeNetworkReachability::Network::Offline);
    // The base URL is moved away from the fake server, so nothing can answer while reachability
    // reports offline.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, "http://127.0.0.1:1");
    present([](GRiPadLoginViewController &f) { f.setDisableAccountsSelection(true); });
    signIn("reader@example.com", "secret");
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(delegate.error.code(), foundation::Error::NotConnectedToInternet);
    EXPECT_TRUE(isPresented());
}

TEST_F(GRiPadLoginViewControllerTest, AConfiguredAccountIsRefusedUnlessThePasswordIsBeingChanged)
{
    // The one configured account becomes current, so the form opens on the accounts page.
    // clickedAddButton moves it to the sign-in page.
    configureAccount("reader@gmail.com");
    present();
    form->clickedAddButton();
    animations.settle();
    signIn("reader", "secret");
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->title(), "The google account \"reader@gmail.com\" is already configured");
    EXPECT_FALSE(form->isSigningIn()) << "nothing is sent";

    // Edit keeps the sign-in page. Signing in again raises the same alert, and Cancel returns to
    // the accounts page, all without a request.
    alerts.clickButton(1); // Edit
    EXPECT_TRUE(form->showLoginView());
    form->login();
    alerts.clickButton(0); // Cancel
    animations.settle();
    EXPECT_FALSE(form->showLoginView()) << "back to the configured accounts";
    EXPECT_EQ(reader.requestCount("/accounts/ClientLogin"), 0);

    presenter.dismissModalViewControllerAnimated(false);
    reader.setCredentials("reader@gmail.com", "new");
    present([](GRiPadLoginViewController &f) {
        // In password-change mode the same configured address is accepted. The fields come
        // prefilled, and there is no switch button.
        f.setModifyPassWord(true);
        f.setEmailText("reader@gmail.com");
        f.setPasswordText("old");
    });
    EXPECT_TRUE(form->showLoginView());
    EXPECT_TRUE(form->switchButton()->isViewHidden());
    EXPECT_EQ(form->emailTF()->text(), "reader@gmail.com");
    EXPECT_EQ(form->passwordTF()->text(), "old");
    form->passwordTF()->setText("new");
    form->login();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(delegate.heard.last(), "succeeded reader@gmail.com new");
}

TEST_F(GRiPadLoginViewControllerTest, TheAccountPageSwitchesAfterAConfirmation)
{
    configureAccount("second@example.com");
    configureAccount("first@example.com");
    present();
    EXPECT_FALSE(form->showLoginView());
    ASSERT_EQ(form->tableView()->numberOfRowsInSection(0), 2);
    form->tableView()->layoutIfNeeded();
    EXPECT_EQ(form->tableView()->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "first@example.com");

    // Calls the table delegate directly, as a tap on the row would.
    form->tableView()->delegate()->didSelectRowAtIndexPath(form->tableView(), {0, 0});
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->message(), "Switch to account second@example.com");
    // Cancel leaves the delegate unaware of anything.
    alerts.clickButton(alerts.top()->cancelButtonIndex());
    EXPECT_TRUE(delegate.heard.isEmpty());

    form->tableView()->delegate()->didSelectRowAtIndexPath(form->tableView(), {0, 0});
    // Button 1 confirms the switch. The delegate gets the chosen entry and the form closes.
    alerts.clickButton(1); // OK
    EXPECT_EQ(delegate.heard, QStringList{"switch second@example.com"});
    animations.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // The current account closes the form without asking.
    present();
    // Row 1 holds the current account. The form closes with no alert, and heard still has only the
    // earlier switch.
    form->tableView()->delegate()->didSelectRowAtIndexPath(form->tableView(), {0, 1});
    EXPECT_EQ(alerts.visible.size(), 0);
    EXPECT_EQ(delegate.heard.size(), 1);
}

TEST_F(GRiPadLoginViewControllerTest, DoneClosesOnlyWithACurrentAccountAndCreateOpensTheBrowser)
{
    // With no account configured, Done is disabled. Calling its handler anyway raises an alert and
    // leaves the form up.
    present();
    EXPECT_FALSE(form->cancelButton()->isEnabled());
    form->clickedCancelButton();
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->title(), "Current account not exit");
    EXPECT_TRUE(isPresented());

    QList<QUrl> opened;
    // The URL opener is replaced by a recorder, so creating an account opens no browser; it is
    // reset right after.
    sys::UrlOpener::setHandler([&](const QUrl &url) {
        opened << url;
        return true;
    });
    form->createAccount();
    sys::UrlOpener::setHandler({});
    ASSERT_EQ(opened.size(), 1);
    // Create opens the service's new-account page over plain http.
    EXPECT_EQ(opened[0].path(), "/accounts/NewAccount");
    EXPECT_EQ(opened[0].scheme(), "http");
}

} // namespace
