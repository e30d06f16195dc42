/*
 * Runs the sign-in sheet, whose scroll view holds two side-by-side pages: on the left, a table of
 * the configured accounts, where picking a row switches accounts; on the right, the email and
 * password fields with Sign in. The add and switch buttons move between the pages by setting the
 * content offset, and Done closes the sheet only when a current account exists. Signing in sends
 * one HTTP request through GRClientLogin, and its outcome, success or failure, goes to the
 * delegate along with the email and password that were sent. The alerts for a duplicate account
 * and for switching accounts come back through alertViewClickedButtonAtIndex and are deleted once
 * dismissed.
 */
#include "mainscreen/login/GRiPadLoginViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/theme/OWAdditionalColor.h"
#include "appearance/views/ViewAdditions.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/StringsTable.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/tables/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/sync/GRClientLogin.h"

namespace {

// Used for both the typed text and the name label at each field's left.
const QColor kFieldTextColor = QColor::fromRgbF(0.239f, 0.286f, 0.38f, 1);
const QString AccountEmailKey = QStringLiteral("AccountEmail");
// Every column of controls is 400 points wide and centred on its page; fields and buttons are 47
// high with 30 between them.
constexpr qreal kColumnWidth = 400;
constexpr qreal kRowHeight = 47;
constexpr qreal kGap = 30;

GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

QString localized(const char *key)
{
    return foundation::localizedString(QString::fromLatin1(key));
}

QFont formButtonFont(qreal size)
{
    // When the named face is unavailable, the bold system font of the same size is used.
    return ui::Font::named(QStringLiteral("HelveticaNeue-Bold"), size).value_or(ui::Font::boldSystemFont(size));
}

} // namespace

GRiPadLoginViewController::GRiPadLoginViewController(QObject *parent)
    : ui::ViewController(parent), m_accounts(GRConfiguration::sharedInstance()->accounts())
{
    // Each posted text-change notification re-checks the Sign in button; the returned token is
    // kept so the destructor can remove this observer, whose lambda captures this.
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
}

GRiPadLoginViewController::~GRiPadLoginViewController()
{
    // Removed first, so the lambda holding this cannot run during or after destruction.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    // A sign-in still running ends here without telling anyone.
    dropRequest();
    // makeField made this the delegate of both fields; clearing it stops calls into this if a
    // field outlives the controller.
    if (m_emailTF)
        m_emailTF->setDelegate(nullptr);
    if (m_passwordTF)
        m_passwordTF->setDelegate(nullptr);
}

// Texts

QString GRiPadLoginViewController::emailText() const
{
    // Before the view is loaded the fields do not exist, and both texts read as empty.
    return m_emailTF ? m_emailTF->text() : QString();
}

QString GRiPadLoginViewController::passwordText() const
{
    return m_passwordTF ? m_passwordTF->text() : QString();
}

void GRiPadLoginViewController::setEmailText(const QString &text)
{
    if (m_emailTF)
        m_emailTF->setText(text);
    // Also kept as a prefill: setShowLoginView copies it into the field the next time the login
    // page is shown. Before the view loads, that copy is the only way the text reaches the field.
    m_email = text;
}

void GRiPadLoginViewController::setPasswordText(const QString &text)
{
    if (m_passwordTF)
        m_passwordTF->setText(text);
    m_password = text;
}

void GRiPadLoginViewController::updateSigninButton()
{
    // Sign in is usable only when both fields are non-empty. The setter is called only when the
    // state actually changes.
    const bool enabled = !emailText().isEmpty() && !passwordText().isEmpty();
    if (m_signinButton && m_signinButton->isEnabled() != enabled)
        m_signinButton->setEnabled(enabled);
}

// Views

ui::TextField *GRiPadLoginViewController::makeField(const QString &placeholder, const QString &name)
{
    // Each field gets this as its delegate, a clear button, and a left label holding the name
    // indented by three spaces. The label is 100 points wide, so typed text starts after it.
    auto *field = new ui::TextField;
    field->setTextColor(kFieldTextColor);
    field->setPlaceholder(placeholder);
    field->setAutocorrects(false);
    field->setAutocapitalizationType(ui::TextAutocapitalization::None);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    field->setEnablesReturnKeyAutomatically(true);
    field->setDelegate(this);
    field->setBackground(theme().loginTextInputBGImage());
    auto *label = new ui::Label(QRectF(0, 0, 100, 44));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(kFieldTextColor);
    label->setHighlightedTextColor(kFieldTextColor);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QSizeF(0, 1));
    label->setFont(ui::Font::boldSystemFont(17));
    label->setText(QStringLiteral("   %1").arg(name));
    field->setLeftView(label);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    return field;
}

