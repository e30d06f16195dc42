/*
 * Applies the user's flag edits to an item locally, then queues matching Reader operations on the
 * account. Read-state changes go through setItemRead, which moves the unread counts of the item's
 * parent tags and of the tags itemTags picks. Every edit then builds one operation through queue,
 * which applies a GROperation builder member pointer to the item id. Keep-unread edits pick a
 * builder that sends a read-state call before the kept-unread one when the item is fresh.
 */
#include "reader/edits/GRItemEdits.h"

#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRTag.h"

#include <QStringList>

namespace {

// Looks up the tags for the item's category ids and drops those flagged insusceptible.
QSet<GRTag *> susceptibleCategories(const GRItem *item)
{
    const QSet<QString> ids = item->categories();
    QSet<GRTag *> tags;
    for (GRTag *tag : GRItem::categoriesByIds(QStringList(ids.cbegin(), ids.cend()))) {
        if (!tag->isInsusceptible())
            tags.insert(tag);
    }
    return tags;
}

} // namespace

void GRItemEdits::queue(GRItem *item, void (GROperation::*builder)(const QString &), GRTag *tag)
{
    auto operation = GROperation::create();
    // The tag's count of queued marks comes down when the call ends.
    if (tag)
        operation->setTagId(tag->id());
    (operation.get()->*builder)(item->id());
    m_account.addOperatoin(operation);
}

// Without a known source feed, only the item's susceptible categories count. Otherwise all-items,
// the feed and the feed's parents count, unless the feed is the notes state tag. Categories are
// added too, except when the current tag is that same feed and is susceptible.
QSet<GRTag *> GRItemEdits::itemTags(GRItem *item, GRTag *currentTag)
{
    GRTag *feed = m_account.getTagById(item->source_streamid());
    if (!feed)
        return susceptibleCategories(item);

    QSet<GRTag *> tags;
    if (feed != m_account.stateNotes()) {
        if (GRTag *allItems = m_account.stateAllItems())
            tags.insert(allItems);
        tags.insert(feed);
        tags.unite(feed->parents());
    }
    if (currentTag && !currentTag->isInsusceptible() && currentTag == feed)
        return tags;
    return tags.unite(susceptibleCategories(item));
}

void GRItemEdits::setItemRead(GRItem *item, bool read, GRTag *tag)
{
    // An unchanged flag returns early, so no count moves twice for one change.
    if (item->read() == read)
        return;
    item->setRead(read);
    // Marking read gives -1, so a parent at 5 unread items goes to 4; marking unread gives +1.
    const qint64 offset = read ? -1 : 1;
    const QSet<GRTag *> following = itemTags(item, tag);
    for (GRTag *parent : item->parentTags())
        parent->setUnreadItemsCount(parent->unreadItemsCount() + offset);
    for (GRTag *counted : following)
        counted->setUnreadCountWithOffset(offset);
}

void GRItemEdits::markItemAsRead(GRItem *item, GRTag *tag)
{
    setItemRead(item, true, tag);
    queue(item, &GROperation::setForMarkAsRead, tag);
}

void GRItemEdits::markItemAsKeepUnread(GRItem *item, GRTag *tag)
{
    // A fresh item is made unread here, and its operation sends mark-unread before adding
    // kept-unread. Any other item keeps its read flag and only gets kept-unread added.
    const bool fresh = item->fresh();
    if (fresh)
        setItemRead(item, false, tag);
    item->setKeptUnread(true);
    queue(item, fresh ? &GROperation::setForKeepUnread : &GROperation::setForAddToKeepUnread);
}

void GRItemEdits::markItemAsUnkeepUnread(GRItem *item, GRTag *tag)
{
    const bool fresh = item->fresh();
    // Read is set whatever fresh is; for a fresh item the operation sends mark-read before
    // removing kept-unread.
    setItemRead(item, true, tag);
    item->setKeptUnread(false);
    queue(item, fresh ? &GROperation::setForCancelKeepUnread : &GROperation::setForRemoveFromKeepUnread);
}

void GRItemEdits::markItemAsStarred(GRItem *item)
{
    item->setStarred(true);
    queue(item, &GROperation::setForMarkAsStarred);
}

void GRItemEdits::markItemAsUnstarred(GRItem *item)
{
    item->setStarred(false);
    queue(item, &GROperation::setForMarkAsUnstarred);
}

void GRItemEdits::markItemAsLike(GRItem *item)
{
    item->setLiked(true);
    queue(item, &GROperation::setForMarkAsLike);
}

void GRItemEdits::markItemAsUnlike(GRItem *item)
{
    item->setLiked(false);
    queue(item, &GROperation::setForMarkAsUnlike);
}

void GRItemEdits::markItemAsShared(GRItem *item)
{
    item->setShared(true);
    queue(item, &GROperation::setForMarkAsShared);
}

void GRItemEdits::markItemAsUnShared(GRItem *item)
{
    item->setShared(false);
    queue(item, &GROperation::setForMarkAsUnshared);
}

void GRItemEdits::shareItem(GRItem *item, const QString &notes)
{
    // Shares with the notes as the annotation, share on and linkify off; no item flag changes
    // locally.
    auto operation = GROperation::create();
    operation->setForShareWithNotesTitle(item->title(), item->link(), item->source_title(), item->source_link(),
                                         item->summary(), notes, true, false);
    m_account.addOperatoin(operation);
}
