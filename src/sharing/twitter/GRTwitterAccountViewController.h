#pragma once

#include "appearance/forms/GREditableTableViewCell.h"
#include "appearance/overlays/OWBoardLoading.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/tables/TableViewDataSource.h"
#include "platform/ui/tables/TableViewDelegate.h"
#include "platform/ui/views/Label.h"
#include "sharing/phone/GRRotatableViewController.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"

#include <QPointer>
#include <memory>

class GRTwitterSendViewController;

// The phone composer's account form: the user name and password in a grouped table and a "Done"
// item that signs in. The composer shows it in place of the text and flips back once signed in.
class GRTwitterAccountViewController : public GRRotatableViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public OWEditableTableViewCellDelegate,
                                       public GRTwitterAccountDelegate {
    Q_OBJECT
public:
    static inline const QString EmailCellIdentifier = QStringLiteral("TwitterEmailCellIdentifier");
    static inline const QString PasswordCellIdentifier = QStringLiteral("TwitterPasswordCellIdentifier");
    static constexpr qreal kLabelMargin = 32;
    static constexpr qreal kFooterMargin = 20;

    explicit GRTwitterAccountViewController(GRTwitterSendViewController *sendViewController);
    ~GRTwitterAccountViewController() override;

    ui::TableView *accountTableView() const { return m_accountTableView; }
    ui::BarButtonItem *loginButtonItem() { return m_loginButtonItem; }
    GREditableTableViewCell *emailCell() const { return m_emailCell; }
    GREditableTableViewCell *passwordCell() const { return m_passwordCell; }

    void initializeTextFields();
    void login();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override;
    QString titleForFooterInSection(ui::TableView *, int section) override;
    // The footer's lines, centred under the rows as grouped tables show them.
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    qreal heightForFooterInSection(ui::TableView *table, int section) override;

    void cellDidChangeCharacters(GREditableTableViewCell *cell) override;
    bool cellShouldBeginEditing(GREditableTableViewCell *cell) override;
    bool cellShouldReturn(GREditableTableViewCell *cell) override;

    void twitterAccountDidLogin(GRTwitterAccount *account) override;
    void twitterAccountDidFailLoginWithError(GRTwitterAccount *account, const foundation::Error &error) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    GREditableTableViewCell *makeCell(const QString &identifier, const QString &name);
    void updateLoginButton();
    void hideLoading(bool successed);

    QPointer<ui::TableView> m_accountTableView;
    QPointer<ui::Label> m_footer;
    // Kept by the form: the composer swaps it with its own items in the navigation bar.
    QPointer<ui::BarButtonItem> m_loginButtonItem;
    // Made with the form; the table owns them once it has shown them.
    QPointer<GREditableTableViewCell> m_emailCell;
    QPointer<GREditableTableViewCell> m_passwordCell;
    GRTwitterSendViewController *m_sendViewController;
    std::shared_ptr<OWBoardLoading> m_loadingView;
    // The password typed for the check under way: the one stored when the check succeeds.
    QString m_verifyingPassword;
};
