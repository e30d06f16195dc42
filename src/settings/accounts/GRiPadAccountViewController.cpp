/*
 * Runs the Google account form as a one-section table of two rows, the e-mail and password fields.
 * setConfiguration picks the mode: adding gives a Save item that drives clickedLoginButton through
 * a duplicate check and one sign-in request ending in requestSucceeded or requestFailed; managing
 * gives a footer delete button that leads through a confirmation alert to deleteAccount. Outcomes
 * reach the settings screen through the weakly held SettingsDelegate at the index path set
 * beforehand. dropRequest detaches and cancels the single request on success, on failure and in
 * the destructor.
 */
#include "settings/accounts/GRiPadAccountViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorManager.h"
#include "reader/sync/GRClientLogin.h"
#include "settings/GRSettingsBarButton.h"
#include "settings/form/GRSettingsLook.h"

namespace {

const QString AccountEmailKey = QStringLiteral("AccountEmail");
const QString AccountPasswordKey = QStringLiteral("AccountPassword");
const QColor kFieldBlue = QColor::fromRgbF(0.196f, 0.31f, 0.522f, 1);
const QColor kFieldGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1);
constexpr qreal kSpinnerTop = 150;

// The alert handler compares button titles produced by this same lookup, so both sides match in
// every language.
QString localized(const char *key)
{
    return foundation::localizedString(QString::fromLatin1(key));
}

// Editable text follows the look's value colour on dark rows and the fixed blue otherwise.
QColor fieldBlue()
{
    return GRSettingsLook::darkRows() ? GRSettingsLook::valueColor() : kFieldBlue;
}

} // namespace

GRiPadAccountViewController::GRiPadAccountViewController(QObject *parent) : GRiPadViewController(parent)
{
    setTitle(localized("Add Account"));
    // No sender is given, so changes in any text field arrive here; textFieldDidChange has to cope
    // with calls before the view exists.
    m_textChanges = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ui::TextField::TextDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { textFieldDidChange(); });
}

GRiPadAccountViewController::~GRiPadAccountViewController()
{
    // The table was given this controller as delegate and data source; both are cleared so a table
    // that lives on points at nothing.
    if (m_setTableView) {
        m_setTableView->setDelegate(nullptr);
        m_setTableView->setDataSource(nullptr);
    }
    foundation::NotificationCenter::defaultCenter().removeObserver(m_textChanges);
    // A verification still running ends here without a word.
    dropRequest();
}

SettingsDelegate *GRiPadAccountViewController::delegate() const
{
    // The raw pointer stays stored, but once the delegate's alive token expires callers get null
    // instead of a destroyed screen.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRiPadAccountViewController::setDelegate(SettingsDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate leaves an empty token, which reads as expired.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

ui::Button *GRiPadAccountViewController::saveButton() const
{
    return GRSettingsBarButton::button(m_saveItem);
}

// The view

ui::TextField *GRiPadAccountViewController::makeField(const QString &placeholderKey, const QString &name)
{
    // This frame is only a start; makeCell in loadView resizes the field to its cell's content
    // width.
    auto *field = new ui::TextField(QRectF(0, 2, 320, 40));
    field->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    field->setFont(ui::Font::systemFont(16));
    field->setBackgroundColor(Qt::transparent);
    field->setAutocorrects(false);
    field->setAutocapitalizationType(ui::TextAutocapitalization::None);
    field->setPlaceholder(foundation::localizedString(placeholderKey));
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(14);
    field->setReturnKeyType(ui::ReturnKeyType::Next);
    field->setKeyboardType(ui::KeyboardType::EmailAddress);
    field->setClearButtonMode(GRUtility::isIPadDevice() ? ui::TextFieldViewMode::WhileEditing
                                                        : ui::TextFieldViewMode::Never);
    field->setTextColor(fieldBlue());
    auto *label = new ui::Label(QRectF(0, 0, 100, 44));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(GRSettingsLook::titleColor());
    label->setHighlightedTextColor(GRSettingsLook::titleColor());
    label->setFont(ui::Font::boldSystemFont(17));
    label->setTextAlignment(Qt::AlignCenter);
    label->setText(name);
    field->setLeftView(label);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    return field;
}

void GRiPadAccountViewController::loadView()
{
    // Fields and cells exist before viewDidLoad builds the table, so setConfiguration can fill the
    // fields as soon as view() has loaded.
    GRiPadViewController::loadView();
    m_usernameTextField = makeField(QStringLiteral("placeholder_email"), localized("Email"));
    m_passwordTextField = makeField(QStringLiteral("placeholder_password"), localized("Password"));
    m_passwordTextField->setSecureTextEntry(true);
    // Each field goes into its own cell, owned here by unique_ptr until the table first asks for
    // that row.
    const auto makeCell = [](const QString &identifier, ui::TextField *field) {
        auto cell = std::make_unique<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(GRSettingsLook::rowBackground());
        field->setFrame(QRectF(0, 2, cell->contentView()->bounds().width(), 40));
        cell->contentView()->addSubview(field);
        return cell;
    };
    m_emailCell = makeCell(EmailCellIdentifier, m_usernameTextField);
    m_passwordCell = makeCell(PasswordCellIdentifier, m_passwordTextField);
    // Created here, but added to the view only in viewWillAppear, where the width is known.
    m_indivatorView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
}

void GRiPadAccountViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    m_setTableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_setTableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_setTableView->setDelegate(this);
    m_setTableView->setDataSource(this);
    m_setTableView->setBackgroundView(GRSettingsLook::backdrop());
    m_setTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    view()->addSubview(m_setTableView);
}

