// Signing in through the form the application puts up: a new user's first sign-in, a refused
// password, and the password the service stopped taking.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "mainscreen/login/GRiPadLoginViewController.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"
#include "support/FileMode.h"

#include <QDir>
#include <QTest>

namespace {

// Records each alert title and calls dismissed at once, so an error flow goes on as if the user
// had closed the alert.
struct RecordedAlerts : GRErrorAlertPresenter {
    QStringList titles;
    void showAlert(const QString &title, const QString &, const QString &, std::function<void()> dismissed) override
    {
        titles.append(title);
        dismissed();
    }
};

class SignInTest : public AppDelegateTest {
protected:
    // The base SetUp runs first; then the static flag makes the delegate really show the sign-in
    // form, and error alerts go to the recorder.
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        RecordingAppDelegate::showsSignInForm = true;
        GRErrorManager::sharedInstance().setAlertPresenter(&alerts);
    }
    // The presenter is cleared before the fixture goes, because the shared error manager would
    // otherwise keep a pointer to the destroyed alerts member.
    void TearDown() override
    {
        GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
        AppDelegateTest::TearDown();
    }

    GRiPadLoginViewController *form()
    {
        animations.settle();
        return qobject_cast<GRiPadLoginViewController *>(delegate().splitVC()->modalViewController());
    }
    // Fills in and submits the shown form, then waits up to 10 seconds until the form is closed or
    // no longer signing in. A failed ASSERT returns only from this helper, not from the calling
    // test.
    void signIn(const QString &email, const QString &password)
    {
        GRiPadLoginViewController *shown = form();
        ASSERT_NE(shown, nullptr);
        shown->emailTF()->setText(email);
        shown->passwordTF()->setText(password);
        shown->login();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form() || !form()->isSigningIn(); }, 10000));
    }
    // Builds a path in the platform's documents folder, where account settings files are kept.
    static QString documentsFile(const QString &name)
    {
        return QDir(foundation::StandardPaths::documentsPath()).filePath(name);
    }

    ui::ManualAnimationDriver animations;
    RecordedAlerts alerts;
};

TEST_F(SignInTest, ANewUserSignsInAndTheSyncStarts)
{
    launch();
    ASSERT_NE(form(), nullptr) << "the form comes up over the empty list";
    // With no account configured, the form offers no list of accounts to choose from.
    EXPECT_TRUE(form()->disableAccountsSelection()) << "no account is configured yet";
    configuredEmails.append(Email);

    signIn(Email, Password);
    EXPECT_EQ(form(), nullptr) << "the form closes";
    EXPECT_TRUE(GRConfiguration::sharedInstance()->containsAccountByEmail(Email));
    EXPECT_EQ(GRConfiguration::sharedInstance()->currentAccountEmail(), Email);
    GRAccount *account = GRAccount::currentAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(tagList().account(), account);
    ASSERT_TRUE(waitForSync());
    EXPECT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"}));
    // The account's settings file must be readable and writable by its owner only.
    EXPECT_EQ(testsupport::unixMode(documentsFile(GRUtility::fileNameForAccount(Email) + ".setting")), 0600);
    EXPECT_TRUE(alerts.titles.isEmpty());
}

TEST_F(SignInTest, AWrongPasswordIsShownAndTheFormStays)
{
    launch();
    signIn(Email, "wrong");
    // A refused password raises exactly one alert, and the form stays up for another attempt.
    EXPECT_EQ(alerts.titles, QStringList{"Cannot Sign into Google Reader"});
    ASSERT_NE(form(), nullptr);
    EXPECT_FALSE(form()->signinButton()->isViewHidden()) << "ready for another try";
    EXPECT_FALSE(GRConfiguration::sharedInstance()->containsAccountByEmail(Email));
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
}

TEST_F(SignInTest, APasswordTheServiceRefusesIsAskedForOnceAndTheNewOneRuns)
{
    configureAccount(Email, "outdated");
    launch();
    // The stored password is refused on launch, so the form comes up on its own, in
    // change-password mode, with the stored email and password filled in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form() != nullptr; }, 10000)) << "the refusal asks for a password";
    EXPECT_TRUE(form()->modifyPassWord());
    EXPECT_EQ(form()->emailTF()->text(), Email);
    EXPECT_EQ(form()->passwordTF()->text(), "outdated");

    GRiPadLoginViewController *first = form();
    // A second change-password request while the form is up must keep the existing form rather
    // than present another one.
    delegate().presentChangePasswordForm(GRAccount::currentAccount());
    EXPECT_EQ(form(), first) << "one form at a time";

    signIn(Email, Password);
    EXPECT_EQ(form(), nullptr);
    ASSERT_TRUE(waitForSync());
    // The new password replaces the old one on the current account, and the sync that follows
    // loads the list.
    EXPECT_EQ(GRAccount::currentAccount()->password(), Password);
    EXPECT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"}));
}

} // namespace