ui::Button *GRiPadLoginViewController::makeFormButton(const QString &title)
{
    auto *button = new ui::Button;
    button->setBackgroundImage(theme().loginSigninButtonBGImage());
    button->setBackgroundImage(theme().loginSigninButtonSelectedBGImage(), ui::ControlStateFlag::Highlighted);
    button->setTitleColor(theme().loginSigninTextColor());
    button->setTitleColor(theme().loginSigninTextSelectedColor(), ui::ControlStateFlag::Highlighted);
    button->setTitleColor(theme().loginSigninTextDisableColor(), ui::ControlStateFlag::Disabled);
    button->setTitleShadowColor(theme().loginSigninTextShadowColor());
    button->setTitleShadowColor(theme().loginSigninTextSelectedShadowColor(), ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(theme().loginSigninTextDisableShadowColor(), ui::ControlStateFlag::Disabled);
    button->setTitle(title);
    button->setFont(formButtonFont(20));
    button->setTitleShadowOffset(QSizeF(0, 1));
    // Only the width stretches with the parent; the height stays at the frame set in placeViews.
    button->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    return button;
}

void GRiPadLoginViewController::loadView()
{
    // The root is sized to the form-sheet size. The backdrop fills it and stretches both ways.
    auto *root = new ui::View(QRectF(QPointF(), ui::Window::kFormSheetSize));
    auto *backdrop = new ui::ImageView(root->bounds());
    backdrop->setImage(theme().loginBGImagePro());
    backdrop->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->addSubview(backdrop);
    setView(root);

    m_emailTF = makeField(foundation::localizedString(QStringLiteral("placeholder_email"),
                                                      QStringLiteral("example@gmail.com")),
                          localized("Email"));
    m_emailTF->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_emailTF->setReturnKeyType(ui::ReturnKeyType::Next);
    m_passwordTF = makeField(foundation::localizedString(QStringLiteral("placeholder_password"),
                                                         QStringLiteral("Required")),
                             localized("Password"));
    m_passwordTF->setSecureTextEntry(true);
    m_passwordTF->setKeyboardType(ui::KeyboardType::ASCIICapable);
    m_passwordTF->setReturnKeyType(ui::ReturnKeyType::Done);

    m_signinButton = makeFormButton(localized("Sign in"));
    m_signinButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { login(); });
    // Both fields are still empty at this point, so Sign in starts out disabled.
    updateSigninButton();

    m_detailLable = new ui::Label;
    m_detailLable->setBackgroundColor(Qt::transparent);
    m_detailLable->setTextColor(theme().loginDescriptionTextColor());
    m_detailLable->setFont(ui::Font::systemFont(16));
    m_detailLable->setText(localized("create_account"));
    m_detailLable->setShadowColor(theme().loginDescriptionTextShadowColor());
    m_detailLable->setShadowOffset(QSizeF(0, 1));
    m_detailLable->setNumberOfLines(3);

    m_creatButton = makeFormButton(localized("Create a Google Account"));
    m_creatButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { createAccount(); });

    m_spinerView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    m_spinerView->setHidesWhenStopped(true);

    m_scrollView = new ui::ScrollView;
    m_scrollView->setBackgroundColor(Qt::transparent);
    m_scrollView->setScrollEnabled(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    // The fields, Sign in and the spinner go inside the scroll view and move with the pages. The
    // table is also added to it below. The create-account text and button sit on the root and stay
    // put.
    for (ui::View *view : std::initializer_list<ui::View *>{m_emailTF, m_passwordTF, m_signinButton, m_spinerView})
        m_scrollView->addSubview(view);
    root->addSubview(m_detailLable);
    root->addSubview(m_creatButton);
    root->addSubview(m_scrollView);

    m_tableView = new ui::TableView;
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setBackgroundView(new ui::ImageView(theme().loginTableViewBGImage()));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorColor(theme().loginTableViewLineColor());
    m_scrollView->addSubview(m_tableView);

    const ui::Image switchImage = theme().loginSwitchButtonBGImage();
    // The switch and cancel buttons share the origin (70, 210). setShowLoginView shows the switch
    // button only on the login page and the cancel button only on the accounts page, so only one
    // of them shows at that spot.
    m_switchButton = new ui::Button(QRectF(QPointF(70, 210), switchImage.size()));
    m_switchButton->setImage(switchImage);
    m_switchButton->setImage(theme().loginSwitchButtonSelectedBGImage(), ui::ControlStateFlag::Highlighted);
    m_switchButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { clickedSwitchButton(); });

    const ui::Image addImage = theme().loginAddButtonBGImage();
    // The add button's right edge sits at x = 470; a 40-point-wide image, for example, puts its
    // left edge at 430.
    m_addButton = new ui::Button(QRectF(QPointF(470 - addImage.size().width(), 210), addImage.size()));
    m_addButton->setImage(addImage);
    m_addButton->setImage(theme().loginAddButtonSelectedImage(), ui::ControlStateFlag::Highlighted);
    m_addButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { clickedAddButton(); });

    const ui::Image closeImage = theme().loginCloseButtonBGImage();
    m_cancelButton = new ui::Button(QRectF(QPointF(70, 210), closeImage.size()));
    m_cancelButton->setBackgroundImage(closeImage);
    m_cancelButton->setBackgroundImage(theme().loginCloseButtonSelectedBGImage(), ui::ControlStateFlag::Highlighted);
    m_cancelButton->setBackgroundImage(theme().loginCloseButtonDisableBGImage(), ui::ControlStateFlag::Disabled);
    m_cancelButton->setTitleColor(theme().loginCloseTextColor());
    m_cancelButton->setTitleColor(theme().loginCloseTextDisableColor(), ui::ControlStateFlag::Disabled);
    m_cancelButton->setTitleShadowColor(theme().loginCloseTextShadowColor());
    m_cancelButton->setTitleShadowColor(Qt::transparent, ui::ControlStateFlag::Disabled);
    m_cancelButton->setTitle(localized("Done"));
    m_cancelButton->setFont(formButtonFont(17));
    m_cancelButton->setTitleShadowOffset(QSizeF(0, 1));
    m_cancelButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { clickedCancelButton(); });
    // Enabled from the state at load time; clickedCancelButton checks the account again when
    // tapped.
    m_cancelButton->setEnabled(existCurrentAccount());

    // The content offset is still zero here, so this leaves the switch button visible until
    // placeViews settles the page on appearance.
    m_switchButton->setViewHidden(showLoginView());
    root->addSubview(m_addButton);
    root->addSubview(m_switchButton);
    root->addSubview(m_cancelButton);
}

void GRiPadLoginViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Runs on every appearance and also resets the page, because placeViews always calls
    // setShowLoginView.
    placeViews();
    m_kbManger.observeKeyboard();
}

void GRiPadLoginViewController::placeViews()
{
    const QSizeF size = view()->frame().size();
    const qreal W = size.width();
    const qreal H = size.height();
    // The left edge of a centred column: a view 540 wide gives 270 − 200 = 70.
    const qreal L = W / 2 - kColumnWidth / 2;

    // Starts 265 points down and is half the view high. The content is two views wide, one page
    // each: the accounts column at x = L and the login column at W + L.
    m_scrollView->setFrame(QRectF(0, 265, W, H / 2));
    m_scrollView->setContentSize(QSizeF(2 * W, H / 2));
    // With account selection disabled or a password being modified, the login page is forced. The
    // switch button is hidden after setShowLoginView(true), which would otherwise show it, so
    // there is no way back to the accounts page.
    if (m_disableAccountsSelection || m_modifyPassWord) {
        setShowLoginView(true);
        m_switchButton->setViewHidden(true);
    } else {
        setShowLoginView(false);
    }
    m_cancelButton->setViewHidden(showLoginView());

    m_tableView->setFrame(QRectF(L, 0, kColumnWidth, 200));
    m_emailTF->setFrame(QRectF(W + L, 0, kColumnWidth, kRowHeight));
    // Stacked downward: email at y 0, password at 47 + 30 = 77, Sign in at 77 + 47 + 30 = 154.
    m_passwordTF->setFrame(QRectF(W + L, m_emailTF->frame().bottom() + kGap, kColumnWidth, kRowHeight));
    m_signinButton->setFrame(QRectF(W + L, m_passwordTF->frame().bottom() + kGap, kColumnWidth, kRowHeight));
    m_detailLable->setFrame(QRectF(L, 475, kColumnWidth, 100));
    m_creatButton->setFrame(QRectF(L, 560, kColumnWidth, kRowHeight));
    const QSizeF spinner = m_spinerView->frame().size();
    // Centred on the right page, at the top of the Sign in button it replaces while a request
    // runs.
    m_spinerView->setFrame(QRectF(QPointF(W + W / 2 - spinner.width() / 2, m_signinButton->frame().top()), spinner));
}

void GRiPadLoginViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_kbManger.stopObservingKeyboard();
}

