#pragma once

#include "appearance/forms/GRIpadKeybroadManger.h"
#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

class OWHttpRequest;

// Who hears what the sign-in form did: the application delegate.
class GRiPadLoginViewControllerDelegate {
public:
    virtual ~GRiPadLoginViewControllerDelegate() = default;
    // `email` carries the mail domain added to a bare name; `loginInfo` is the parsed reply.
    virtual void accountDidSucceedLoginEmail(const QString &email, const QString &password,
                                             const QVariantMap &loginInfo) = 0;
    // `email` as typed.
    virtual void accountDidFailedLoginEmail(const QString &email, const QString &password,
                                            const foundation::Error &error) = 0;
    // The user picked another configured account.
    virtual void changeAccount(const QVariantMap &entry, const QVariantMap &loginInfo) = 0;
};

// The sign-in form sheet: two pages side by side, the configured accounts (pick one, or add one)
// and the sign-in fields (e-mail, password, Sign in). It sends the sign-in itself and tells its
// delegate how it went; the delegate stores the account and switches to it. In change-password
// mode it opens on the sign-in page, filled in, with no way back.
class GRiPadLoginViewController : public ui::ViewController,
                                  private ui::TextFieldDelegate,
                                  private ui::TableViewDataSource,
                                  private ui::TableViewDelegate,
                                  private ui::AlertViewDelegate,
                                  private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static constexpr int DuplicateAlertTag = 1;
    static constexpr int SwitchAlertTag = 2;
    static inline const QString CellIdentifier = QStringLiteral("Cell");
    static inline const QString NewAccountPath = QStringLiteral("/accounts/NewAccount");

    explicit GRiPadLoginViewController(QObject *parent = nullptr);
    ~GRiPadLoginViewController() override;

    GRiPadLoginViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRiPadLoginViewControllerDelegate *delegate) { m_delegate = delegate; }
    bool disableAccountsSelection() const { return m_disableAccountsSelection; }
    void setDisableAccountsSelection(bool disable) { m_disableAccountsSelection = disable; }
    bool duplicateChecking() const { return m_duplicateChecking; }
    void setDuplicateChecking(bool checking) { m_duplicateChecking = checking; }
    bool modifyPassWord() const { return m_modifyPassWord; }
    void setModifyPassWord(bool modify) { m_modifyPassWord = modify; }

    QString emailText() const;
    QString passwordText() const;
    // Prefill values, shown when the sign-in page first appears.
    void setEmailText(const QString &text);
    void setPasswordText(const QString &text);

    bool showLoginView() const;
    void setShowLoginView(bool show, bool animated = false);
    // Sends the sign-in, unless the account is configured already.
    void login();
    bool existCurrentAccount() const;

    void clickedAddButton();
    void clickedSwitchButton();
    void clickedCancelButton();
    void createAccount();

    ui::TextField *emailTF() const { return m_emailTF; }
    ui::TextField *passwordTF() const { return m_passwordTF; }
    ui::Button *signinButton() const { return m_signinButton; }
    ui::Button *addButton() const { return m_addButton; }
    ui::Button *switchButton() const { return m_switchButton; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    ui::Button *creatButton() const { return m_creatButton; }
    ui::ActivityIndicatorView *spinerView() const { return m_spinerView; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    bool isSigningIn() const { return m_httpRequest != nullptr; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;

protected:
    void loadView() override;

private:
    // Text fields.
    bool textFieldShouldBeginEditing(ui::TextField *field) override;
    bool textFieldShouldReturn(ui::TextField *field) override;
    void textFieldDidChange();
    // The account page.
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int buttonIndex) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex) override;
    // The sign-in exchange.
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    ui::TextField *makeField(const QString &placeholder, const QString &name);
    ui::Button *makeFormButton(const QString &title);
    void placeViews();
    void updateSigninButton();
    // The spinner in place of Sign in, and the fields locked, while the request runs.
    void showSigningIn(bool signingIn);
    void dropRequest();
    void dismiss();

    GRiPadLoginViewControllerDelegate *m_delegate = nullptr;
    GRIpadKeybroadManger m_kbManger;
    QVariantList m_accounts;
    ui::IndexPath m_willSelectedIndexPath;
    bool m_disableAccountsSelection = false;
    bool m_duplicateChecking = true;
    bool m_modifyPassWord = false;
    QString m_email;
    QString m_password;
    std::unique_ptr<OWHttpRequest> m_httpRequest;
    // The e-mail as typed and the password of the request in flight.
    QString m_sentEmail;
    QString m_sentPassword;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;

    QPointer<ui::TextField> m_emailTF;
    QPointer<ui::TextField> m_passwordTF;
    QPointer<ui::Button> m_signinButton;
    QPointer<ui::Button> m_creatButton;
    QPointer<ui::Label> m_detailLable;
    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::Button> m_addButton;
    QPointer<ui::Button> m_switchButton;
    QPointer<ui::Button> m_cancelButton;
    QPointer<ui::ActivityIndicatorView> m_spinerView;
};
