/*
 * Runs the tablet Delicious sign-in form over two shared objects: the classic account, checked
 * with the typed user name and password on Save, and the Yahoo OAuth client, started from the
 * footer button. The form makes itself the delegate of whichever it starts and drops those links
 * when it cancels or is destroyed. Notifications from the authorisation page lock rotation and the
 * Cancel button while the page is up. A success stores the account, closes the form and, when
 * asked, saves the waiting bookmark after kSeedDelay.
 */
#include "sharing/delicious/GRIpadDeliciousAccountViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/NavigationController.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRDeliciousAuthorization.h"
#include "sharing/delicious/GRDeliciousErrors.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/delicious/GRiPadYahooFooterView.h"

#include <cmath>

namespace {

GRDeliciousAccount &account()
{
    return GRDeliciousAccount::sharedDeliciousAccount();
}

GRDeliciousOauth &oauth()
{
    return GRDeliciousOauth::sharedOauth();
}

} // namespace

GRIpadDeliciousAccountViewController::GRIpadDeliciousAccountViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRIpadDeliciousAccountViewController::~GRIpadDeliciousAccountViewController()
{
    // Each delegate link is cleared only if it still points at this form, since another form may
    // have taken the shared objects since.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (account().delegate() == this)
        account().setDelegate(nullptr);
    if (oauth().delegate() == this)
        oauth().setDelegate(nullptr);
}

void GRIpadDeliciousAccountViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextField(true);
    addSpinerView();
    // Created here but placed in viewWillAppear with the fields.
    m_footerView = new GRiPadYahooFooterView;
    m_footerView->setBackgroundColor(Qt::transparent);
    m_footerView->setOnClick([this] { clickFooterView(); });
    view()->addSubview(m_footerView);
}

void GRIpadDeliciousAccountViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    // The stored account and default tags stay: only a sign-in that succeeds replaces them.
    baseTitleLabel()->setText(shareText("Delicious"));
    baseRightButton()->setTitle(shareText("Save"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { save(); });
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    // Run once so Save starts disabled while either field is empty.
    textFieldDidChange();
}

void GRIpadDeliciousAccountViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    const qreal width = layoutWidth();
    // Rounds up, for example a width of 768 and an item 367 wide give ceil(384 - 183.5) = 201.
    const auto centredX = [width](qreal itemWidth) { return std::ceil(width / 2 - itemWidth / 2); };
    // As wide as the other services' fields: the theme's field picture is a stretchable strip.
    const QSizeF field(width - 120, usernameTF()->frame().height());
    // A width of 768 gives fields 648 wide starting at x = 60.
    usernameTF()->setFrame(QRectF(QPointF(centredX(field.width()), 60), field));
    passwordTF()->setFrame(QRectF(QPointF(centredX(field.width()), usernameTF()->frame().bottom() + 30), field));
    // The button is a fixed 367 by 46, centred, 60 below the password field.
    m_footerView->setFrame(QRectF(centredX(367), passwordTF()->frame().bottom() + 60, 367, 46));
    const QSizeF spinner = spinerView()->frame().size();
    spinerView()->setFrame(QRectF(QPointF(width / 2 - spinner.width() / 2, spinerViewYPosition()), spinner));

    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    // Removed first so that each appearance starts from a single set of observers.
    center.removeObserver(this);
    // Every text change re-checks whether Save may be pressed.
    center.addObserver(this, QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
                       [this](const foundation::Notification &) { textFieldDidChange(); });
    center.addObserver(this, GRDeliciousAuthorization::DisMissNotification, nullptr,
                       [this](const foundation::Notification &) { webViewDismiss(); });
    center.addObserver(this, GRDeliciousAuthorization::ShowNotification, nullptr,
                       [this](const foundation::Notification &) { webViewAppear(); });
    center.addObserver(this, GRDeliciousAuthorization::CancelNotification, nullptr,
                       [this](const foundation::Notification &) { webViewCancel(); });
}

void GRIpadDeliciousAccountViewController::viewWillDisappear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillDisappear(animated);
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void GRIpadDeliciousAccountViewController::textFieldDidChange()
{
    // Returns without effect if the fields or the button do not exist yet.
    if (!usernameTF() || !passwordTF() || !baseRightButton())
        return;
    // Save needs both a user name and a password.
    baseRightButton()->setEnabled(!usernameTF()->text().isEmpty() && !passwordTF()->text().isEmpty());
}

bool GRIpadDeliciousAccountViewController::textFieldShouldReturn(ui::TextField *textField)
{
    textField->resignFirstResponder();
    // Return on the user name moves to the password; return on the password saves.
    if (textField == usernameTF())
        passwordTF()->becomeFirstResponder();
    else if (textField == passwordTF())
        save();
    return true;
}

