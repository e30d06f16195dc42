/*
 * Runs the Read It Later sign-in form. loadView builds the fields, description label, spinner and
 * keyboard manager and listens to text changes; viewDidLoad wires Cancel and Save. Save hands the
 * typed pair to the shared GRReadItLaterAccount, registers as its delegate and calls
 * verifyAccount. On success the pair is stored and any pending link is added after kAddDelay; on
 * failure the account's stored pair is reloaded. In both cases the delegate is cleared.
 */
#include "sharing/readitlater/GRIpadReadItLaterAccountViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/readitlater/GRReadItLaterAccount.h"

#include <QCoreApplication>

GRIpadReadItLaterAccountViewController::GRIpadReadItLaterAccountViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRIpadReadItLaterAccountViewController::~GRIpadReadItLaterAccountViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    GRReadItLaterAccount &account = GRReadItLaterAccount::sharedReadItLaterAccount();
    // Cleared only while it still points here, leaving another form's registration alone.
    if (account.delegate() == this)
        account.setDelegate(nullptr);
}

void GRIpadReadItLaterAccountViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextField(false);
    addDescriptionLabel();
    addSpinerView();
    descriptionLabel()->setText(shareText("readitlater_account_footer_info",
                                          "Sign in with the user name and password of your Read It Later account."));
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
    addKeyboardManager();
}

void GRIpadReadItLaterAccountViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    // The stored pair is kept: it is replaced only once a new one has been verified.
    baseLeftButton()->setTitle(shareText("Cancel", "Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Save", "Save"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { save(); });
    baseTitleLabel()->setText(shareText("ReadItLater", "ReadItLater"));
    textFieldDidChange();
}

void GRIpadReadItLaterAccountViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    layoutAccountFields(260);
}

void GRIpadReadItLaterAccountViewController::textFieldDidChange()
{
    // Any field's change arrives here, also once this form's view is gone.
    if (!usernameTF() || !baseRightButton())
        return;
    baseRightButton()->setEnabled(!usernameText().isEmpty() && !passwordText().isEmpty());
}

bool GRIpadReadItLaterAccountViewController::textFieldShouldBeginEditing(ui::TextField *)
{
    // Any field that starts editing brings the keyboard up through the manager.
    keyboardManager()->showKeyBroadWithAnimation();
    return true;
}

bool GRIpadReadItLaterAccountViewController::textFieldShouldReturn(ui::TextField *textField)
{
    // Return in the user name field moves to the password. Return elsewhere closes the keyboard
    // and submits only when Save could be tapped.
    if (textField == usernameTF()) {
        passwordTF()->becomeFirstResponder();
        return true;
    }
    keyboardManager()->responseKeybroadReturnButton();
    if (baseRightButton()->isEnabled())
        save();
    return true;
}

void GRIpadReadItLaterAccountViewController::setUIEnabled(bool enabled)
{
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    baseRightButton()->setEnabled(enabled);
}

void GRIpadReadItLaterAccountViewController::save()
{
    keyboardManager()->responseKeybroadReturnButton();
    setUIEnabled(false);
    GRReadItLaterAccount &account = GRReadItLaterAccount::sharedReadItLaterAccount();
    account.setUsername(usernameText());
    account.setPassword(passwordText());
    // Registered before the check starts, so its answer reaches this form.
    account.setDelegate(this);
    account.verifyAccount();
}

void GRIpadReadItLaterAccountViewController::readItLaterAccountDidLogin(GRReadItLaterAccount *account)
{
    setUIEnabled(true);
    // The fields stayed disabled during the check, so they hold the verified pair; the account's
    // own copy may have been reloaded from the settings meanwhile.
    account->setUsername(usernameText());
    account->setPassword(passwordText());
    account->saveAccount();
    // A link is queued only when one is pending; the title goes along as given, even when empty.
    if (!m_tokenURL.isEmpty()) {
        const QVariantMap item{{QStringLiteral("url"), m_tokenURL}, {QStringLiteral("title"), m_tokenTitle}};
        // The delayed add hangs on the application object and captures the item by value, not this
        // form, so it runs after cancel has dismissed the form.
        foundation::Timer::afterDelay(kAddDelay, QCoreApplication::instance(), [item] {
            GRReadItLaterAccount::sharedReadItLaterAccount().addByDictionary(item);
        });
    }
    // cancel then cancels any request, clears the delegate again, re-enables the fields and
    // dismisses the form.
    account->setDelegate(nullptr);
    cancel();
}

void GRIpadReadItLaterAccountViewController::readItLaterAccountDidFailLoginWithError(GRReadItLaterAccount *account,
                                                                                     const foundation::Error &)
{
    // The client has shown the alert; the typed pair stays for another try.
    account->loadAccount();
    setUIEnabled(true);
    account->setDelegate(nullptr);
}

void GRIpadReadItLaterAccountViewController::cancel()
{
    GRReadItLaterAccount &account = GRReadItLaterAccount::sharedReadItLaterAccount();
    // A check under way is dropped, so no late answer reaches this form.
    account.cancelRequest();
    account.setDelegate(nullptr);
    // Re-enabling also stops the spinner before the form leaves.
    setUIEnabled(true);
    dismissModalViewControllerAnimated(true);
}
