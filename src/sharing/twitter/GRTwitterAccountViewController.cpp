/*
 * Collects a Twitter user name and password in a two-row grouped table and signs in through the
 * shared GRTwitterAccount. The two editable cells are built in the constructor and handed to the
 * table on request. loadView builds the Done item and the table, and every keystroke or edit start
 * re-checks both fields so Done is enabled only when neither is empty. login puts the lower-cased
 * name and the password on the shared account, makes this controller its delegate and shows a
 * loading board. The delegate callbacks hide the board, then either save the account and have the
 * owning composer flip back to its text, or reload the account and show an alert.
 */
#include "sharing/twitter/GRTwitterAccountViewController.h"

#include "appearance/forms/GREditableTableViewCell.h"
#include "appearance/overlays/OWLoadingFactory.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterSendViewController.h"

// The cells exist from construction on, so initializeTextFields and the composer's emailCell()
// calls can reach them even before loadView has built the Done item.
GRTwitterAccountViewController::GRTwitterAccountViewController(GRTwitterSendViewController *sendViewController)
    : GRRotatableViewController(sendViewController), m_sendViewController(sendViewController)
{
    m_emailCell = makeCell(EmailCellIdentifier, shareText("Username"));
    m_emailCell->textField()->setKeyboardType(ui::KeyboardType::Default);
    m_passwordCell = makeCell(PasswordCellIdentifier, shareText("Password"));
    // Secure entry masks the typed password.
    m_passwordCell->textField()->setSecureTextEntry(true);
}

// The shared account's delegate is cleared only while it still points here, so a delegate that
// another controller has set since is left in place.
GRTwitterAccountViewController::~GRTwitterAccountViewController()
{
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    if (account.delegate() == this)
        account.setDelegate(nullptr);
    // A cell the table has shown has a parent and is left to it; a cell never shown has none and
    // is deleted here. data() is null for a cell already destroyed, which the loop skips.
    for (GREditableTableViewCell *cell : {m_emailCell.data(), m_passwordCell.data()}) {
        if (!cell)
            continue;
        cell->setDelegate(nullptr);
        if (!cell->parentWidget())
            delete cell;
    }
}

GREditableTableViewCell *GRTwitterAccountViewController::makeCell(const QString &identifier, const QString &name)
{
    auto *cell = new GREditableTableViewCell(ui::TableViewCellStyle::Default, identifier);
    cell->setMarginLabelText(kLabelMargin);
    // With this controller as delegate, each cell's edits reach cellDidChangeCharacters,
    // cellShouldBeginEditing and cellShouldReturn.
    cell->setDelegate(this);
    cell->nameLabel()->setText(name);
    cell->textField()->setReturnKeyType(ui::ReturnKeyType::Default);
    cell->textField()->setTextColor(QColor::fromRgbF(0.196f, 0.31f, 0.522f));
    return cell;
}

void GRTwitterAccountViewController::loadView()
{
    GRRotatableViewController::loadView();
    // Done starts disabled and Bordered; updateLoginButton switches it to the Done style and
    // enables it once both fields hold text.
    m_loginButtonItem = new ui::BarButtonItem(shareText("Done"), [this](ui::BarButtonItem *) { login(); });
    // Parenting ties the item's lifetime to the form while the composer puts it in its own
    // navigation bar.
    m_loginButtonItem->setParent(this);
    m_loginButtonItem->setStyle(ui::BarButtonItemStyle::Bordered);
    m_loginButtonItem->setEnabled(false);
    // The table covers the whole view and grows and shrinks with it through the autoresizing mask.
    m_accountTableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_accountTableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_accountTableView->setDelegate(this);
    m_accountTableView->setDataSource(this);
    view()->addSubview(m_accountTableView);
}

void GRTwitterAccountViewController::viewWillAppear(bool animated)
{
    GRRotatableViewController::viewWillAppear(animated);
    // The fields are refilled on every appearance, so text left from an earlier visit does not
    // survive.
    initializeTextFields();
}

void GRTwitterAccountViewController::viewDidAppear(bool animated)
{
    GRRotatableViewController::viewDidAppear(animated);
    m_emailCell->textField()->becomeFirstResponder();
}

void GRTwitterAccountViewController::initializeTextFields()
{
    m_emailCell->textField()->setText(GRTwitterAccount::sharedTwitterAccount().username());
    // The password is never prefilled, so Done stays disabled until the user types one.
    m_passwordCell->textField()->setText(QString());
    updateLoginButton();
}

// MARK: the table

int GRTwitterAccountViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // Row 0 is the user name and row 1 the password, both in the single section.
    return 2;
}

ui::TableViewCell *GRTwitterAccountViewController::cellForRowAtIndexPath(ui::TableView *table,
                                                                         const ui::IndexPath &path)
{
    const bool email = path.row == 0;
    // A cell queued for reuse under the row's identifier is returned first; otherwise the cell
    // built in the constructor for that row is handed over.
    if (ui::TableViewCell *reused = table->dequeueReusableCellWithIdentifier(email ? EmailCellIdentifier
                                                                                   : PasswordCellIdentifier))
        return reused;
    return email ? m_emailCell : m_passwordCell;
}

