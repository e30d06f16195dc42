/*
 * Runs the Pinboard sign-in form. loadView adds the two fields and the spinner and listens to text
 * changes; viewDidLoad wires Cancel and Save; viewWillAppear lays the controls out. Save copies
 * the typed pair and the bookmark into the shared PinBoardAccount and becomes its delegate. The
 * account answers through pinboardAccountDidLogin, which closes the form and shows the saving
 * progress, or through pinboardAccountDidFailLoginWithError, which reopens the fields.
 */
#include "sharing/pinboard/GRiPadPinboardViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/pinboard/PinBoardAccount.h"

#include <QCoreApplication>

namespace {

void startSavingOverlay()
{
    GRShareProgress::willStartSendWithText(shareText("delicious_saving", "Saving for Later"), shareText("Saved"));
}

} // namespace

GRiPadPinboardViewController::GRiPadPinboardViewController(QObject *parent) : GRiPadServiceBaseViewController(parent)
{
}

GRiPadPinboardViewController::~GRiPadPinboardViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    // Cleared only while it still points here, so a delegate set by another form is left alone.
    if (PinBoardAccount::sharedPinBoardAccount().pinboardDelegate() == this)
        PinBoardAccount::sharedPinBoardAccount().setPinboardDelegate(nullptr);
}

void GRiPadPinboardViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextField(false);
    addSpinerView();
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
}

void GRiPadPinboardViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Save"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { save(); });
    baseTitleLabel()->setText(shareText("Pinboard"));
    // Sets Save's starting state: off until both fields hold text.
    textFieldDidChange();
}

void GRiPadPinboardViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    const qreal width = layoutWidth();
    const QSizeF spinner = spinerView()->frame().size();
    spinerView()->setFrame(QRectF(QPointF(width / 2 - spinner.width() / 2, spinerViewYPosition()), spinner));
    // The x works out to 60 for any width. A 540-wide view gives fields at x 60, 420 wide, 60 in
    // from each side.
    const qreal x = width / 2 - (width - 120) / 2;
    usernameTF()->setFrame(QRectF(x, 100, width - 120, 44));
    passwordTF()->setFrame(QRectF(x, 190, width - 120, 44));
    usernameTF()->becomeFirstResponder();
}

void GRiPadPinboardViewController::textFieldDidChange()
{
    // Any field's change arrives here, also once this form's view is gone.
    if (!usernameTF() || !passwordTF() || !baseRightButton())
        return;
    baseRightButton()->setEnabled(!usernameTF()->text().isEmpty() && !passwordTF()->text().isEmpty());
}

void GRiPadPinboardViewController::setUIEnabled(bool enabled)
{
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    // Re-enabling turns Save on whatever the fields hold; the next text change judges it by the
    // fields again.
    baseRightButton()->setEnabled(enabled);
}

void GRiPadPinboardViewController::save()
{
    usernameTF()->resignFirstResponder();
    passwordTF()->resignFirstResponder();
    PinBoardAccount &account = PinBoardAccount::sharedPinBoardAccount();
    account.setUsername(usernameTF()->text());
    account.setPassword(passwordTF()->text());
    account.setUrl(m_url);
    account.setDescription(m_description);
    account.setIsShare(m_isShare);
    account.setTags(m_tags);
    // Set before sending, since sendPinBroad reports its start to the delegate at once.
    account.setPinboardDelegate(this);
    setUIEnabled(false);
    // False comes back when the user name, password, link or description is empty, and then no
    // request is sent.
    if (account.sendPinBroad())
        return;
    // An item without title or link: nothing went out, so the form must not wait for an answer.
    setUIEnabled(true);
    GRShareAlerts::showFailed(shareText("pinboard_missing_item", "This item has no title or link to save."));
}

void GRiPadPinboardViewController::cancel()
{
    spinerView()->stopAnimating();
    // Clearing the delegate keeps the answer of a save still running from reaching the dismissed
    // form.
    PinBoardAccount::sharedPinBoardAccount().setPinboardDelegate(nullptr);
    dismissModalViewControllerAnimated(true);
}

void GRiPadPinboardViewController::pinboardAccountDidLogin(PinBoardAccount *)
{
    // cancel closes the form and clears the delegate before the progress overlay appears.
    cancel();
    startSavingOverlay();
    // The delayed step hangs on the application object and captures nothing of this form, so it
    // runs after the form is gone, 1.2 s later.
    foundation::Timer::afterDelay(kSavedInfoDelay, QCoreApplication::instance(), [] {
        startSavingOverlay();
        GRShareProgress::didFinishSendWithStatus(true);
    });
}

void GRiPadPinboardViewController::pinboardAccountDidFailLoginWithError(PinBoardAccount *, const foundation::Error &)
{
    // The typed pair stays in the fields; the account stores it only after a successful reply.
    setUIEnabled(true);
    GRShareAlerts::showFailed(shareText("pinboard_401_error", "Could not verify your Pinboard username and password."));
}
