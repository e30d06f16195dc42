/*
 * Renames a feed or a folder from a one-field form. The field is refilled from the node's title
 * each time its cell is shown. On save, the trimmed text is checked against the account and then
 * handed to the matching retitle call. Every path of the save closes the form, except a refused
 * name, which leaves the form open and shows the refusal.
 */
#include "mainscreen/info/GRiPadFeedTitleViewController.h"

#include "mainscreen/info/GRTagNameValidation.h"
#include "platform/foundation/StringsTable.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

GRiPadFeedTitleViewController::GRiPadFeedTitleViewController(QObject *parent)
    : GRNameFormViewController(foundation::localizedString(QStringLiteral("Edit Title")),
                               foundation::localizedString(QStringLiteral("Save")), parent)
{
}

void GRiPadFeedTitleViewController::viewDidLoad()
{
    GRNameFormViewController::viewDidLoad();
    setTitle(foundation::localizedString(QStringLiteral("Edit Title")));
}

// Each display of the cell overwrites the field with the node's current title, so typed text does
// not survive a redisplay; with no node the field keeps its text.
void GRiPadFeedTitleViewController::willDisplayCell(ui::TableView *, ui::TableViewCell *, const ui::IndexPath &)
{
    if (feed())
        titleCell()->textField()->setText(feed()->title());
}

void GRiPadFeedTitleViewController::saveInfo()
{
    ui::TextField *field = titleCell()->textField();
    // Ends editing before the text is read, since any path below may close the form.
    field->resignFirstResponder();
    GRTag *node = feed();
    GRAccount *account = GRAccount::currentAccount();
    const QString name = GRTagNameValidation::trimmedName(field->text());
    // A name that differs from the title only by blanks is the title: nothing to rename.
    if (!node || !account || name == node->title()) {
        cancel();
        return;
    }
    const GRTagNameValidation::Result verdict = GRTagNameValidation::check(account, name, node);
    // An empty name is not refused with a message here: the form simply closes, as for an
    // unchanged one.
    if (verdict == GRTagNameValidation::Empty) {
        cancel();
        return;
    }
    if (verdict != GRTagNameValidation::Valid) {
        showRefusal(verdict, name);
        return;
    }
    // Only subscriptions and labels get a retitle call; a node of any other type is left as it
    // was, yet the form still closes.
    if (node->type() == GRTag::SubscriptionType)
        account->retitleFeed(node, name);
    else if (node->type() == GRTag::LabelType)
        account->retitleFolder(node, name);
    cancel();
}
