/*
 * Drives the tablet sign-in form for the bookmark service through DeliciousScreenTest's fakes:
 * typing into fields, saving, waiting for alerts, advancing the fake clock, and reading stored
 * settings and add requests. open can seed the shared account with a waiting bookmark, and the
 * values expectStoredUntouched checks must survive until a sign-in is accepted. Both a classic
 * sign-in and a Yahoo ID sign-in through the authorization dialog are traced to the waiting
 * bookmark being sent after kSeedDelay. The settings row that pushes the form is checked on both
 * idioms.
 */
#include "sharing/DeliciousScreenTest.h"
#include "platform/system/Device.h"
#include "sharing/delicious/GRDeliciousSettingsAccount.h"
#include "sharing/delicious/GRiPadYahooFooterView.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>

namespace {

class DeliciousFormTest : public DeliciousScreenTest {
protected:
    // With forBookmark set, the shared account first gets a URL and a description that contain &,
    // ? and %, and the form is told to seed that bookmark after verifying. view() loads the form
    // and viewWillAppear runs the appearing step that sets the title and button state checked
    // later.
    GRIpadDeliciousAccountViewController *open(bool forBookmark)
    {
        if (forBookmark) {
            GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
            account.setSaveTagUrl("https://example.org/read?id=1&lang=en");
            account.setSaveTagDescription("Q&A: 100% + more");
        }
        auto *form = new GRIpadDeliciousAccountViewController;
        form->setNeedSeedDataAfterVerify(forBookmark);
        GRShareSheets::presentSheet(form);
        form->view();
        form->viewWillAppear(false);
        return form;
    }
    // These are the values the three keys hold before any sign-in; a refused, cancelled or failed
    // sign-in must leave all of them in place.
    void expectStoredUntouched()
    {
        EXPECT_EQ(stored(GRDeliciousAccount::UsernameKey), "stored");
        EXPECT_EQ(stored(GRDeliciousAccount::PasswordKey), "stored");
        EXPECT_EQ(stored(GRDeliciousAccount::DefaultTagKey), "kept");
    }
};

} // namespace

TEST_F(DeliciousFormTest, AClassicSignInIsStoredOnlyOnceDeliciousAcceptsItAndThenSavesTheWaitingBookmark)
{
    GRIpadDeliciousAccountViewController *form = open(true);
    expectStoredUntouched();
    EXPECT_EQ(form->baseTitleLabel()->text(), "Delicious");
    // Save starts disabled and stays disabled until both the user name and the password hold text.
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), Username);
    EXPECT_FALSE(form->baseRightButton()->isEnabled()) << "both fields are needed";
    type(form->passwordTF(), "wrong");
    ASSERT_TRUE(form->baseRightButton()->isEnabled());

    // While the check runs, the spinner turns and the user name field, Save and the Yahoo footer
    // are all disabled; after the refusal they are enabled again.
    form->save();
    EXPECT_TRUE(form->spinerView()->isAnimating());
    EXPECT_FALSE(form->usernameTF()->isEnabled() || form->baseRightButton()->isEnabled()
                 || form->footerView()->isUserInteractionEnabled());
    ASSERT_TRUE(waitFor([this] { return !alerts.shown.isEmpty(); }));
    EXPECT_EQ(alertTitles(), QStringList("Delicious Error"));
    EXPECT_EQ(alerts.shown.first()->message(), "Could not verify your delicious\nusername and password.");
    EXPECT_EQ(form->usernameTF()->text(), Username);
    EXPECT_EQ(form->passwordTF()->text(), "wrong");
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled()
                && form->footerView()->isUserInteractionEnabled());
    EXPECT_FALSE(form->spinerView()->isAnimating());
    // After the refusal the shared account holds the stored pair again, not the typed one.
    EXPECT_EQ(GRDeliciousAccount::sharedDeliciousAccount().username(), "stored") << "back to the stored account";
    expectStoredUntouched();

    type(form->passwordTF(), Password);
    // Return in the password field saves just as Save does; only once the pair is accepted and the
    // sheet closes are the new user name and password stored, with the default tag still kept.
    QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Return);
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(GRDeliciousAccount::UsernameKey), Username);
    EXPECT_EQ(stored(GRDeliciousAccount::PasswordKey), Password);
    EXPECT_EQ(stored(GRDeliciousAccount::DefaultTagKey), "kept");
    EXPECT_TRUE(adds().isEmpty()) << "the bookmark waits for the form to close";

    // The waiting bookmark is sent only when the fake clock passes kSeedDelay, and its tags come
    // from the stored default tag, kept.
    clock.advance(GRIpadDeliciousAccountViewController::kSeedDelay);
    ASSERT_TRUE(waitFor([this] { return progress.calls.contains("finish yes") && !adds().isEmpty(); }));
    const auto sent = adds().last();
    EXPECT_EQ(sent.value("url"), "https://example.org/read?id=1&lang=en");
    EXPECT_EQ(sent.value("description"), "Q&A: 100% + more");
    EXPECT_EQ(sent.value("tags"), "kept");
}

