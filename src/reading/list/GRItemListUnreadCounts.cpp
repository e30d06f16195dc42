#include "reading/list/GRItemListUnreadCounts.h"

#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

namespace GRItemListUnreadCounts {

void reconcile(GRTag *tag, GRAccount *account)
{
    if (!tag || !account || tag->isInsusceptible())
        return;
    const qint64 listed = tag->unreadItems().size();
    const qint64 counted = tag->unreadCount();
    if (listed == counted)
        return;
    const qint64 delta = listed - counted;
    // An empty continuation is one too (a folder that just gained a feed has older items to load).
    const bool hasContinuation = !tag->continuation().isNull();
    GRTag *allItems = account->stateAllItems();
    if (tag->type() == GRTag::SubscriptionType || tag->type() == GRTag::FriendType) {
        if (hasContinuation && counted >= listed)
            return;
        for (GRTag *parent : tag->parents())
            parent->setUnreadCountWithOffset(delta);
        tag->setUnreadCountWithOffset(delta);
        if (allItems)
            allItems->setUnreadCountWithOffset(delta);
        return;
    }
    if (hasContinuation)
        return;
    const QSet<GRTag *> children = tag->children();
    if (tag->type() == GRTag::LabelType && children.size() == 1) {
        GRTag *child = *children.begin();
        child->setUnreadCountWithOffset(delta);
        child->setNeedRefresh(true);
        tag->setUnreadCount(listed);
        if (allItems)
            allItems->setUnreadCountWithOffset(delta);
        return;
    }
    // The service's counts would be asked for here, as a request of its own; the account cannot
    // yet ask without ending a sync chain, so the tag keeps the count of its items.
    tag->setUnreadCount(listed);
}

} // namespace GRItemListUnreadCounts
