/*
 * Files a feed in a folder with a newly typed name. The name field carries a fixed "Name" label at
 * its left. On save, the trimmed name is validated with no node passed, the account creates the
 * folder with the feed in it, and the info screen that opened the form, if it still exists, adds
 * the new folder to its list of folders holding the feed.
 */
#include "mainscreen/info/GRiPadNewFolderViewController.h"

#include "mainscreen/info/GRTagNameValidation.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

GRiPadNewFolderViewController::GRiPadNewFolderViewController(QObject *parent)
    : GRNameFormViewController(foundation::localizedString(QStringLiteral("New Folder")),
                               foundation::localizedString(QStringLiteral("Create")), parent)
{
}

void GRiPadNewFolderViewController::prepareTitleCell(GREditableTableViewCell *cell)
{
    // A 45-point-wide label at the field's left; the Always mode keeps it shown whether or not the
    // field is being edited.
    auto *name = new ui::Label(QRectF(3, 0, 45, 44));
    name->setBackgroundColor(Qt::transparent);
    name->setTextColor(Qt::black);
    name->setFont(ui::Font::systemFont(13));
    name->setTextAlignment(Qt::AlignCenter);
    name->setText(foundation::localizedString(QStringLiteral("Name")));
    cell->textField()->setLeftView(name);
    cell->textField()->setLeftViewMode(ui::TextFieldViewMode::Always);
}

void GRiPadNewFolderViewController::saveInfo()
{
    ui::TextField *field = titleCell()->textField();
    field->resignFirstResponder();
    GRAccount *account = GRAccount::currentAccount();
    const QString name = GRTagNameValidation::trimmedName(field->text());
    // No node is passed, so, unlike in a rename, no existing title is exempt from the clash check.
    const GRTagNameValidation::Result verdict = GRTagNameValidation::check(account, name, nullptr);
    // Unlike the rename form, an empty name keeps the form open and shows an alert.
    if (verdict == GRTagNameValidation::Empty) {
        showAlert(foundation::localizedString(QStringLiteral("No name")),
                  foundation::localizedString(QStringLiteral("New_Folder_No_Name"),
                                              QStringLiteral("Please enter a name for the new folder.")));
        return;
    }
    if (verdict != GRTagNameValidation::Valid) {
        showRefusal(verdict, name);
        return;
    }
    // The name is validated before this check, so a bad name is still reported when there is no
    // account or feed; without them the form closes without creating a folder.
    if (!account || !feed()) {
        cancel();
        return;
    }
    GRTag *folder = account->addFeedToNewFolder(feed(), name);
    // The info screen is held through a QPointer; if it is gone, the folder is still created but
    // no screen is updated.
    if (m_feedInfoViewController)
        m_feedInfoViewController->addBelongFolder(folder);
    cancel();
}