bool GRiPadLoginViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    m_kbManger.setViewInterfaceOrientation(orientation);
    return true;
}

// Pages

bool GRiPadLoginViewController::showLoginView() const
{
    // Any offset right of zero counts as the login page; false before the scroll view exists.
    return m_scrollView && m_scrollView->contentOffset().x() > 0;
}

void GRiPadLoginViewController::setShowLoginView(bool show, bool animated)
{
    // Makes sure the view is loaded, so the fields, buttons and scroll view used below exist.
    view();
    qreal offset = 0;
    if (show) {
        m_emailTF->setText(m_email);
        m_passwordTF->setText(m_password);
        updateSigninButton();
        // The prefill is shown once; later visits keep what the user left.
        m_email.clear();
        m_password.clear();
        // Set to the scroll view's width, which placeViews makes equal to the view's width, so
        // this is exactly one page.
        offset = m_scrollView->frame().width();
    } else {
        m_emailTF->resignFirstResponder();
        m_passwordTF->resignFirstResponder();
    }
    m_scrollView->setContentOffset(QPointF(offset, 0), animated);
    // The switch button is shown only on the login page; the add and cancel buttons are shown only
    // on the accounts page.
    ViewAdditions::setHidden(*m_switchButton, !show, true);
    ViewAdditions::setHidden(*m_addButton, show, animated);
    ViewAdditions::setHidden(*m_cancelButton, show, true);
}

void GRiPadLoginViewController::clickedAddButton()
{
    setShowLoginView(true, true);
}

void GRiPadLoginViewController::clickedSwitchButton()
{
    setShowLoginView(false, true);
}

bool GRiPadLoginViewController::existCurrentAccount() const
{
    // An account counts as current whenever the configuration holds a non-empty current email.
    return !GRConfiguration::sharedInstance()->currentAccountEmail().isEmpty();
}

void GRiPadLoginViewController::clickedCancelButton()
{
    // With no current account, Done leaves the sheet up and only shows an alert that has no
    // delegate.
    if (existCurrentAccount()) {
        dismiss();
        return;
    }
    auto *alert = new ui::AlertView(QStringLiteral("Current account not exit"),
                                    QStringLiteral("Please Choose a account or create a account"), nullptr,
                                    QStringLiteral("OK"));
    alert->setParent(this);
    alert->show();
}

void GRiPadLoginViewController::createAccount()
{
    // Hands the new-account address of the Google endpoint to the system's URL handler; the sheet
    // stays open.
    sys::UrlOpener::openURL(QUrl(Endpoints::sharedInstance().url(Endpoints::Google, NewAccountPath)));
}

void GRiPadLoginViewController::dismiss()
{
    dismissModalViewControllerAnimated(true);
}

// Text fields

bool GRiPadLoginViewController::textFieldShouldBeginEditing(ui::TextField *)
{
    m_kbManger.showKeyBroadWithAnimation();
    return true;
}

bool GRiPadLoginViewController::textFieldShouldReturn(ui::TextField *field)
{
    // Return in the email field moves to the password field. In the password field it ends editing
    // and signs in only if Sign in is enabled. Returning false in every case.
    if (field == m_emailTF) {
        m_passwordTF->becomeFirstResponder();
    } else if (field == m_passwordTF) {
        m_passwordTF->resignFirstResponder();
        // Only what the Sign in button would do: both fields filled.
        if (m_signinButton->isEnabled())
            login();
        m_kbManger.responseKeybroadReturnButton();
    }
    return false;
}

void GRiPadLoginViewController::textFieldDidChange()
{
    updateSigninButton();
}

// Signing in

void GRiPadLoginViewController::login()
{
    // The typed email is normalized by emailAddressAddendsGoogle before the duplicate check and
    // the request.
    const QString email = GRUtility::emailAddressAddendsGoogle(emailText());
    // The duplicate check runs only when it is turned on and no password is being modified. A
    // match stops the sign-in and asks the user instead.
    if (m_duplicateChecking && GRConfiguration::sharedInstance()->containsAccountByEmail(email) && !m_modifyPassWord) {
        auto *alert = new ui::AlertView(
            QStringLiteral("The google account \"%1\" is already configured").arg(email),
            QStringLiteral("Press Edit to Change the account information, or press Cancel to stop configuring a new "
                           "google account"),
            this, QString(), {localized("Cancel"), localized("Edit")});
        alert->setTag(DuplicateAlertTag);
        alert->setParent(this);
        alert->show();
        return;
    }
    showSigningIn(true);
    // Any earlier request is dropped before a new one starts, so at most one reply can reach this
    // controller.
    dropRequest();
    // The reply is about this pair, whatever the fields hold by then.
    m_sentEmail = emailText();
    m_sentPassword = passwordText();
    // The cast picks this object's OWHttpRequestDelegate base as the request's delegate.
    m_httpRequest = std::make_unique<OWHttpRequest>(static_cast<OWHttpRequestDelegate *>(this));
    GRClientLogin::start(*m_httpRequest, GRClientLogin::parameters(email, m_sentPassword));
}

