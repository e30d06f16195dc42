// The settings sheet the application puts up from the toolbar's settings button: one at a time,
// over the main screen, answered by the application delegate; closing it with no account open
// asks for a sign-in.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "appearance/popover/GRiPadPopoverController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "settings/GRAccountSwitcher.h"
#include "settings/GRiPadSettingsViewController.h"

#include <QCoreApplication>

namespace {

class SettingsSheetTest : public AppDelegateTest {
protected:
    // Settling the animations and delivering posted events first means a presentation or dismissal
    // in progress has finished before the modal controller is read. A modal that is not a
    // NavigationController gives null.
    ui::NavigationController *sheet()
    {
        animations.settle();
        QCoreApplication::sendPostedEvents();
        return qobject_cast<ui::NavigationController *>(delegate().splitVC()->modalViewController());
    }
    // value(0) returns null on an empty stack, and a sheet() of null also gives null, so callers
    // only need to check for nullptr.
    GRiPadSettingsViewController *rootScreen()
    {
        ui::NavigationController *navigation = sheet();
        return navigation ? qobject_cast<GRiPadSettingsViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }

    // Animations advance only when settle is called, which keeps presentation timing in the test's
    // hands.
    ui::ManualAnimationDriver animations;
};

} // namespace

TEST_F(SettingsSheetTest, TheSettingsButtonOpensOneSheetOnTheRootSettingsFile)
{
    configureAccount();
    ASSERT_TRUE(launchSynced());
    // Opening the font-size popover first lets the test check that showing the sheet dismisses any
    // popover of the reader.
    delegate().itemVC()->fontSizeButton();
    animations.settle();
    ASSERT_TRUE(delegate().itemVC()->fontSizePopoverController()->isPopoverVisible());
    tagList().clickedSettingsButton();
    animations.settle();
    EXPECT_FALSE(delegate().itemVC()->fontSizePopoverController()->isPopoverVisible())
        << "no popover of the reader stands over the sheet";
    GRiPadSettingsViewController *settings = rootScreen();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "Settings");
    EXPECT_EQ(settings->delegate(), &delegate());
    // GRAccountSwitcher finds the application through the shared application's delegate. The
    // delegate is set only for this check and cleared right after, so nothing else sees it.
    sys::Application::sharedApplication().setDelegate(&delegate());
    EXPECT_EQ(GRAccountSwitcher::application(), &delegate()) << "the account rows reach the application";
    sys::Application::sharedApplication().setDelegate(nullptr);
    EXPECT_GT(settings->tableView()->numberOfSections(), 1);

    // A second click while a sheet is up must return the same controller, not stack another one.
    ui::NavigationController *first = sheet();
    tagList().clickedSettingsButton();
    EXPECT_EQ(sheet(), first) << "one sheet at a time";

    // Closing with an account still open must not ask for a sign-in.
    settings->clickedDoneButton();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(delegate().signInRequests, 0) << "an account is open";
}

TEST_F(SettingsSheetTest, ClosingTheSheetAfterTheCurrentAccountWentAsksForASignIn)
{
    configureAccount();
    ASSERT_TRUE(launchSynced());
    tagList().clickedSettingsButton();
    GRiPadSettingsViewController *settings = rootScreen();
    ASSERT_NE(settings, nullptr);
    // The account is removed both from the stored configuration and from the delegate before Done
    // is clicked. Closing then finds no account open and asks for a sign-in once.
    GRConfiguration::sharedInstance()->removeAccountByEmail(Email);
    delegate().removeAccount(Email);
    settings->clickedDoneButton();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(delegate().signInRequests, 1);
}
