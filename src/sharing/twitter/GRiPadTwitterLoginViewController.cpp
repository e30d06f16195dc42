/*
 * Shows the iPad sign-in form for Twitter on the base service controller's layout: user name and
 * password fields, a spinner, a description, and Cancel and Sign in buttons. A text-change
 * notification observer is registered while the view is visible and keeps Sign in enabled only
 * when both fields hold text. Signing in stores the lower-cased name and the password on the
 * shared GRTwitterAccount, makes this controller its delegate and disables the form. Success saves
 * the account and pushes an iPad composer that carries this form's item link, title and feedback
 * flag; failure re-enables the form and shows an alert.
 */
#include "sharing/twitter/GRiPadTwitterLoginViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/twitter/GRIpadTwitterSendViewController.h"
#include "sharing/twitter/GRTwitterAccount.h"

GRiPadTwitterLoginViewController::GRiPadTwitterLoginViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRiPadTwitterLoginViewController::~GRiPadTwitterLoginViewController()
{
    // Removes the observer when viewWillDisappear has not already removed it and zeroed the token.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The delegate is cleared only while it is still this controller.
    if (account.delegate() == this)
        account.setDelegate(nullptr);
}

void GRiPadTwitterLoginViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextField(false);
    addSpinerView();
    addDescriptionLabel();
    descriptionLabel()->setText(shareText("twitter_account_footer_info",
                                          "Please enter the user name and password\n"
                                          "of your Twitter account. No account yet?\n"
                                          "Sign up for free at twitter.com."));
    addKeyboardManager();
}

void GRiPadTwitterLoginViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Sign in"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { login(); });
    baseTitleLabel()->setText(shareText("Twitter"));
    // Sets Sign in's first state from the fields before any typing.
    textFieldDidChange();
}

void GRiPadTwitterLoginViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    layoutAccountFields(230);
    usernameTF()->setText(GRTwitterAccount::sharedTwitterAccount().username());
    // The observer is registered once per appearance; viewWillDisappear removes it and resets the
    // token to 0, so the next appearance registers a new one.
    if (!m_textChanges)
        m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
            [this](const foundation::Notification &) { textFieldDidChange(); });
}

void GRiPadTwitterLoginViewController::viewWillDisappear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillDisappear(animated);
    foundation::NotificationCenter::defaultCenter().removeObserver(std::exchange(m_textChanges, 0));
}

void GRiPadTwitterLoginViewController::textFieldDidChange()
{
    baseRightButton()->setEnabled(!usernameText().isEmpty() && !passwordText().isEmpty());
}

bool GRiPadTwitterLoginViewController::textFieldShouldBeginEditing(ui::TextField *)
{
    keyboardManager()->showKeyBroadWithAnimation();
    return true;
}

bool GRiPadTwitterLoginViewController::textFieldShouldReturn(ui::TextField *textField)
{
    // Focus leaves the field first; Return in the user name then moves focus to the password.
    textField->resignFirstResponder();
    if (textField == usernameTF()) {
        passwordTF()->becomeFirstResponder();
        return true;
    }
    keyboardManager()->responseKeybroadReturnButton();
    // An empty field would start no sign-in and leave the form waiting for good.
    if (baseRightButton()->isEnabled())
        login();
    return true;
}

void GRiPadTwitterLoginViewController::setUIEnabled(bool enabled)
{
    // The spinner runs while the form is disabled and stops when it is enabled again.
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    baseRightButton()->setEnabled(enabled);
}

void GRiPadTwitterLoginViewController::login()
{
    usernameTF()->resignFirstResponder();
    passwordTF()->resignFirstResponder();
    keyboardManager()->responseKeybroadReturnButton();
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The user name is stored lower-cased, as on the phone form.
    account.setUsername(usernameText().toLower());
    account.setPassword(passwordText());
    account.setDelegate(this);
    account.verifyAccount();
    // The fields and Sign in stay disabled until a delegate callback re-enables them or pushes the
    // composer.
    setUIEnabled(false);
}

void GRiPadTwitterLoginViewController::twitterAccountDidLogin(GRTwitterAccount *account)
{
    // The user name is the one Twitter named; the password the one typed, which the shared
    // account may have read over from the settings meanwhile.
    account->setPassword(passwordText());
    account->saveAccount();
    spinerView()->stopAnimating();
    // The new composer carries this form's item link, title and feedback flag. It is pushed onto
    // the navigation controller, or deleted when there is none.
    auto *composer = new GRIpadTwitterSendViewController;
    composer->setItemLink(m_itemLink);
    composer->setItemTitle(m_itemTitle);
    composer->setIsFeedback(m_isFeedback);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(composer, true);
    else
        delete composer;
}

void GRiPadTwitterLoginViewController::twitterAccountDidFailLoginWithError(GRTwitterAccount *account,
                                                                           const foundation::Error &)
{
    setUIEnabled(true);
    // The account is reloaded after the failed attempt, and the alert has a title and an empty
    // message.
    account->loadAccount();
    GRShareAlerts::show(shareText("Failed", "Failed"), QString());
}

void GRiPadTwitterLoginViewController::cancel()
{
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The request is cancelled and the delegate dropped before dismissal, so no callback reaches
    // the closed form.
    account.cancelRequest();
    account.setDelegate(nullptr);
    spinerView()->stopAnimating();
    dismissModalViewControllerAnimated(true);
}
