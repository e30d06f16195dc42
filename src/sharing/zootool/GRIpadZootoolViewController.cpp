/*
 * Runs the Zootool sign-in form inside the iPad service screen. loadView adds the fields, spinner
 * and keyboard handling, viewDidLoad wires Cancel and Save, and every text change enables Save
 * only when both fields hold text. Save disables the form, starts the share overlay and, after
 * kSendDelay, hands the pair and the waiting item to the shared GRZootoolAccount. The reply ends
 * the overlay and then either dismisses the form or enables it again. Cancel drops a save whose
 * delay has not yet run out.
 */
#include "sharing/zootool/GRIpadZootoolViewController.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/zootool/GRZootoolAccount.h"

#include <QPointer>

GRIpadZootoolViewController::GRIpadZootoolViewController(QObject *parent) : GRiPadServiceBaseViewController(parent)
{
}

GRIpadZootoolViewController::~GRIpadZootoolViewController()
{
    // Removing the observer keeps the text-change callback from reaching a destroyed form.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
}

void GRIpadZootoolViewController::loadView()
{
    // The base view comes first, so the field, label and spinner calls below have a view to go
    // into.
    GRiPadServiceBaseViewController::loadView();
    addTextField(false);
    addDescriptionLabel();
    addSpinerView();
    descriptionLabel()->setText(
        shareText("zootool_account_footer_info", "Sign in with the user name and password of your Zootool account."));
    addKeyboardManager();
    // A null object means changes from any text field arrive here, which is why textFieldDidChange
    // checks its own fields first.
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
}

void GRIpadZootoolViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    // The stored pair is kept: only a save Zootool accepted replaces it.
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Save"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { save(); });
    baseTitleLabel()->setText(shareText("ZooTool", "ZooTool"));
    // Sets Save's first state from the fields, so an empty form starts with Save disabled.
    textFieldDidChange();
}

void GRIpadZootoolViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    layoutAccountFields(260);
}

bool GRIpadZootoolViewController::canSave() const
{
    return !usernameText().isEmpty() && !passwordText().isEmpty();
}

void GRIpadZootoolViewController::textFieldDidChange()
{
    // Any field's change arrives here, also once this form's view is gone.
    if (!usernameTF() || !passwordTF() || !baseRightButton())
        return;
    baseRightButton()->setEnabled(canSave());
}

bool GRIpadZootoolViewController::textFieldShouldBeginEditing(ui::TextField *)
{
    keyboardManager()->showKeyBroadWithAnimation();
    return true;
}

bool GRIpadZootoolViewController::textFieldShouldReturn(ui::TextField *textField)
{
    if (textField != passwordTF())
        return GRiPadServiceBaseViewController::textFieldShouldReturn(textField);
    keyboardManager()->responseKeybroadReturnButton();
    // Return saves only what Save could: a pair with both halves.
    if (canSave())
        save();
    return true;
}

void GRIpadZootoolViewController::setUIEnabled(bool enabled)
{
    // The spinner runs exactly while the form is disabled.
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    // On re-enabling, Save stays disabled while either field is empty.
    baseRightButton()->setEnabled(enabled && canSave());
}

void GRIpadZootoolViewController::save()
{
    keyboardManager()->responseKeybroadReturnButton();
    setUIEnabled(false);
    GRShareProgress::willStartSendWithText(shareText("zootool_sending", "Saving for Later"), shareText("Saved"));
    // The timer is kept in m_sendTimer so cancel can stop the save before it starts.
    m_sendTimer = foundation::Timer::singleShot(kSendDelay, [this] { sendZootool(); });
}

void GRIpadZootoolViewController::sendZootool()
{
    GRZootoolAccount &account = GRZootoolAccount::sharedZootoolAccount();
    account.username = usernameText();
    account.password = passwordText();
    account.title = m_description;
    account.url = m_url;
    account.tags = m_tags;
    account.isShare = m_isShare;
    // Guards the reply against a form that is already destroyed, since the shared account may
    // answer later.
    QPointer<GRIpadZootoolViewController> form(this);
    account.sendZootool([form](bool saved) {
        // The overlay started with the save hears its end, also when the form has gone.
        GRShareProgress::didFinishSendWithStatus(saved);
        if (!form)
            return;
        if (saved)
            form->dismissModalViewControllerAnimated(true);
        else
            form->setUIEnabled(true);
    });
}

void GRIpadZootoolViewController::cancel()
{
    // A save that has not started yet is dropped, and its overlay ends with it.
    if (m_sendTimer.isActive()) {
        m_sendTimer.cancel();
        GRShareProgress::didFinishSendWithStatus(false);
    }
    // Once the delay has run out, the save already under way goes on, and its reply still ends the
    // overlay.
    setUIEnabled(true);
    dismissModalViewControllerAnimated(true);
}