void GRiPadLoginViewController::showSigningIn(bool signingIn)
{
    m_signinButton->setViewHidden(signingIn);
    m_emailTF->setEnabled(!signingIn);
    m_passwordTF->setEnabled(!signingIn);
    if (signingIn)
        m_spinerView->startAnimating();
    else
        m_spinerView->stopAnimating();
}

void GRiPadLoginViewController::dropRequest()
{
    if (!m_httpRequest)
        return;
    m_httpRequest->setDelegate(nullptr);
    m_httpRequest->cancel();
    m_httpRequest.reset();
}

void GRiPadLoginViewController::requestSucceeded(OWHttpRequest *request)
{
    const QString reply = QString::fromUtf8(request->receiveData());
    // A reply other than 200 takes the failure path, with the status code and the body as the
    // error.
    if (request->statusCode() != 200) {
        requestFailed(request, foundation::Error(QStringLiteral("http"), request->statusCode(), reply));
        return;
    }
    showSigningIn(false);
    // The body was already copied into reply, so the parse does not depend on the request that
    // dropRequest destroys next.
    const QVariantMap info = GRClientLogin::parseLoginString(reply);
    dropRequest();
    if (m_delegate)
        m_delegate->accountDidSucceedLoginEmail(GRUtility::emailAddressAddendsGoogle(m_sentEmail), m_sentPassword, info);
    // The sheet closes only after the delegate has been told.
    dismiss();
}

void GRiPadLoginViewController::requestFailed(OWHttpRequest *, const foundation::Error &error)
{
    showSigningIn(false);
    dropRequest();
    if (m_delegate)
        m_delegate->accountDidFailedLoginEmail(m_sentEmail, m_sentPassword, error);
}

// The account page

int GRiPadLoginViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // One row per account in the list read once in the constructor.
    return int(m_accounts.size());
}

ui::TableViewCell *GRiPadLoginViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                   const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
    // An out-of-range row yields an empty map, and so an empty email.
    const QString email = m_accounts.value(indexPath.row).toMap().value(AccountEmailKey).toString();
    const bool current = email == GRConfiguration::sharedInstance()->currentAccountEmail();
    cell->textLabel()->setText(email);
    // The current account is shown in blue with a green hook; every other row is shown in black
    // with the empty image.
    cell->textLabel()->setTextColor(current ? OWAdditionalColor::blueTitleColor() : QColor(Qt::black));
    cell->imageView()->setImage(ui::Image::named(current ? QStringLiteral("green_hook.png") : QStringLiteral("empty.png")));
    return cell;
}

void GRiPadLoginViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString email = m_accounts.value(indexPath.row).toMap().value(AccountEmailKey).toString();
    // Picking the account that is already current closes the sheet without asking.
    if (email == GRConfiguration::sharedInstance()->currentAccountEmail()) {
        dismiss();
        return;
    }
    // Remembered so the alert handler knows which account to switch to.
    m_willSelectedIndexPath = indexPath;
    auto *alert = new ui::AlertView(QString(), QStringLiteral("Switch to account %1").arg(email), this,
                                    localized("Cancel"), {localized("OK")});
    alert->setTag(SwitchAlertTag);
    alert->setParent(this);
    alert->show();
}

void GRiPadLoginViewController::alertViewClickedButtonAtIndex(ui::AlertView *alert, int buttonIndex)
{
    if (alert->tag() == SwitchAlertTag) {
        if (buttonIndex == alert->cancelButtonIndex())
            return;
        // The delegate receives the chosen account's map and an empty second argument, and the
        // sheet then closes.
        if (m_delegate)
            m_delegate->changeAccount(m_accounts.value(m_willSelectedIndexPath.row).toMap(), {});
        dismiss();
    } else if (alert->tag() == DuplicateAlertTag && buttonIndex == 0) {
        // Cancel: back to the configured accounts. Edit leaves the texts for correction.
        setShowLoginView(false, true);
    }
}

void GRiPadLoginViewController::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    // Every alert that has this as its delegate is scheduled for deletion once dismissed;
    // deleteLater defers this until control returns to the event loop.
    alert->deleteLater();
}
