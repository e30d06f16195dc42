/*
 * Builds the settings' Delicious row from the shared account. Its title is read after reloading
 * the account from storage. Choosing the row pushes the tablet sign-in form and calls back when
 * that form is destroyed.
 */
#include "sharing/delicious/GRDeliciousSettingsAccount.h"

#include "platform/system/Device.h"
#include "platform/ui/controllers/NavigationController.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRIpadDeliciousAccountViewController.h"

QString GRDeliciousSettingsAccount::title() const
{
    GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
    // Reloaded first, so a user name the form typed in but never verified cannot change the title.
    account.loadAccount();
    return !account.accessToken().isEmpty() || !account.username().isEmpty()
               ? QStringLiteral("Change Account")
               : QStringLiteral("plist_delicious_child_new_account");
}

void GRDeliciousSettingsAccount::choose(ui::ViewController *screen, std::function<void()> titleChanged)
{
    if (sys::Device::currentDevice().userInterfaceIdiom() != sys::UserInterfaceIdiom::Pad)
        return;
    ui::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *form = new GRIpadDeliciousAccountViewController;
    // Tied to the form's destruction rather than to a button, so the title is refreshed however
    // the form closes.
    QObject::connect(form, &QObject::destroyed, [titleChanged = std::move(titleChanged)] {
        if (titleChanged)
            titleChanged();
    });
    navigation->pushViewController(form, true);
}