void GRIpadDeliciousAccountViewController::setUIEnabled(bool enabled)
{
    if (enabled) {
        spinerView()->stopAnimating();
    } else {
        // While busy, the spinner is brought in front and the keyboard is dropped.
        view()->bringSubviewToFront(spinerView());
        spinerView()->startAnimating();
        usernameTF()->resignFirstResponder();
        passwordTF()->resignFirstResponder();
    }
    usernameTF()->setEnabled(enabled);
    passwordTF()->setEnabled(enabled);
    m_footerView->setUserInteractionEnabled(enabled);
    baseRightButton()->setEnabled(enabled);
    if (enabled)
        textFieldDidChange();
}

void GRIpadDeliciousAccountViewController::save()
{
    GRDeliciousAccount &client = account();
    // The typed values go into the shared account before the check; a failure reloads the stored
    // account to undo them.
    client.setUsername(usernameTF()->text());
    client.setPassword(passwordTF()->text());
    // With an empty user name nothing starts and the form stays enabled.
    if (client.username().isEmpty())
        return;
    setUIEnabled(false);
    client.setDelegate(this);
    // The answer arrives through deliciousAccountDidLogin or
    // deliciousAccountDidFailLoginWithError.
    client.verifyAccount();
}

void GRIpadDeliciousAccountViewController::clickFooterView()
{
    // The classic credentials are cleared in memory only; a failure reloads the stored ones.
    account().setUsername(QString());
    account().setPassword(QString());
    GRDeliciousOauth &yahoo = oauth();
    // Without an access token, updateAccessToken starts a new authorisation rather than a refresh.
    yahoo.setAccessToken(std::nullopt);
    yahoo.setDelegate(this);
    yahoo.updateAccessToken();
}

void GRIpadDeliciousAccountViewController::webViewAppear()
{
    // While Yahoo's page is up, the form neither rotates nor offers Cancel.
    m_canRotate = false;
    baseLeftButton()->setEnabled(false);
}

void GRIpadDeliciousAccountViewController::webViewDismiss()
{
    m_canRotate = true;
    // A dismissal also re-enables Cancel through webViewCancel.
    webViewCancel();
}

void GRIpadDeliciousAccountViewController::webViewCancel()
{
    baseLeftButton()->setEnabled(true);
}

void GRIpadDeliciousAccountViewController::deliciousAccountDidLogin(GRDeliciousAccount *)
{
    // Both sign-in paths end in signedIn.
    signedIn();
}

void GRIpadDeliciousAccountViewController::successUpdateAccessToken(GRDeliciousOauth *)
{
    // The Yahoo sign-in ends here, on the same path as the classic one.
    signedIn();
}

void GRIpadDeliciousAccountViewController::signedIn()
{
    GRDeliciousAccount &client = account();
    // The account is stored before the form closes.
    client.saveAccount();
    client.setDelegate(nullptr);
    setUIEnabled(true);
    // Read before cancel(), which closes the form. After that, only the shared account is used.
    const bool seed = m_needSeedDataAfterVerify && !client.saveTagUrl().isEmpty()
                      && !client.saveTagDescription().isEmpty();
    cancel();
    if (seed)
        foundation::Timer::afterDelay(kSeedDelay, &client, [&client] { client.addTagAfterVerify(); });
}

void GRIpadDeliciousAccountViewController::deliciousAccountDidFailLoginWithError(GRDeliciousAccount *,
                                                                                 const foundation::Error &error)
{
    // A classic failure takes the same path as a Yahoo one.
    failedUpdateAccessToken(error);
}

void GRIpadDeliciousAccountViewController::failedUpdateAccessToken(const foundation::Error &error)
{
    GRDeliciousAccount &client = account();
    // Back to the stored account, which the failed sign-in left as it was.
    client.loadAccount();
    setUIEnabled(true);
    // Set on its own because setUIEnabled leaves Cancel alone, and the authorisation page may have
    // disabled it.
    baseLeftButton()->setEnabled(true);
    client.setDelegate(nullptr);
    // Both classic and Yahoo error codes are turned into text by the account's table.
    GRShareAlerts::show(GRDeliciousErrors::title(), GRDeliciousAccount::descriptionForErrorStatusCode(error.code()));
}

void GRIpadDeliciousAccountViewController::cancel()
{
    GRDeliciousOauth &yahoo = oauth();
    if (yahoo.delegate() == this)
        yahoo.setDelegate(nullptr);
    // The page is cancelled and forgotten, so the client holds no page once the form has gone.
    if (GRDeliciousAuthorization *page = yahoo.oauthView()) {
        page->cancel();
        yahoo.setOauthView(nullptr);
    }
    if (account().delegate() == this)
        account().setDelegate(nullptr);
    // Opened for a share it is a sheet of its own; pushed by the settings it goes back.
    ui::NavigationController *navigation = navigationController();
    // No navigation, or being its only screen, means the form was shown on its own and is
    // dismissed. Otherwise it is popped.
    if (!navigation || navigation->viewControllers().size() <= 1)
        dismissModalViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}
