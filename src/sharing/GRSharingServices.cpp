/*
 * Wires the sharing code into the app: install gives the share menu factories for the service list
 * and the note composer, registers view controllers and service account classes by name, and sets
 * the main screen and progress delegate the services' sheets use. followReaderAccount adds a hook
 * that runs on each change of the current account.
 */
#include "sharing/GRSharingServices.h"

#include "core/CurrentAccountHooks.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "reading/reader/GRShareMenu.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareSheets.h"
#include "sharing/delicious/GRDeliciousAuthView.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/delicious/GRDeliciousSettingsAccount.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/facebook/FBDialog.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/GRFacebookManager.h"
#include "sharing/facebook/GRFacebookSettingsAccount.h"
#include "sharing/feedback/GRiPadShareFeedbackViewController.h"
#include "sharing/list/GRiPadServiceViewController.h"
#include "sharing/note/GRIpadNoteSendViewController.h"
#include "sharing/pinboard/PinBoardAccount.h"
#include "sharing/weibo/GRSinaWeiBoSettingsAccount.h"
#include "sharing/zootool/GRZootoolAccount.h"

void GRSharingServices::install(ui::ViewController *mainScreen, GRShareProgressDelegate *progress)
{
    GRShareSheets::setMainScreen(mainScreen);
    GRShareProgress::setDelegate(progress);
    GRShareMenu::setListFactory(
        [](bool hiddenNote, const GRShareContent &content, GRiPadDismissPopOverDelegate *presenter) -> ui::ViewController * {
            // The dispatcher is one shared object: each list built here points it at its content,
            // so it holds what the newest list was opened for.
            GRThirdShareService &dispatcher = GRThirdShareService::shareThirdService();
            dispatcher.setItem(content);
            auto *list = new GRiPadServiceViewController(hiddenNote);
            // Rows of services that have nowhere to go yet stay out of the list.
            list->keepServices([](const QString &row) {
                // Rows of type 0 are always kept; any other type stays only if the dispatcher
                // handles it.
                const int type = GRiPadServiceViewController::shareTypeForRow(row);
                return type == 0 || GRThirdShareService::handlesShareType(type);
            });
            list->setSendDelegate(&dispatcher);
            list->setDismissDelegate(presenter);
            return list;
        });
    GRShareMenu::setNoteComposerFactory([](GRItem *item) -> ui::ViewController * {
        auto *composer = new GRIpadNoteSendViewController;
        composer->setItem(item);
        // The composer is presented inside its own navigation controller.
        return new ui::NavigationController(composer);
    });
    // Registered by name so it can be created from that class name string.
    foundation::ClassRegistry<ui::ViewController>::shared().registerClass<GRiPadShareFeedbackViewController>(
        QStringLiteral("GRiPadShareFeedbackViewController"));
    GRSettingsServiceAccounts::shared().registerClass<GRDeliciousSettingsAccount>(QStringLiteral("Delicious"));
    GRSettingsServiceAccounts::shared().registerClass<GRFacebookSettingsAccount>(QStringLiteral("Facebook"));
    GRSettingsServiceAccounts::shared().registerClass<GRSinaWeiBoSettingsAccount>(QStringLiteral("SinaWeiBo"));
    GRDeliciousOauth::setAuthorizationFactory([] { return new GRDeliciousAuthView; });
    followReaderAccount();
}

void GRSharingServices::followReaderAccount()
{
    // The other services read their credentials from the current account's settings at each use.
    // Saves still under way are stopped: their replies would store the credentials they were
    // sent with in the account that is current by then.
    static const CurrentAccountHooks::HookId hook = CurrentAccountHooks::add([] {
        // Drops the Facebook session's cookies and the Delicious token, so the next use takes them
        // from the new account's settings.
        GRFacebookManager::sharedFacebookManager().fbSession()->clearCookies();
        GRDeliciousOauth::sharedOauth().resetAccessToken();
        PinBoardAccount::sharedPinBoardAccount().cancelSaves();
        GRZootoolAccount::sharedZootoolAccount().cancelSaves();
    });
    Q_UNUSED(hook)
}

void GRSharingServices::registerWebSchemes()
{
    // Only the Facebook dialog's callback scheme is registered here.
    FBDialog::registerCallbackScheme();
}
