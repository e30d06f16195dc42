#pragma once

#include "appearance/forms/GREditableTableViewCell.h"
#include "appearance/forms/OWEditableTableViewCellDelegate.h"
#include "mainscreen/GRiPadViewController.h"
#include "mainscreen/info/GRTagNameValidation.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>

class GRTag;
class GRiPadFeedInfoDivideLineView;

namespace ui {
class Button;
}

// The one-field forms the info screen pushes (rename, new folder): a grouped table of one editable
// row under a themed bar. In the info popover the bar has Cancel and the form's action and a
// divider runs along the top; inside the feed search the action sits at the right in the search's
// look, beside the back bar. Return in the field runs the action, as its button does.
class GRNameFormViewController : public GRiPadViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 private OWEditableTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("feedTitleCellIdentifier");

    GRTag *feed() const { return m_feed; }
    void setFeed(GRTag *feed) { m_feed = feed; }
    bool isSearechSubView() const { return m_isSearechSubView; }
    void setIsSearechSubView(bool inSearch) { m_isSearechSubView = inSearch; }
    ui::TableView *tableView() const { return m_tableView; }
    // Made on first request.
    GREditableTableViewCell *titleCell();
    ui::Button *cancelButton() const { return m_cancelButton; }
    ui::Button *actionButton() const { return m_actionButton; }

    // The form's action on what was typed.
    virtual void saveInfo() = 0;
    // Back to the info screen.
    void cancel();

    bool hasStatusView() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return titleCell(); }

protected:
    GRNameFormViewController(const QString &formTitle, const QString &actionTitle, QObject *parent);

    // What a new row holds besides the common setup.
    virtual void prepareTitleCell(GREditableTableViewCell *) {}
    void loadView() override;
    // Shows a refusal; the form stays for another try.
    void showAlert(const QString &title, const QString &message);
    // The refusal of a name with a forbidden character or the title of another node.
    void showRefusal(GRTagNameValidation::Result verdict, const QString &name);

private:
    bool cellShouldReturn(GREditableTableViewCell *) override;
    void initNavigationBar();
    void initSearchNavigationBar();

    QString m_formTitle;
    QString m_actionTitle;
    GRTag *m_feed = nullptr;
    bool m_isSearechSubView = false;
    QPointer<ui::TableView> m_tableView;
    QPointer<GREditableTableViewCell> m_titleCell;
    QPointer<GRiPadFeedInfoDivideLineView> m_lineImageView;
    QPointer<ui::Button> m_cancelButton;
    QPointer<ui::Button> m_actionButton;
};
