// Saved settings are acted on, every changed key of them; the sharing services' progress shows
// one small overlay at a time.
#include "AppDelegateTest.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWLoadingNestingCounter.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "support/QtPrinters.h"

namespace {

using SettingsTest = AppDelegateTest;

TEST_F(SettingsTest, EveryChangedSettingIsActedOn)
{
    GRAccount *account = configureAccount();
    ASSERT_TRUE(launchSynced());
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    ASSERT_EQ(configuration->feedSortType(), 1);
    ASSERT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"})) << "by name";
    account->setFirstSortTag(false);
    account->setRootSubscriptionOrdering(tag(BetaFeed)->sortid() + tag(AlphaFeed)->sortid());

    // The settings screen wrote the values without telling the screens.
    configuration->setValue(qint64(0), "GRSortFolderOrFeedType");
    configuration->setValue(qint64(1), "GRTheme");
    configuration->setValue(qint64(1), "GRSwipeMode");
    ASSERT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"}));
    ASSERT_EQ(delegate().itemVC()->swipeMode(), 0);

    delegate().didSaveSettings({{"GRTheme", 1}, {"GRSortFolderOrFeedType", 0}, {"GRSwipeMode", 1}});
    EXPECT_EQ(delegate().itemVC()->swipeMode(), 1) << "the reader turned to the single web view";
    EXPECT_EQ(subscriptionRows(), QStringList({"Beta", "Alpha"})) << "in the user's order";
    EXPECT_EQ(GRThemeManager::sharedInstance().themeStyle(), 1);
    EXPECT_EQ(window().contentView()->backgroundColor().texture().toImage(),
              GRThemeManager::sharedInstance().cellBGImage().patternBrush().texture().toImage())
        << "the window took the black theme's backdrop";
}

TEST_F(SettingsTest, ClosingTheSettingsAsksForASignInOnlyWhileNoAccountIsOpen)
{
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

    delegate().willStartSendWithText(texts[0], "Sent");
    EXPECT_EQ(overlayTexts(window(), texts), QStringList{texts[0]});
    EXPECT_EQ(nesting.count(), 1);

    delegate().willStartSendWithText(texts[1], "Sent");
    EXPECT_EQ(overlayTexts(window(), texts), QStringList{texts[1]}) << "the first is hidden, not left behind";
    EXPECT_EQ(nesting.count(), 1);

    delegate().didFinishSendWithStatus(false);
    EXPECT_EQ(overlayTexts(window(), texts), QStringList());
    EXPECT_EQ(nesting.count(), 0);

    delegate().didFinishSendWithStatus(true);
    EXPECT_EQ(nesting.count(), 0) << "a finish without a start changes nothing";

    delegate().willStartSendWithText(texts[0], "Sent");
    launch(); // the delegate goes while its overlay is up
    EXPECT_EQ(nesting.count(), 0);
}

} // namespace
