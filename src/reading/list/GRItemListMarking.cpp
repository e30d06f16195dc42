/*
 * Turns the item list's mark-as-read gestures into account edits: one row's unread icon, the
 * listed items, or the whole tag after an optional confirmation sheet. The shown tag is asked
 * afresh through the stored callback on each call. The second callback runs once the tag has no
 * unread item left, so the list can drop its mark-these row. Items unkept while the kept-unread
 * tag is shown go into the held set, which dropHeldItems later hands to the tag for deletion. The
 * sheet is owned through setActionSheet, and the destructor passes it null, so a sheet still up is
 * dismissed and scheduled for deletion.
 */
#include "reading/list/GRItemListMarking.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/views/View.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <utility>

GRItemListMarking::GRItemListMarking(std::function<GRTag *()> tag, std::function<void()> markTheseRowGone)
    : m_tag(std::move(tag)), m_markTheseRowGone(std::move(markTheseRowGone))
{
}

GRItemListMarking::~GRItemListMarking()
{
    // Dismisses a visible sheet and schedules its deletion before this delegate goes away.
    setActionSheet(nullptr);
}

void GRItemListMarking::touchesUnreadIcon(GRItem *item)
{
    // The account and tag are looked up before the null checks; a null item, tag or account makes
    // the touch do nothing.
    GRAccount *account = GRAccount::currentAccount();
    GRTag *tag = m_tag();
    if (!item || !tag || !account)
        return;
    // Kept-unread wins over the read flag: such an item leaves the kept-unread state rather than
    // being marked read. An item that is already read and not kept unread returns before the sync
    // record and the callback.
    if (item->keptUnread()) {
        GRTag *keptUnread = account->stateKeptUnread();
        account->markItemAsUnkeepUnread(item, keptUnread);
        // Only the kept-unread list keeps the item it no longer holds.
        if (tag == keptUnread)
            addHoldItemObject(item);
    } else if (!item->read()) {
        account->markItemAsRead(item, tag);
    } else {
        return;
    }
    // The same guard as in markTheseItemsAsRead for a fetch of the newest items under way.
    if (tag->status() == GRTag::RefreshNewest)
        GRItem::addReadItemWhileSyncing(item->objectId());
    // Checked after the edit, so the callback runs when this touch took the tag's last unread
    // item.
    if (!tag->hasUnreadItems())
        m_markTheseRowGone();
}

void GRItemListMarking::markTheseItemsAsRead()
{
    GRAccount *account = GRAccount::currentAccount();
    GRTag *tag = m_tag();
    if (!tag || !account)
        return;
    // Read once before the loops, so every item of one call is treated alike.
    const bool syncing = tag->status() == GRTag::RefreshNewest;
    // Each edit counts on the tag; a fetch under way must not bring the item back unread.
    const auto mark = [&](GRItem *item, void (GRAccount::*edit)(GRItem *, GRTag *)) {
        tag->setOperationCount(tag->operationCount() + 1);
        (account->*edit)(item, tag);
        if (syncing)
            GRItem::addReadItemWhileSyncing(item->objectId());
    };
    for (GRItem *item : tag->unreadItems())
        mark(item, &GRAccount::markItemAsRead);
    // A local copy: the loop below walks a set that the edits inside it cannot change.
    const QSet<GRItem *> keptUnread = tag->keepUnreadItems();
    // In the kept-unread list the unkept items are held, so they stay listed until dropHeldItems.
    if (tag == account->stateKeptUnread())
        m_holdItems.unite(keptUnread);
    for (GRItem *item : keptUnread)
        mark(item, &GRAccount::markItemAsUnkeepUnread);
    // Runs unconditionally, unlike touchesUnreadIcon, since every unread and kept-unread item was
    // just edited.
    m_markTheseRowGone();
}

