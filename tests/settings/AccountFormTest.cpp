// The Google account form in the settings sheet, against a fake Google Reader service: adding a
// verified account, the failures (refused, stalled, a reply without a sign-in), the duplicate
// check, and managing and deleting a stored account.
#include "SettingsTest.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/system/Application.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"
#include "settings/GRiPadSettingsMetadataSource.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/accounts/GRiPadAccountViewController.h"
#include "support/FakeGoogleReader.h"
#include "support/ManualClock.h"

#include <QLineEdit>
#include <QTest>
#include <optional>

using testsupport::FakeGoogleReader;
using testsupport::FakeReply;

namespace {

// Records each error as "title | message" and calls dismissed at once, so the error path finishes
// without a visible alert; the third argument is ignored.
struct RecordingErrors : GRErrorAlertPresenter {
    void showAlert(const QString &title, const QString &message, const QString &, std::function<void()> dismissed) override
    {
        shown << title + " | " + message;
        dismissed();
    }
    QStringList shown;
};

class AccountFormTest : public SettingsTest {
protected:
    // Points the Reader endpoint at the fake server and installs the recording application
    // delegate and error presenter before the settings sheet is shown, so the first sign-in
    // already reaches them.
    void SetUp() override
    {
        SettingsTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        sys::Application::sharedApplication().setDelegate(&application);
        GRErrorManager::sharedInstance().setAlertPresenter(&errors);
        root = presentSettings(writeSettingsFile("Accounts", {spec::group("Accounts", {{"Class", "GRAccountItems"}})}));
    }
    // Unregisters the delegate and presenter before the base teardown, so the shared singletons do
    // not keep pointers to members that are destroyed with the fixture.
    void TearDown() override
    {
        GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
        sys::Application::sharedApplication().setDelegate(nullptr);
        SettingsTest::TearDown();
    }

    int accountRows() const { return root->tableView()->numberOfRowsInSection(0); }
    // Returns null when the selected row leads to something other than an account form, such as
    // the current account's row.
    GRiPadAccountViewController *openForm(int row)
    {
        selectRow(root, 0, row);
        return qobject_cast<GRiPadAccountViewController *>(topScreen());
    }
    // Add Account is always the last row of the accounts group.
    GRiPadAccountViewController *openAddForm() { return openForm(accountRows() - 1); }
    // Typing real key clicks into the focused editor runs the form's text-change handling, which
    // is what turns the save button on; setText is used later only where that handling is not
    // wanted.
    void type(ui::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        QTest::keyClicks(field->editor(), text);
    }
    bool waitForReply(GRiPadAccountViewController *form)
    {
        // The form may be deleted when the sheet closes after a success, so the wait also ends
        // when the guarded pointer goes null; it gives up after 20 seconds.
        QPointer<GRiPadAccountViewController> watched(form);
        return QTest::qWaitFor([&] { return watched.isNull() || !watched->verifying(); }, 20000);
    }
    QStringList storedEmails() const
    {
        QStringList emails;
        for (const QVariant &entry : GRConfiguration::sharedInstance()->accounts())
            emails << entry.toMap().value("AccountEmail").toString();
        return emails;
    }

    FakeGoogleReader reader;
    RecordingApplication application;
    RecordingErrors errors;
    QPointer<GRiPadSettingsViewController> root;
};

} // namespace

