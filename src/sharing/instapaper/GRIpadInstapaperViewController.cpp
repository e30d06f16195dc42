/*
 * The Instapaper sign-in form over the service base screen. Save writes the typed user name and
 * password into the shared account, makes this form its delegate and starts a check, with the
 * fields locked and the spinner running. The account answers through the two delegate methods. On
 * success the pair is stored, the waiting item is queued on a timer that outlives the form, and
 * the form closes. On failure the stored pair is read back and the user may try again.
 */
#include "sharing/instapaper/GRIpadInstapaperViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/instapaper/GRInstapaperAccount.h"

#include <QCoreApplication>

GRIpadInstapaperViewController::GRIpadInstapaperViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRIpadInstapaperViewController::~GRIpadInstapaperViewController()
{
    // The observer added in loadView is removed here, because its lambda captures this.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    GRInstapaperAccount &account = GRInstapaperAccount::sharedInstapaperAccount();
    // The shared account outlives this form. Its delegate is cleared only while it still points
    // here, so a form that has since taken it over keeps it.
    if (account.delegate() == this)
        account.setDelegate(nullptr);
}

void GRIpadInstapaperViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextField(false);
    addDescriptionLabel();
    addSpinerView();
    descriptionLabel()->setText(shareText("instapaper_account_footer_info",
                                            "Your Instapaper account may have no password: leave it empty then."));
    // Registered with no sender object, so a change in any text field reaches textFieldDidChange.
    // The token is kept for the destructor.
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
    addKeyboardManager();
}

void GRIpadInstapaperViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    // The stored pair is kept: it is replaced only once a new one has been verified.
    baseLeftButton()->setTitle(shareText("Cancel", "Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Save", "Save"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { save(); });
    baseTitleLabel()->setText(shareText("Instapaper", "Instapaper"));
    // Sets the starting state of Save from whatever user name the fields begin with.
    textFieldDidChange();
}

void GRIpadInstapaperViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    layoutAccountFields(260);
}

void GRIpadInstapaperViewController::textFieldDidChange()
{
    // Any field's change arrives here, also once this form's view is gone.
    if (!usernameTF() || !baseRightButton())
        return;
    // The password may stay empty: Instapaper accounts need not have one.
    baseRightButton()->setEnabled(!usernameText().isEmpty());
}

void GRIpadInstapaperViewController::setUIEnabled(bool enabled)
{
    // Disabling locks both fields and Save while the spinner runs. Enabling turns Save on again,
    // whatever the user name holds.
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    baseRightButton()->setEnabled(enabled);
}

void GRIpadInstapaperViewController::save()
{
    keyboardManager()->responseKeybroadReturnButton();
    setUIEnabled(false);
    GRInstapaperAccount &account = GRInstapaperAccount::sharedInstapaperAccount();
    // The typed pair goes into the shared account before the check. Until an answer comes, the
    // account holds an unverified pair, which each answer path then saves or reloads.
    account.setUsername(usernameText());
    account.setPassword(passwordText());
    account.setDelegate(this);
    account.verifyAccount();
}

void GRIpadInstapaperViewController::accountDidLogin(GRInstapaperAccount *account)
{
    setUIEnabled(true);
    // Persists the verified pair; the cancel call below then reads this saved pair back.
    account->saveAccount();
    if (!m_tokenURL.isEmpty()) {
        // Only the URL is required. The title is added when it is not null, and the selection only
        // together with a title. With a URL and a selection but a null title, the item holds just
        // the URL.
        QVariantMap item{{QStringLiteral("url"), m_tokenURL}};
        if (!m_tokenTitle.isNull()) {
            item.insert(QStringLiteral("title"), m_tokenTitle);
            if (!m_tokenSelection.isNull())
                item.insert(QStringLiteral("selectionString"), m_tokenSelection);
        }
        // The timer hangs on the application object and the lambda copies the item without
        // capturing this, because cancel dismisses the form before the delay ends.
        foundation::Timer::afterDelay(kAddDelay, QCoreApplication::instance(), [item] {
            GRInstapaperAccount::sharedInstapaperAccount().addByDictionary(item);
        });
    }
    account->setDelegate(nullptr);
    cancel();
}

void GRIpadInstapaperViewController::accountDidFailLoginWithError(GRInstapaperAccount *account,
                                                                  const foundation::Error &error)
{
    // Puts the stored pair back in place of the rejected one. The fields keep the user name and
    // lose only the password.
    account->loadAccount();
    setUIEnabled(true);
    passwordTF()->setText(QString());
    passwordTF()->becomeFirstResponder();
    account->setDelegate(nullptr);
    GRShareAlerts::show(GRInstapaperAccount::errorTitle(), GRInstapaperAccount::descriptionForErrorStatusCode(error.code()));
    keyboardManager()->showKeyBroadWithAnimation();
}

void GRIpadInstapaperViewController::cancel()
{
    GRInstapaperAccount &account = GRInstapaperAccount::sharedInstapaperAccount();
    // A check under way is dropped, the stored pair is read again and the item abandoned.
    account.clearData();
    account.loadAccount();
    dismissModalViewControllerAnimated(true);
}