void GRItemListMarking::clickedMarkAsReadButton(ui::View *sender)
{
    // With the alert turned off the tag is marked at once and no sheet is made.
    if (!GRConfiguration::sharedInstance()->showMarkAllAsReadAlert()) {
        markAllAsRead();
        return;
    }
    // alertViewClickedButtonAtIndex treats button indexes 0 and 1 as the two marking choices;
    // anything else does nothing.
    auto *sheet = new ui::ActionSheet(
        foundation::localizedString(QStringLiteral("Mark_All_Read_Alert"), QStringLiteral("Mark all items as read?")),
        this, foundation::localizedString(QStringLiteral("Cancel")),
        foundation::localizedString(QStringLiteral("Mark All as Read")),
        {foundation::localizedString(QStringLiteral("Mark_All_Read_Do_Not_Ask_Again"),
                                     QStringLiteral("Mark All as Read, Don't Ask Again"))});
    // The tag lets the delegate callbacks tell this sheet from other alerts sent to the same
    // delegate.
    sheet->setTag(kMarkAllSheetTag);
    // Replaces any previous sheet, dismissing it first.
    setActionSheet(sheet);
    // Shown from the sender's superview; a null sender passes a null view.
    sheet->showInView(sender ? sender->superview() : nullptr);
}

void GRItemListMarking::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    if (alert->tag() != kMarkAllSheetTag)
        return;
    // Index 1 turns the alert off for later calls before marking.
    if (index == 1)
        GRConfiguration::sharedInstance()->setShowMarkAllAsReadAlert(false);
    // Not asking again marks all the same way.
    if (index == 0 || index == 1)
        markAllAsRead();
}

void GRItemListMarking::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    // Only the sheet held here is released; clearing the pointer keeps setActionSheet from
    // dismissing or deleting it again.
    if (alert != m_actionSheet)
        return;
    m_actionSheet->deleteLater();
    m_actionSheet = nullptr;
}

void GRItemListMarking::markAllAsRead()
{
    GRAccount *account = GRAccount::currentAccount();
    GRTag *tag = m_tag();
    if (!tag || !account)
        return;
    // The kept-unread tag is marked item by item through markTheseItemsAsRead, which also holds
    // the unkept items. Any other tag goes through the account's whole-tag mark.
    if (tag == account->stateKeptUnread()) {
        markTheseItemsAsRead();
        return;
    }
    account->markAllAsRead(tag);
    m_markTheseRowGone();
}

void GRItemListMarking::setActionSheet(ui::ActionSheet *sheet)
{
    // Setting the same sheet again does nothing, so it is neither dismissed nor deleted.
    if (m_actionSheet == sheet)
        return;
    if (ui::ActionSheet *old = m_actionSheet) {
        // Cleared before dismissing, so the dismiss callback's check against m_actionSheet fails
        // and does not delete the old sheet a second time.
        m_actionSheet = nullptr;
        if (old->isVisible())
            old->dismissWithClickedButtonIndex(old->cancelButtonIndex(), false);
        old->deleteLater();
    }
    m_actionSheet = sheet;
}

void GRItemListMarking::dismissActionSheet()
{
    // Unlike setActionSheet this animates and keeps the pointer; the dismiss callback then
    // releases the sheet.
    if (m_actionSheet && m_actionSheet->isVisible())
        m_actionSheet->dismissWithClickedButtonIndex(m_actionSheet->cancelButtonIndex(), true);
}

void GRItemListMarking::addHoldItemObject(GRItem *item)
{
    // Null items are ignored; the set keeps one entry per item.
    if (item)
        m_holdItems.insert(item);
}

void GRItemListMarking::removeHoldItemObject(GRItem *item)
{
    m_holdItems.remove(item);
}

void GRItemListMarking::dropHeldItems(GRTag *tag)
{
    // Taken first: deleting them announces each deletion back to the list.
    const QSet<GRItem *> held = std::exchange(m_holdItems, {});
    // Nothing is deleted for a null or deleted tag, or when nothing was held, but the held set is
    // emptied in every case.
    if (tag && !held.isEmpty() && !tag->isDeleted())
        tag->deleteItems(held);
}