QString GRTwitterAccountViewController::titleForFooterInSection(ui::TableView *, int)
{
    return shareText("twitter_account_footer_info",
                     "Please enter the username and password\nof your Twitter account.\n"
                     "You can create one for free at twitter.com.");
}

ui::View *GRTwitterAccountViewController::viewForFooterInSection(ui::TableView *table, int section)
{
    // The label is built once and cached. QPointer turns m_footer null if the table destroys it,
    // and the next call builds a new one.
    if (!m_footer) {
        m_footer = new ui::Label;
        m_footer->setText(titleForFooterInSection(table, section));
        // Zero lines lets the label wrap the footer text over as many lines as it needs.
        m_footer->setNumberOfLines(0);
        m_footer->setFont(ui::Font::systemFont(15));
        m_footer->setTextColor(QColor(76, 86, 108));
        m_footer->setBackgroundColor(Qt::transparent);
        m_footer->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    return m_footer;
}

qreal GRTwitterAccountViewController::heightForFooterInSection(ui::TableView *table, int section)
{
    const QString text = titleForFooterInSection(table, section);
    // The height is measured with the label's 15-point system font, wrapped at the table's width,
    // plus kFooterMargin; text measuring 57 high gives a footer 77 high.
    return ui::TextDrawing::sizeWithFont(text, ui::Font::systemFont(15), table->bounds().width()).height() + kFooterMargin;
}

// MARK: the rows

void GRTwitterAccountViewController::updateLoginButton()
{
    // Before loadView there is no Done item, and the check is skipped.
    if (!m_loginButtonItem)
        return;
    const bool filled = !m_emailCell->textField()->text().isEmpty() && !m_passwordCell->textField()->text().isEmpty();
    // Style and state change only when fullness changes: with "a" and an empty password, filled is
    // false, which matches a disabled item, so nothing is touched.
    if (filled == m_loginButtonItem->isEnabled())
        return;
    m_loginButtonItem->setStyle(filled ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
    m_loginButtonItem->setEnabled(filled);
}

void GRTwitterAccountViewController::cellDidChangeCharacters(GREditableTableViewCell *)
{
    updateLoginButton();
}

bool GRTwitterAccountViewController::cellShouldBeginEditing(GREditableTableViewCell *)
{
    updateLoginButton();
    return true;
}

bool GRTwitterAccountViewController::cellShouldReturn(GREditableTableViewCell *cell)
{
    // Return in the user name moves focus to the password; Return in the password only returns
    // true and starts no sign-in.
    if (cell == m_emailCell)
        m_passwordCell->textField()->becomeFirstResponder();
    return true;
}

// MARK: signing in

void GRTwitterAccountViewController::login()
{
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The user name is stored lower-cased; "Alice" is sent as "alice".
    account.setUsername(m_emailCell->textField()->text().toLower());
    m_verifyingPassword = m_passwordCell->textField()->text();
    account.setPassword(m_verifyingPassword);
    account.setDelegate(this);
    // The result comes back through twitterAccountDidLogin or twitterAccountDidFailLoginWithError,
    // which hide the board shown below.
    account.verifyAccount();
    m_loadingView = OWLoadingFactory::boardLoadingInView(nullptr, shareText("title_loading_account", "Loading Account..."),
                                                         shareText("checking_successed", "Successed"));
    OWLoadingFactory::show(m_loadingView.get());
}

void GRTwitterAccountViewController::hideLoading(bool successed)
{
    if (m_loadingView)
        OWLoadingFactory::hide(std::exchange(m_loadingView, nullptr).get(), successed);
}

void GRTwitterAccountViewController::twitterAccountDidLogin(GRTwitterAccount *account)
{
    // The shared client may have been handed another pair meanwhile; the verified one is kept.
    account->setPassword(m_verifyingPassword);
    // Saved only after the typed password has been put back on the account.
    account->saveAccount();
    hideLoading(true);
    // Flipping back restores the composer's text, bar items and title; updateSendBar then
    // recomputes the counter and Send.
    m_sendViewController->flipToAccountView(false);
    m_sendViewController->updateSendBar();
}

void GRTwitterAccountViewController::twitterAccountDidFailLoginWithError(GRTwitterAccount *account,
                                                                         const foundation::Error &error)
{
    // loadAccount runs before the alert, replacing the name and password that login set on the
    // shared account.
    account->loadAccount();
    hideLoading(false);
    // The client reports a refused sign-in without an error: it reads as a refused pair.
    const int code = error.isNull() ? 401 : error.code();
    // With a null error, both the title and the description are looked up for 401.
    GRShareAlerts::show(GRTwitterAccount::titleForLoginErrorStatusCode(code),
                        GRTwitterAccount::descriptionForErrorStatusCode(code));
}
