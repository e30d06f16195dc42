// Saved settings are acted on, every changed key of them; the sharing services' progress shows
// one small overlay at a time; a Facebook dialog with the keyboard up holds the main screen's turn.
#include "AppDelegateTest.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWLoadingNestingCounter.h"
#include "appearance/forms/GRIpadKeybroadManger.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBLoginDialog.h"
#include "sharing/facebook/GRFacebookManager.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"

#include <QScopeGuard>

namespace {

using SettingsTest = AppDelegateTest;

TEST_F(SettingsTest, EveryChangedSettingIsActedOn)
{
    GRAccount *account = configureAccount();
    ASSERT_TRUE(launchSynced());
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    ASSERT_EQ(configuration->feedSortType(), 1);
    ASSERT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"})) << "by name";
    // With first-sort-tag off, the ordering string puts Beta's sortid before Alpha's, so the
    // user's own order would list Beta first. The name order lists Alpha first.
    account->setFirstSortTag(false);
    account->setRootSubscriptionOrdering(tag(BetaFeed)->sortid() + tag(AlphaFeed)->sortid());

    // The settings screen wrote the values without telling the screens.
    configuration->setValue(qint64(0), "GRSortFolderOrFeedType");
    configuration->setValue(qint64(1), "GRTheme");
    configuration->setValue(qint64(1), "GRSwipeMode");
    ASSERT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"}));
    ASSERT_EQ(delegate().itemVC()->swipeMode(), 0);

    // Each of the three keys needs its own effect: GRSwipeMode reaches the reader,
    // GRSortFolderOrFeedType re-sorts the list, and GRTheme changes the theme and the window's
    // backdrop. A key that was skipped would leave one of the expectations below failing.
    delegate().didSaveSettings({{"GRTheme", 1}, {"GRSortFolderOrFeedType", 0}, {"GRSwipeMode", 1}});
    EXPECT_EQ(delegate().itemVC()->swipeMode(), 1) << "the reader turned to the single web view";
    EXPECT_EQ(subscriptionRows(), QStringList({"Beta", "Alpha"})) << "in the user's order";
    EXPECT_EQ(GRThemeManager::sharedInstance().themeStyle(), 1);
    // The two brushes are compared through their textures as images, so the test checks which
    // pattern is shown, not which brush object holds it.
    EXPECT_EQ(window().contentView()->backgroundColor().texture().toImage(),
              GRThemeManager::sharedInstance().cellBGImage().patternBrush().texture().toImage())
        << "the window took the black theme's backdrop";
}

TEST_F(SettingsTest, ClosingTheSettingsAsksForASignInOnlyWhileNoAccountIsOpen)
{
    // Launching with no account asks for a sign-in once. Closing the settings adds a second
    // request, which gives the count of 2.
    launch();
    delegate().settingsViewControllerDidDisappear();
    EXPECT_EQ(delegate().signInRequests, 2) << "at launch, then after the settings";

    configureAccount();
    ASSERT_TRUE(launchSynced());
    delegate().settingsViewControllerDidDisappear();
    EXPECT_EQ(delegate().signInRequests, 0);
}

using ShareOverlayTest = AppDelegateTest;

// The overlays' texts on the window.
QStringList overlayTexts(QWidget &window, const QStringList &candidates)
{
    // Labels are collected in findChildren order, and a text found on two labels is added twice.
    // An expected list of one entry therefore also proves that only one overlay label is up.
    QStringList shown;
    for (const ui::Label *label : window.findChildren<ui::Label *>()) {
        if (candidates.contains(label->text()))
            shown.append(label->text());
    }
    return shown;
}

TEST_F(ShareOverlayTest, ASecondStartHidesTheFirstOverlayAndTheNestingEndsAtZero)
{
    launch();
    const QStringList texts = {"Sending to Twitter...", "Sending to Instapaper..."};
    OWLoadingNestingCounter &nesting = OWIpadLoadingFactory::counter();

    // The second argument is passed as "Sent" each time; only the first text's label is checked on
    // the window.
    delegate().willStartSendWithText(texts[0], "Sent");
    EXPECT_EQ(overlayTexts(window(), texts), QStringList{texts[0]});
    EXPECT_EQ(nesting.count(), 1);

    // A start while an overlay is up replaces it. The nesting count stays at 1 instead of rising
    // to 2, so one finish is enough to bring it back to zero.
    delegate().willStartSendWithText(texts[1], "Sent");
    EXPECT_EQ(overlayTexts(window(), texts), QStringList{texts[1]}) << "the first is hidden, not left behind";
    EXPECT_EQ(nesting.count(), 1);

    delegate().didFinishSendWithStatus(false);
    EXPECT_EQ(overlayTexts(window(), texts), QStringList());
    EXPECT_EQ(nesting.count(), 0);

    // A second finish must not push the counter below zero.
    delegate().didFinishSendWithStatus(true);
    EXPECT_EQ(nesting.count(), 0) << "a finish without a start changes nothing";

    delegate().willStartSendWithText(texts[0], "Sent");
    // Relaunching replaces the delegate while its overlay is still shown. The counter must drop to
    // zero, or a later test would start with a leftover nesting count.
    launch(); // the delegate goes while its overlay is up
    EXPECT_EQ(nesting.count(), 0);
}

using RotationTest = AppDelegateTest;

TEST_F(RotationTest, TheMainScreenDoesNotTurnWhileAFacebookDialogHasTheKeyboardUp)
{
    // The local server answers the login page request, so the dialog loads without reaching the
    // real service.
    testsupport::FakeHttpServer facebook;
    facebook.route("GET", "/login.php", testsupport::FakeReply::text("<title>Log in</title>", "text/html"));
    const auto restore = qScopeGuard([configured = Endpoints::sharedInstance().baseURL(GRShareEndpoints::FacebookWeb)] {
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookWeb, configured);
    });
    Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookWeb, facebook.baseUrl());
    launch();
    GRFacebookManager &manager = GRFacebookManager::sharedFacebookManager();
    manager.showLoginDialog();
    // A QPointer turns null if the dialog object is deleted, so the ASSERT catches a dialog that
    // never stayed up.
    const QPointer<FBDialog> dialog = manager.loginDialog();
    ASSERT_TRUE(dialog);
    const auto post = [](const char *name) { foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(name)); };
    const auto orientation = [] { return sys::Application::sharedApplication().statusBarOrientation(); };

    // The starting orientation is taken to be landscape; later checks compare against it or test
    // for portrait.
    const sys::InterfaceOrientation landscape = orientation();
    // The keyboard notification is posted directly, as if the dialog's text field had brought the
    // keyboard up.
    post(GRIpadKeybroadManger::KeyboardWillShowNotification);
    window().rotate();
    EXPECT_EQ(orientation(), landscape) << "held while the keyboard is up";

    // After the hide notification the hold ends, and two rotations bring the status bar to a
    // portrait orientation.
    post(GRIpadKeybroadManger::KeyboardWillHideNotification);
    window().rotate();
    window().rotate();
    EXPECT_TRUE(sys::isPortrait(orientation())) << "turns once the keyboard is down";

    // The keyboard is reported up again, but cancelling the dialog must drop its hold, so the next
    // rotation still turns the screen away from portrait.
    post(GRIpadKeybroadManger::KeyboardWillShowNotification);
    dialog->cancel();
    window().rotate();
    EXPECT_FALSE(sys::isPortrait(orientation())) << "a dialog closed with its button holds nothing";
}

} // namespace
