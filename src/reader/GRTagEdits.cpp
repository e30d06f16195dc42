/*
 * Applies subscription edits to the local tags first, then queues one GROperation on the account
 * to send each edit. A feed of the recommended type is added to a folder locally only, with
 * nothing sent.
 */
#include "reader/GRTagEdits.h"

#include "reader/GRAccount.h"
#include "reader/GRItem.h"
#include "reader/GROperation.h"
#include "reader/GRTag.h"

#include <QDateTime>
#include <algorithm>

namespace {

constexpr qint64 RecommendedFeedType = 6;

} // namespace

void GRTagEdits::addFeed(GRTag *feed, GRTag *folder)
{
    const QSet<GRTag *> children = folder->children();
    // A feed already in the folder changes nothing and queues no duplicate call.
    if (children.contains(feed))
        return;
    // A folder gaining its first feed is marked to be refreshed.
    if (children.isEmpty())
        folder->setNeedRefresh(true);
    // The folder's unread count is the sum of both counts, clamped to GRTag::UnreadCountCap.
    folder->setUnreadCount(std::min<qint64>(folder->unreadCount() + feed->unreadCount(), GRTag::UnreadCountCap));
    // The size is counted before the insert, so this runs when the folder gets its second feed.
    if (children.size() == 1)
        folder->setUpdatedDate({});
    // A null continuation becomes an empty but non-null string.
    if (folder->continuation().isNull())
        folder->setContinuation(QStringLiteral(""));
    folder->addChildrenObject(feed);
    // Each item of the feed is tagged with the folder's id as a category.
    for (GRItem *item : feed->items())
        item->addCategoriesObject(folder->id());
    if (feed->type() == RecommendedFeedType)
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

    // Subtracting is the fast path: a folder at 10 losing a feed at 4 becomes 6.
    qint64 count = folderCount - feed->unreadCount();
    // A result below 1 (folder 3, feed 5) or a folder count at the cap, where the stored total may
    // be short, is recounted from the children left after the removal.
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
    // The title changes locally at once; an unchanged title still queues a call.
    feed->setTitle(title);
    auto operation = GROperation::create();
    operation->setForEditFeedTitle(feed->id(), title);
    m_account.addOperatoin(operation);
}