TEST_F(AccountFormTest, AVerifiedNewAccountIsStoredAndSwitchedToAndTheSheetCloses)
{
    reader.setCredentials("someone@gmail.com", "p&ss+word");
    GRiPadAccountViewController *form = openAddForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isAddAccount());
    EXPECT_EQ(form->title(), "Add Account");
    ASSERT_NE(form->saveButton(), nullptr);
    EXPECT_FALSE(form->saveButton()->isEnabled());
    type(form->usernameTextField(), "someone");
    EXPECT_FALSE(form->saveButton()->isEnabled());
    type(form->passwordTextField(), "p&ss+word");
    EXPECT_TRUE(form->saveButton()->isEnabled());

    form->clickedLoginButton();
    EXPECT_TRUE(form->verifying());
    EXPECT_FALSE(form->saveButton()->isEnabled()) << "one verification at a time";
    EXPECT_TRUE(form->indivatorView()->isAnimating());
    ASSERT_TRUE(waitForReply(form));

    const QVariantMap entry{{"AccountEmail", "someone@gmail.com"}, {"AccountPassword", "p&ss+word"}};
    // The stored entry is the last one, and its password keeps the & and + exactly as typed.
    EXPECT_EQ(GRConfiguration::sharedInstance()->accounts().last(), QVariant(entry)) << "the password as typed";
    EXPECT_EQ(GRConfiguration::sharedInstance()->currentAccountEmail(), "someone@gmail.com");
    ASSERT_EQ(application.switched.size(), 1);
    EXPECT_EQ(application.switched[0], entry);
    // The Auth token from the verifying reply is passed on with the switch, so the application
    // does not sign in a second time.
    EXPECT_EQ(application.infos[0].value("Auth").toString(), reader.auth()) << "no second sign-in needed";
    ASSERT_FALSE(root.isNull());
    // Three rows: the seeded account, the new one at index 1, then Add Account.
    EXPECT_EQ(accountRows(), 3) << "the new row stands before Add Account";
    EXPECT_EQ(root->settingsdatasource()->configurationAtIndexPath({0, 1}).value("AccountEmail"), "someone@gmail.com");

    // Decoding the request body shows that the & and + in the password arrived intact, so the form
    // percent-encoded them.
    const QMap<QString, QString> sent = FakeGoogleReader::decodeForm(reader.server().lastRequest().body);
    EXPECT_EQ(sent.value("Email"), "someone@gmail.com");
    EXPECT_EQ(sent.value("Passwd"), "p&ss+word") << "percent-encoded on the wire";
    settle();
    EXPECT_FALSE(sheetIsUp());
}

TEST_F(AccountFormTest, TheAccountStoredIsTheOneVerifiedWhateverTheFieldsHoldWhenTheReplyComes)
{
    reader.setCredentials("first@example.com", "secret1");
    GRiPadAccountViewController *form = openAddForm();
    type(form->usernameTextField(), "first@example.com");
    type(form->passwordTextField(), "secret1");
    form->clickedLoginButton();
    // The fields are changed after the request has left; the stored account and switch must use
    // the values captured at the tap, not these.
    form->usernameTextField()->setText("second@example.com");
    form->passwordTextField()->setText("other");
    ASSERT_TRUE(waitForReply(form));
    EXPECT_TRUE(storedEmails().contains("first@example.com"));
    EXPECT_FALSE(storedEmails().contains("second@example.com"));
    ASSERT_EQ(application.switched.size(), 1);
    EXPECT_EQ(application.switched[0].value("AccountPassword"), "secret1");
}