ui::TableViewCell *GRiPadAccountViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                     const ui::IndexPath &indexPath)
{
    const bool emailRow = indexPath.row == 0;
    // Row 0 is the e-mail row, any other row the password row; a reusable cell with the matching
    // identifier comes first.
    if (ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(emailRow ? EmailCellIdentifier
                                                                                         : PasswordCellIdentifier))
        return cell;
    std::unique_ptr<ui::TableViewCell> &made = emailRow ? m_emailCell : m_passwordCell;
    // The prebuilt cell is handed out once through release, after which this controller no longer
    // owns it; a later request with nothing to dequeue gets a plain empty cell without a field.
    return made ? made.release() : new ui::TableViewCell(ui::TableViewCellStyle::Default);
}

ui::View *GRiPadAccountViewController::viewForFooterInSection(ui::TableView *, int)
{
    if (!m_footerSpace) {
        m_footerSpace = new ui::View;
        m_footerSpace->setBackgroundColor(Qt::transparent);
    }
    return m_footerSpace;
}

void GRiPadAccountViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    const qreal width = view()->bounds().width();
    // Only manage mode has a delete button. The first row's top edge serves as the side inset: a
    // row starting at 10 in a 768-wide view gives x 10 and width 748, with the background image's
    // height.
    if (m_deleteButton) {
        const qreal inset = m_setTableView->rectForRowAtIndexPath({0, 0}).top();
        const qreal height = m_deleteButton->backgroundImageForState(ui::ControlStateFlag::Normal).size().height();
        m_deleteButton->setFrame(QRectF(inset, 0, width - 2 * inset, height));
    }
    // Checking the superview keeps later appearances from adding it again; its middle lands at
    // half the width and at kSpinnerTop.
    if (!m_indivatorView->superview()) {
        const QSizeF size = m_indivatorView->bounds().size();
        m_indivatorView->setFrame(QRectF(QPointF(width / 2 - size.width() / 2, kSpinnerTop - size.height() / 2), size));
        view()->addSubview(m_indivatorView);
    }
}

void GRiPadAccountViewController::viewDidAppear(bool animated)
{
    GRiPadViewController::viewDidAppear(animated);
    // Only the add form takes the keyboard right away; a managed account's fields are disabled.
    if (m_isAddAccount && m_usernameTextField)
        m_usernameTextField->becomeFirstResponder();
}

// The mode