TEST_F(DeliciousFormTest, ReturnWithoutAUserNameAndCancelChangeNothing)
{
    GRIpadDeliciousAccountViewController *form = open(true);
    type(form->passwordTF(), Password);
    // Return with an empty user name starts no check: the field stays enabled and the spinner
    // stays still.
    QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Return);
    EXPECT_TRUE(form->passwordTF()->isEnabled());
    EXPECT_FALSE(form->spinerView()->isAnimating());
    form->cancel();
    ASSERT_TRUE(sheetClosed());
    // Advancing the clock and letting events run shows that no request was merely deferred.
    clock.advance(std::chrono::seconds(1));
    QTest::qWait(50);
    EXPECT_EQ(delicious.server.requestCount(), 0);
    expectStoredUntouched();
}

TEST_F(DeliciousFormTest, AYahooIdSignsInThroughTheDialogAndSavesWithItsToken)
{
    GRIpadDeliciousAccountViewController *form = open(true);
    // An old access token is set first, so the single show event proves that the footer starts a
    // new sign-in instead of refreshing that token.
    GRDeliciousOauth::sharedOauth().setAccessToken(QVariantMap{{"oauth_token", "old"}});
    form->footerView()->touchesBegan(QPointF(10, 10));
    EXPECT_TRUE(form->footerView()->isTouched());
    form->footerView()->touchesEnded(QPointF(10, 10));
    EXPECT_FALSE(form->footerView()->isTouched());
    EXPECT_EQ(authorization.events, QStringList("show")) << "no old token is refreshed: a new sign-in";
    ASSERT_TRUE(waitFor([this] { return authorization.events.contains("load"); }));

    // While the dialog's show notification is in force, Cancel is disabled and the form refuses to
    // rotate; authorising brings both back.
    post(GRDeliciousAuthorization::ShowNotification);
    EXPECT_FALSE(form->baseLeftButton()->isEnabled());
    EXPECT_FALSE(form->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::LandscapeLeft));
    authorise();
    EXPECT_TRUE(form->baseLeftButton()->isEnabled());
    EXPECT_TRUE(form->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::LandscapeLeft));

    ASSERT_TRUE(sheetClosed());
    EXPECT_FALSE(GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty());
    EXPECT_EQ(stored(GRDeliciousAccount::UsernameKey), "") << "a Yahoo ID replaces the classic account";
    EXPECT_EQ(stored(GRDeliciousAccount::DefaultTagKey), "kept");
    // The fake bookmark service is told to accept the token the Yahoo fake issued before the
    // delayed add runs.
    delicious.acceptToken(yahoo.accessToken(), yahoo.accessSecret());
    clock.advance(GRIpadDeliciousAccountViewController::kSeedDelay);
    ASSERT_TRUE(waitFor([this] { return progress.calls.contains("finish yes"); }));
    ASSERT_EQ(adds().size(), 1);
    EXPECT_EQ(delicious.server.lastRequest().path, "/v2/posts/add");
    EXPECT_EQ(adds().first().value("url"), "https://example.org/read?id=1&lang=en");
}

