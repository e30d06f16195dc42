#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/tables/TableView.h"
#include "settings/SettingsDelegate.h"

#include <QPointer>
#include <memory>
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"

class OWHttpRequest;

// The Google account form of the settings sheet. Opened for "Add Account", it takes an e-mail and
// a password, refuses an account already stored, verifies the pair with a sign-in and, once the
// service accepted it, stores the account, hands its row and the sign-in reply to the settings
// screen (which switches to it) and closes the sheet. Opened for a stored account, it shows the
// account greyed out with "Delete Account" below, which removes it after a confirmation.
class GRiPadAccountViewController : public GRiPadViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    private ui::AlertViewDelegate,
                                    private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static constexpr int DeleteAlertTag = 20;
    static constexpr int DuplicateAlertTag = 35;
    static inline const QString EmailCellIdentifier = QStringLiteral("readItLaterUsernameCell");
    static inline const QString PasswordCellIdentifier = QStringLiteral("readItLaterPasswordCell");

    explicit GRiPadAccountViewController(QObject *parent = nullptr);
    ~GRiPadAccountViewController() override;

    QVariantMap configuration() const { return m_configuration; }
    // An "Add Account" row (with a "Title") opens the form to add; an account row to manage.
    void setConfiguration(const QVariantMap &configuration);
    ui::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const ui::IndexPath &indexPath) { m_indexPath = indexPath; }
    SettingsDelegate *delegate() const;
    void setDelegate(SettingsDelegate *delegate);

    bool isAddAccount() const { return m_isAddAccount; }
    bool verifying() const { return m_verifying; }
    void setVerifying(bool verifying);

    ui::TextField *usernameTextField() const { return m_usernameTextField; }
    ui::TextField *passwordTextField() const { return m_passwordTextField; }
    ui::Button *deleteButton() const { return m_deleteButton; }
    ui::ActivityIndicatorView *indivatorView() const { return m_indivatorView; }
    ui::Button *saveButton() const;
    ui::TableView *setTableView() const { return m_setTableView; }

    void clickedLoginButton();
    void clickedDeleteButton();
    void deleteAccount();

    int numberOfSectionsInTableView(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 2; }
    QString titleForFooterInSection(ui::TableView *, int) override { return QStringLiteral(""); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // The empty footer only spaces the rows from what follows; it shows the backdrop.
    ui::View *viewForFooterInSection(ui::TableView *tableView, int section) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool hasStatusView() const override { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex) override;
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    ui::TextField *makeField(const QString &placeholderKey, const QString &name);
    void textFieldDidChange();
    void changeUIWithConfigrue();
    void dropRequest();
    void showAlert(int tag, const QString &title, const QString &message, const QStringList &buttons);

    std::unique_ptr<ui::TableViewCell> m_emailCell;
    std::unique_ptr<ui::TableViewCell> m_passwordCell;
    QPointer<ui::TextField> m_usernameTextField;
    QPointer<ui::TextField> m_passwordTextField;
    QPointer<ui::ActivityIndicatorView> m_indivatorView;
    bool m_verifying = false;
    std::unique_ptr<OWHttpRequest> m_httpRequest;
    // What is being verified: stored as sent, whatever the fields hold when the reply comes.
    QString m_verifiedEmail;
    QString m_verifiedPassword;
    QPointer<ui::Button> m_deleteButton;
    QVariantMap m_configuration;
    ui::IndexPath m_indexPath;
    SettingsDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    bool m_isAddAccount = false;
    QPointer<ui::TableView> m_setTableView;
    QPointer<ui::View> m_footerSpace;
    QPointer<ui::BarButtonItem> m_saveItem;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
};