void GRiPadAccountViewController::setConfiguration(const QVariantMap &configuration)
{
    m_configuration = configuration;
    // Calling view() forces loadView, so both text fields exist before they are filled.
    view();
    m_usernameTextField->setText(configuration.value(AccountEmailKey).toString());
    m_passwordTextField->setText(configuration.value(AccountPasswordKey).toString());
    // An empty configuration only clears the fields and leaves the mode, buttons and title as they
    // were.
    if (configuration.isEmpty())
        return;
    // The mode rests solely on a "Title" key, which GRAccountItems gives only to the "Add Account"
    // row.
    m_isAddAccount = configuration.contains(QStringLiteral("Title"));
    if (m_isAddAccount) {
        m_saveItem = GRSettingsBarButton::item(localized("Save"), this, [this] { clickedLoginButton(); });
        // Save starts disabled; textFieldDidChange enables it once both fields hold text.
        saveButton()->setEnabled(false);
        navigationItem()->setRightBarButtonItem(m_saveItem);
        m_setTableView->setTableFooterView(nullptr);
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
        const GRThemeManager &theme = GRThemeManager::sharedInstance();
        // A transparent 50-high footer holds the delete button, whose frame viewWillAppear sets.
        auto *footer = new ui::View(QRectF(0, 0, m_setTableView->bounds().width(), 50));
        footer->setBackgroundColor(Qt::transparent);
        m_deleteButton = new ui::Button;
        m_deleteButton->setBackgroundImage(theme.accountDeleteButtonBGImage().stretchable(10, 0));
        m_deleteButton->setTitle(QStringLiteral("Delete Account"));
        m_deleteButton->setFont(ui::Font::boldSystemFont(18));
        m_deleteButton->setTitleShadowOffset(theme.accountDeleteButtonShadowSize());
        m_deleteButton->setTitleColor(theme.accountDeleteButtonTextColor());
        m_deleteButton->setTitleShadowColor(theme.accountDeleteButtonShadowColor());
        m_deleteButton->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
        m_deleteButton->addTarget(ui::ControlEvent::TouchDown, this, [this](ui::Control *) { clickedDeleteButton(); });
        footer->addSubview(m_deleteButton);
        m_setTableView->setTableFooterView(footer);
    }
    changeUIWithConfigrue();
}

void GRiPadAccountViewController::changeUIWithConfigrue()
{
    // Adding leaves both fields enabled and blue; managing greys and disables them, so a stored
    // account's values cannot be edited here.
    for (ui::TextField *field : {m_usernameTextField.data(), m_passwordTextField.data()}) {
        field->setTextColor(m_isAddAccount ? fieldBlue() : kFieldGrey);
        field->setEnabled(m_isAddAccount);
    }
    setTitle(m_isAddAccount ? localized("Add Account") : localized("Manager Account"));
}

void GRiPadAccountViewController::textFieldDidChange()
{
    ui::Button *save = saveButton();
    // Does nothing without a Save button (manage mode, or before configuration), while verifying,
    // which keeps Save disabled, or before the fields exist.
    if (!save || m_verifying || !m_usernameTextField)
        return;
    save->setEnabled(!m_usernameTextField->text().isEmpty() && !m_passwordTextField->text().isEmpty());
}

void GRiPadAccountViewController::setVerifying(bool verifying)
{
    m_verifying = verifying;
    // Ending verification enables Save again without checking the fields.
    if (ui::Button *save = saveButton())
        save->setEnabled(!verifying);
    // The way back is the drawn back button.
    if (ui::BarButtonItem *back = navigationItem()->leftBarButtonItem(); back && back->customView())
        back->customView()->setViewHidden(verifying);
    if (verifying)
        m_indivatorView->startAnimating();
    else
        m_indivatorView->stopAnimating();
}

// Adding an account

void GRiPadAccountViewController::clickedLoginButton()
{
    m_usernameTextField->resignFirstResponder();
    m_passwordTextField->resignFirstResponder();
    // The typed name passes through emailAddressAddendsGoogle first, so the duplicate check, the
    // request and the stored entry all use the same address.
    const QString email = GRUtility::emailAddressAddendsGoogle(m_usernameTextField->text());
    // Addresses differ in case only where nobody types them differently: one account, one entry.
    for (const QVariant &entry : GRConfiguration::sharedInstance()->accounts()) {
        if (entry.toMap().value(AccountEmailKey).toString().compare(email, Qt::CaseInsensitive) == 0) {
            showAlert(DuplicateAlertTag, QStringLiteral("The google account \"%1\" is already configured").arg(email),
                      QStringLiteral("Press Edit to Change the account information, or press Cancel to stop "
                                     "configuring a new google account"),
                      {localized("Cancel"), localized("Edit")});
            // Nothing is verified; the alert's Cancel pops the form, Edit leaves it open for
            // changes.
            return;
        }
    }
    setVerifying(true);
    m_verifiedEmail = email;
    m_verifiedPassword = m_passwordTextField->text();
    const QVariantMap parameters = GRClientLogin::parameters(m_verifiedEmail, m_verifiedPassword);
    // An earlier request is detached and cancelled, so only one reply can reach this controller.
    dropRequest();
    // The user info carries the parameters and the signing-in status next to the request; this
    // controller is its delegate through the private base.
    m_httpRequest = std::make_unique<OWHttpRequest>(
        static_cast<OWHttpRequestDelegate *>(this),
        QVariantMap{{QStringLiteral("params"), parameters}, {QStringLiteral("status"), int(GRAccount::SigningIn)}});
    GRClientLogin::start(*m_httpRequest, parameters);
}