TEST_F(DeliciousFormTest, AFailedYahooSignInShowsTheAlertAndKeepsTheStoredAccount)
{
    // A 401 on the token exchange makes the sign-in fail after the user authorises.
    yahoo.server.route("GET", "/oauth/v2/get_token", testsupport::FakeReply::status(401));
    GRIpadDeliciousAccountViewController *form = open(true);
    form->clickFooterView();
    ASSERT_TRUE(waitFor([this] { return authorization.events.contains("load"); }));
    authorise();
    ASSERT_TRUE(waitFor([this] { return yahoo.server.requestCount() == 2; }));
    // The refusal reaches the client after the server has sent it; then it waits a second on the clock.
    ASSERT_TRUE(waitFor([this] { return clock.nextDueIn() == std::chrono::seconds(1); }));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitFor([this] { return !alerts.shown.isEmpty(); }));
    EXPECT_EQ(alertTitles(), QStringList("Delicious Error"));
    // After the failure the form stays open, its Cancel button and footer are usable again,
    // nothing stored changes, and no access token is kept.
    EXPECT_NE(main->modalViewController(), nullptr) << "the form stays";
    EXPECT_TRUE(form->baseLeftButton()->isEnabled() && form->footerView()->isUserInteractionEnabled());
    expectStoredUntouched();
    EXPECT_TRUE(GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty());
}

TEST_F(DeliciousFormTest, ATouchThatLeavesTheYahooButtonOnlyRedrawsIt)
{
    GRIpadDeliciousAccountViewController *form = open(false);
    GRiPadYahooFooterView *footer = form->footerView();
    EXPECT_EQ(footer->frame().size(), QSizeF(367, 46));
    footer->touchesBegan(QPointF(10, 10));
    // The touch ends at y 80, below the 46-point-high footer, so it is not a tap: the touched
    // state clears and the dialog records no event.
    footer->touchesEnded(QPointF(10, 80));
    EXPECT_FALSE(footer->isTouched());
    EXPECT_TRUE(authorization.events.isEmpty());
}

// Pushed onto a navigation stack instead of presented, a good save pops back to the single
// settings screen rather than closing the sheet; with no seed asked for, nothing is added even a
// second later.
TEST_F(DeliciousFormTest, PushedBySettingsAGoodSignInGoesBackAndSavesNothing)
{
    auto *settingsScreen = new ui::ViewController;
    GRShareSheets::presentSheet(settingsScreen);
    auto *navigation = settingsScreen->navigationController();
    ASSERT_NE(navigation, nullptr);
    auto *form = new GRIpadDeliciousAccountViewController;
    navigation->pushViewController(form, false);
    form->viewWillAppear(false);
    type(form->usernameTF(), Username);
    type(form->passwordTF(), Password);
    form->save();
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(main->modalViewController(), navigation) << "the settings sheet stays";
    EXPECT_EQ(stored(GRDeliciousAccount::UsernameKey), Username);
    clock.advance(std::chrono::seconds(1));
    QTest::qWait(50);
    EXPECT_TRUE(adds().isEmpty());
    main->dismissModalViewControllerAnimated(false);
}

TEST_F(DeliciousFormTest, TheSettingsRowPushesTheFormKeepingTheStoredAccountAndIsRetitledOnceTheFormHasGone)
{
    GRDeliciousSettingsAccount row;
    EXPECT_EQ(row.title(), "Change Account");
    auto *settingsScreen = new ui::ViewController;
    GRShareSheets::presentSheet(settingsScreen);
    ui::NavigationController *navigation = settingsScreen->navigationController();
    ASSERT_NE(navigation, nullptr);

    // Counts calls to the row's callback, which fires once the pushed form has gone.
    int titleChanges = 0;
    row.choose(settingsScreen, [&] { ++titleChanges; });
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    auto *form = qobject_cast<GRIpadDeliciousAccountViewController *>(navigation->topViewController());
    ASSERT_NE(form, nullptr);
    expectStoredUntouched();
    form->cancel();
    // Cancel pops the form; settling the driver and running deferred deletions lets the form be
    // destroyed, and only then does the callback count reach one.
    ASSERT_TRUE(waitFor([&] {
        driver.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return titleChanges == 1;
    }));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    expectStoredUntouched();

    // On the phone idiom choose pushes nothing; the idiom is set back to the tablet's at once so
    // the rest of the test runs as before.
    sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Phone);
    row.choose(settingsScreen, [&] { ++titleChanges; });
    sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Pad);
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "the form is the tablet's";

    // Once the stored user name is emptied, the row's title changes from Change Account to the
    // string below.
    settings().setValue(QString(), GRDeliciousAccount::UsernameKey);
    EXPECT_EQ(row.title(), "plist_delicious_child_new_account");
    main->dismissModalViewControllerAnimated(false);
}
