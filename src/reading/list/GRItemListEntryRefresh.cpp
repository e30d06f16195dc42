/*
 * Decides from a tag's stored state and four settings whether opening its list needs a fetch.
 */
#include "reading/list/GRItemListEntryRefresh.h"

#include "reader/model/GRTag.h"

bool GRItemListEntryRefresh::shouldFetch(const GRTag *tag) const
{
    if (!tag || !signedIn || !canAccessNetwork)
        return false;
    if (!tag->updatedDate().isValid())
        return true;
    const bool insusceptible = tag->isInsusceptible();
    if (insusceptible)
        return false;
    const qint64 unread = tag->unreadItemsCount();
    const qint64 shown = showNewItems ? unread : tag->items().size();
    const bool hiddenByShowType = tag->showType() == 1 && !showNewItems;
    // Stored sort type 1 with a newest-first setting, or 0 with oldest-first, counts as changed.
    const bool sortChanged = (tag->sortType() == 1 && !sortByOldest) || (sortByOldest && tag->sortType() == 0);
    if (tag->needRefresh() || unread > tag->unreadCount())
        return true;
    // With something to show, only a changed sort fetches.
    if (shown != 0)
        return sortChanged;
    return tag->canBeLoadMore() || hiddenByShowType || tag->showType() == 0 || sortChanged;
}