void GRiPadAccountViewController::dropRequest()
{
    if (!m_httpRequest)
        return;
    m_httpRequest->setDelegate(nullptr);
    m_httpRequest->cancel();
    m_httpRequest.reset();
}

void GRiPadAccountViewController::requestSucceeded(OWHttpRequest *request)
{
    // A status other than 200 goes to requestFailed with the reply body as error text, so both
    // failure kinds show the same alert.
    const QString reply = QString::fromUtf8(request->receiveData());
    if (request->statusCode() != 200) {
        requestFailed(request, foundation::Error(QStringLiteral("http"), request->statusCode(), reply));
        return;
    }
    const QVariantMap loginInfo = GRClientLogin::parseLoginString(reply);
    // Without a sign-in token the service did not accept the account.
    if (loginInfo.value(QStringLiteral("Auth")).toString().isEmpty()) {
        requestFailed(request, foundation::Error(QStringLiteral("http"), request->statusCode(), reply));
        return;
    }
    // The configuration gets only the two account keys; the row for the settings screen adds the
    // custom-cell keys and the parsed reply under "loginInfo".
    const QVariantMap entry{{AccountEmailKey, m_verifiedEmail}, {AccountPasswordKey, m_verifiedPassword}};
    GRConfiguration::sharedInstance()->addAccount(entry);
    QVariantMap row{{QStringLiteral("Type"), QStringLiteral("Custom")},
                    {QStringLiteral("CustomCell"), QStringLiteral("GRAccountTitleCell")},
                    {QStringLiteral("loginInfo"), loginInfo}};
    row.insert(entry);
    dropRequest();
    setVerifying(false);
    // Without a live settings screen the account stays stored, but the form neither reports it nor
    // closes.
    if (SettingsDelegate *hooks = delegate()) {
        hooks->insertItemAtIndexPath(row, m_indexPath);
        dismissModalViewControllerAnimated(true);
    }
}

void GRiPadAccountViewController::requestFailed(OWHttpRequest *, const foundation::Error &error)
{
    // Shown under the signing-in status; the form stays open with its fields, ready for another
    // try.
    GRErrorManager::sharedInstance().showAlertWithError(error, GRAccount::SigningIn);
    dropRequest();
    setVerifying(false);
}

// Deleting an account

void GRiPadAccountViewController::clickedDeleteButton()
{
    // Delete is button 0 and Cancel button 1; the handler reads the choice back by title, not by
    // index.
    showAlert(DeleteAlertTag, QStringLiteral("Delete Account"),
              QStringLiteral("Deleting this account will remove its items from this computer"),
              {localized("Delete"), localized("Cancel")});
}

void GRiPadAccountViewController::deleteAccount()
{
    GRConfiguration::sharedInstance()->removeAccount(
        {{AccountEmailKey, m_configuration.value(AccountEmailKey)}, {AccountPasswordKey, m_configuration.value(AccountPasswordKey)}});
    // The form pops itself only while a settings screen is alive to drop the row; otherwise the
    // account is gone but the form stays.
    if (SettingsDelegate *hooks = delegate()) {
        hooks->removeItemAtIndexPath(m_indexPath);
        if (ui::NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    }
}

void GRiPadAccountViewController::showAlert(int tag, const QString &title, const QString &message,
                                            const QStringList &buttons)
{
    // No separate cancel title is given; the tag tells the dismissal handler which question this
    // was.
    auto *alert = new ui::AlertView(title, message, this, QString(), buttons);
    alert->setTag(tag);
    alert->setParent(this);
    alert->show();
}

void GRiPadAccountViewController::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex)
{
    // Title and tag are read before deleteLater; matching titles keeps the decision independent of
    // button order.
    const QString button = alert->buttonTitleAtIndex(buttonIndex);
    const int tag = alert->tag();
    alert->deleteLater();
    if (tag == DeleteAlertTag && button == localized("Delete")) {
        deleteAccount();
    } else if (tag == DuplicateAlertTag && button == localized("Cancel")) {
        if (ui::NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    }
}
