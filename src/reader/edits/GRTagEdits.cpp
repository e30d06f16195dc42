/*
 * Applies the user's edits of feeds and folders to the local tags first, then queues one
 * GROperation per edit on the account. addFeed and removeFeed keep a folder's unread count at or
 * below GRTag::UnreadCountCap, and removeFeed recomputes it from the children when a subtraction
 * cannot be trusted. Where a tag is deleted, its operation is built from the id before the
 * deletion and queued after it. Label ids for new and renamed folders come from the account's user
 * id.
 */
#include "reader/edits/GRTagEdits.h"

#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRTag.h"

#include <algorithm>

namespace {

// Above this many tags with unread items, marking everything read only forgets their newest
// timestamps instead of marking each tag's items.
constexpr qsizetype MarkEachTagLimit = 14;

// E.g. user id 42 and name News give user/42/label/News.
QString labelId(const QString &userId, const QString &name)
{
    return QStringLiteral("user/%1/label/%2").arg(userId, name);
}

} // namespace

void GRTagEdits::addFeed(GRTag *feed, GRTag *folder)
{
    const QSet<GRTag *> children = folder->children();
    // A feed already in the folder changes nothing and queues nothing.
    if (children.contains(feed))
        return;
    // A folder that had no children is flagged for refresh, and one going from one child to two
    // loses its updated date.
    if (children.isEmpty())
        folder->setNeedRefresh(true);
    folder->setUnreadCount(std::min<qint64>(folder->unreadCount() + feed->unreadCount(), GRTag::UnreadCountCap));
    if (children.size() == 1)
        folder->setUpdatedDate({});
    // A null continuation becomes an empty one; a continuation already set is kept.
    if (folder->continuation().isNull())
        folder->setContinuation(QStringLiteral(""));
    folder->addChildrenObject(feed);
    // Each of the feed's items gets the folder id as a category.
    for (GRItem *item : feed->items())
        item->addCategoriesObject(folder->id());
    // Recommended sources are only filed locally, and no call goes to the service.
    if (feed->type() == GRTag::RecommendedSourceType)
        return;
    auto operation = GROperation::create();
    operation->setForEditFeedAddToFolder(feed->id(), folder->id());
    m_account.addOperatoin(operation);
}

void GRTagEdits::removeFeed(GRTag *feed, GRTag *folder)
{
    const qint64 folderCount = folder->unreadCount();
    folder->removeChildrenObject(feed);
    if (folder->children().isEmpty() && folder->isExpand())
        folder->setIsExpand(false);
    folder->deleteItemsBelongToSource(feed->id());
    for (GRItem *item : feed->items())
        item->removeCategoriesObject(folder->id());

    // E.g. a folder at 10 and a feed at 4 give 6. A result below 1 (folder 4, feed 4), or a folder
    // count at the cap, is replaced by the capped sum of the remaining children's counts.
    qint64 count = folderCount - feed->unreadCount();
    if (count < 1 || folderCount >= GRTag::UnreadCountCap) {
        count = 0;
        for (GRTag *child : folder->children())
            count += child->unreadCount();
        count = std::min<qint64>(count, GRTag::UnreadCountCap);
    }
    folder->setUnreadCount(count);

    auto operation = GROperation::create();
    operation->setForEditFeedRemoveFromFolder(feed->id(), folder->id());
    m_account.addOperatoin(operation);
}

void GRTagEdits::retitleFeed(GRTag *feed, const QString &title)
{
    feed->setTitle(title);
    auto operation = GROperation::create();
    operation->setForEditFeedTitle(feed->id(), title);
    m_account.addOperatoin(operation);
}

GRTag *GRTagEdits::addFeedToNewFolder(GRTag *feed, const QString &name)
{
    const QString id = labelId(m_account.userid(), name);
    // An existing tag with that id is returned as it is, and the feed is not added to it.
    if (GRTag *existing = m_account.getTagById(id))
        return existing;
    GRTag *folder = GRTag::createNewTagInManagedObjectContext(m_account.context());
    folder->setType(GRTag::LabelType);
    folder->setId(id);
    folder->setTitle(name);
    folder->setSortid(m_account.sortidForTag(folder));
    m_account.addTagsObject(folder);
    addFeed(feed, folder);
    return folder;
}

void GRTagEdits::retitleFolder(GRTag *folder, const QString &title)
{
    // The operation is built before the folder changes, so "s", its tag id and the dest label all
    // come from the old id.
    auto operation = GROperation::create();
    operation->setTagId(folder->id());
    operation->setForEditFolder(folder->id(), title);
    m_account.addOperatoin(operation);
    folder->setTitle(title);
    folder->setId(labelId(m_account.userid(), title));
    // Already a member: this enters the new id in the cache. The old one stays until the service
    // has the new name, so that a list still naming the folder by it finds the folder.
    m_account.addTagsObject(folder);
}

void GRTagEdits::removeFolder(GRTag *folder)
{
    // Children are detached and the folder leaves the account before the tag is deleted; the
    // operation takes the id before deleteTag.
    folder->removeChildren(folder->children());
    m_account.removeTagsObject(folder);
    auto operation = GROperation::create();
    operation->setForDisableTag(folder->id());
    GRTag::deleteTag(folder);
    m_account.addOperatoin(operation);
}

void GRTagEdits::unsubscribeFeed(GRTag *feed)
{
    feed->setAllItemsAsRead(true);
    const QSet<GRTag *> parents = feed->parents();
    // The loop runs over a local copy of the parents, which the removals inside it do not affect.
    for (GRTag *parent : parents) {
        parent->removeChildrenObject(feed);
        parent->removeItems(feed->items());
    }
    m_account.removeTagsObject(feed);
    auto operation = GROperation::create();
    operation->setForUnsubscribeFeed(feed->id());
    GRTag::deleteTag(feed);
    m_account.addOperatoin(operation);
}

void GRTagEdits::markAllAsRead(GRTag *tag)
{
    // All-items also clears every other tag's unread mark; any other tag only marks its own items
    // read.
    if (tag == m_account.stateAllItems())
        removeAllUnReadMark(tag);
    else
        tag->setAllItemsAsRead(true);
    auto operation = GROperation::create();
    operation->setForMarkAllAsRead(tag->id());
    m_account.addOperatoin(operation);
}

void GRTagEdits::removeAllUnReadMark(GRTag *allItems)
{
    allItems->setAllItemsAsRead(true);
    QList<GRTag *> unread;
    // Only tags with unread items are touched. With 20 such tags, more than the limit, each only
    // loses its latest timestamp; with 14 or fewer, each marks its items read. Either way every
    // one of them ends with an unread count of 0.
    for (GRTag *tag : m_account.tags()) {
        if (tag->unreadCount() > 0)
            unread.append(tag);
    }
    for (GRTag *tag : unread) {
        if (unread.size() > MarkEachTagLimit)
            tag->setLatestTimestamp({});
        else
            tag->setAllItemsAsRead(true);
    }
    for (GRTag *tag : unread)
        tag->setUnreadCount(0);
}