TEST_F(AccountFormTest, ARefusalAStallOrAReplyWithoutASignInStoresNothingAndTheFormStaysUsable)
{
    struct Case {
        const char *name;
        std::optional<FakeReply> fault;
        bool stalls;
        QString message;
    };
    // Each case fails a sign-in differently: the fake's own refusal of the wrong password, a reply
    // that never finishes, and a reply of 200 that carries no Auth.
    const Case cases[] = {
        {"refused", std::nullopt, false, GRErrorManager::messageForError(foundation::Error("http", 403, {}))},
        {"stalled", FakeReply::text("Auth=x").stallingAfter(0), true, "Please try again later."},
        // A reply without "Auth" is no sign-in: the general failure text.
        {"no sign-in in the reply", FakeReply::text("SID=abc\nLSID=def\n"), false,
         GRErrorManager::messageForError(foundation::Error("http", 200, {}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.shown.clear();
        // Only the stalled case needs the manual clock; advancing it by the default request
        // timeout makes the request time out without waiting in real time, and the clock is
        // released at the end of each round.
        std::optional<testsupport::ManualClock> clock;
        if (c.stalls)
            clock.emplace();
        if (c.fault)
            reader.setFault("/accounts/ClientLogin", *c.fault);
        GRiPadAccountViewController *form = openAddForm();
        type(form->usernameTextField(), "reader@example.com");
        type(form->passwordTextField(), "wrong");
        form->clickedLoginButton();
        if (clock)
            clock->advance(OWHttpRequest::DefaultRequestTimeout);
        ASSERT_TRUE(waitForReply(form));
        // Exactly one alert is expected per case, always with the same title and the case's
        // message.
        EXPECT_EQ(errors.shown, QStringList{"Cannot Sign into Google Reader | " + c.message});
        EXPECT_FALSE(storedEmails().contains("reader@example.com"));
        EXPECT_TRUE(application.switched.isEmpty());
        EXPECT_EQ(topScreen(), form);
        EXPECT_TRUE(form->saveButton()->isEnabled()) << "another try is possible";
        EXPECT_FALSE(form->indivatorView()->isAnimating());
        EXPECT_EQ(form->usernameTextField()->text(), "reader@example.com");
        // The fault is cleared and the form popped, then settled, so the next round starts from
        // the settings root with a fresh form.
        reader.clearFault("/accounts/ClientLogin");
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AccountFormTest, AStoredAccountIsRefusedWhateverTheCaseOfItsAddress)
{
    GRiPadAccountViewController *form = openAddForm();
    type(form->usernameTextField(), "MODEL@Example.com");
    type(form->passwordTextField(), "x");
    form->clickedLoginButton();
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->title(), "The google account \"MODEL@Example.com\" is already configured");
    EXPECT_EQ(alerts.top()->buttonTitles(), QStringList({"Cancel", "Edit"}));
    EXPECT_FALSE(form->verifying());
    EXPECT_EQ(reader.requestCount("/accounts/ClientLogin"), 0);

    // Edit keeps the form up for another address; a second save shows the alert again, and Cancel
    // leaves the form and returns to the settings root.
    alerts.clickButton(1); // Edit
    settle();
    EXPECT_EQ(topScreen(), form) << "the form stays for another address";
    form->clickedLoginButton();
    alerts.clickButton(0); // Cancel
    settle();
    EXPECT_EQ(topScreen(), root.data()) << "back to the settings";
}

TEST_F(AccountFormTest, AStoredAccountIsShownGreyAndDeletedOnlyAfterTheConfirmation)
{
    // Row 0 is the current account, and selecting it opens no form; its accessory button opens the
    // manage form instead.
    QPointer<GRiPadAccountViewController> form = openForm(0);
    ASSERT_EQ(form, nullptr) << "selecting the current account opens nothing";
    root->tableView()->delegate()->accessoryButtonTappedForRowWithIndexPath(root->tableView(), {0, 0});
    settle();
    form = qobject_cast<GRiPadAccountViewController *>(topScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isAddAccount());
    EXPECT_EQ(form->title(), "Manage Account");
    EXPECT_EQ(form->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(form->usernameTextField()->text(), "model@example.com");
    EXPECT_EQ(form->passwordTextField()->text(), "secret");
    EXPECT_TRUE(form->passwordTextField()->isSecureTextEntry());
    EXPECT_FALSE(form->usernameTextField()->isEnabled());
    EXPECT_EQ(form->usernameTextField()->textColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1));
    // The delete button is inset from both sides by the same distance as the first row's top, so
    // its width is the view width less twice that inset.
    const qreal inset = form->setTableView()->rectForRowAtIndexPath({0, 0}).top();
    EXPECT_EQ(form->deleteButton()->frame().left(), inset);
    EXPECT_EQ(form->deleteButton()->frame().width(), form->view()->bounds().width() - 2 * inset);

    form->deleteButton()->sendActions(ui::ControlEvent::TouchDown);
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->title(), "Delete Account");
    EXPECT_EQ(alerts.top()->buttonTitles(), QStringList({"Delete", "Cancel"}));
    // Button 1 is Cancel: the form stays and the account is kept. The second attempt picks button
    // 0, Delete.
    alerts.clickButton(1);
    settle();
    EXPECT_EQ(topScreen(), form.data());
    EXPECT_TRUE(storedEmails().contains("model@example.com"));

    form->deleteButton()->sendActions(ui::ControlEvent::TouchDown);
    alerts.clickButton(0);
    settle();
    EXPECT_FALSE(storedEmails().contains("model@example.com"));
    // Deleting removes the stored entry, tells the application which address went, leaves only Add
    // Account and closes the form, so the guarded pointer reads null.
    EXPECT_EQ(application.removed, QStringList{"model@example.com"});
    EXPECT_EQ(accountRows(), 1) << "only Add Account is left";
    EXPECT_TRUE(form.isNull()) << "the form went";
}
