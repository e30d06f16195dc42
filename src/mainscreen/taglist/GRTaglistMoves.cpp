/*
 * Decides where a row dragged within the Subscriptions section, section 2, may land, and applies
 * the drop to the account. While a feed is dragged, it follows the reordering cell's frame and
 * marks the folder row the feed hovers over. targetIndexPathForMove adjusts proposed rows so that
 * folders never go inside folders. On drop, moveRow either files the tag into the marked folder or
 * reorders it through the account's sort ids, with row-update KVO ignored during the changes.
 * finish then reports the change and turns KVO back on. The state is two cell pointers, which
 * clearMarks resets.
 */
#include "mainscreen/taglist/GRTaglistMoves.h"

#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/Log.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

namespace {

// The id of the node that holds recommended sources, compared exactly.
const QString RecommendedSourcesId = QStringLiteral("pop/topic/top/language1/");
constexpr int SubscriptionsSection = 2;

} // namespace

GRTaglistMoves::GRTaglistMoves(GRiPadTaglistController &list) : m_list(list) {}

bool GRTaglistMoves::isRecommendedSourcesNode(const GRTag *tag)
{
    return tag && tag->id() == RecommendedSourcesId;
}

bool GRTaglistMoves::isRecommendedEntry(const GRTag *tag)
{
    return tag && (tag->type() == GRTag::RecommendedSourceType || isRecommendedSourcesNode(tag));
}

bool GRTaglistMoves::isOpenFolderWithChildren(const GRTag *tag)
{
    // Only an expanded folder that has children puts rows of its own below itself.
    return tag && tag->type() == GRTag::LabelType && tag->isExpand() && !tag->children().isEmpty();
}

// Following the drag

void GRTaglistMoves::setObservedCell(GRiPadTagTableViewCell *cell)
{
    if (m_observedCell == cell)
        return;
    // Only this object's connections from the old cell are cut, so at most one cell is followed at
    // a time.
    if (m_observedCell)
        disconnect(m_observedCell, nullptr, this, nullptr);
    m_observedCell = cell;
    if (cell)
        connect(cell, &ui::TableViewCell::frameChanged, this, &GRTaglistMoves::receiveObserverForFrame);
}

void GRTaglistMoves::setProposedRelativedCell(GRiPadTagTableViewCell *cell)
{
    if (m_proposedRelativedCell == cell)
        return;
    if (m_proposedRelativedCell)
        m_proposedRelativedCell->setNeedShowDeepBG(false);
    m_proposedRelativedCell = cell;
    if (cell)
        cell->setNeedShowDeepBG(true);
}

void GRTaglistMoves::clearMarks()
{
    setObservedCell(nullptr);
    setProposedRelativedCell(nullptr);
}

void GRTaglistMoves::receiveObserverForFrame(ui::TableViewCell *dragged)
{
    ui::TableView *table = m_list.tableView();
    if (!table || !dragged)
        return;
    const QRectF frame = dragged->frame();
    // The probe at x 10, one point below the dragged cell's top, finds the row beneath it.
    const ui::IndexPath under = table->indexPathForRowAtPoint(QPointF(10, frame.top() + 1));
    const GRTag *tag = under.isValid() ? m_list.tagAtIndexPath(under) : nullptr;
    // Close enough means the tops differ by at most half the dragged height; for a 44-point cell,
    // that is 22 points.
    const bool closeEnough = std::abs(table->rectForRowAtIndexPath(under).top() - frame.top()) <= frame.height() / 2;
    auto *row = static_cast<GRiPadTagTableViewCell *>(table->cellForRowAtIndexPath(under));
    // Only a folder row other than the dragged cell becomes the mark; anything else removes it.
    if (row && row != dragged && tag && tag->type() == GRTag::LabelType && closeEnough)
        setProposedRelativedCell(row);
    else
        setProposedRelativedCell(nullptr);
}

// Where a drag may land

ui::IndexPath GRTaglistMoves::targetIndexPathForMove(const ui::IndexPath &from, const ui::IndexPath &proposed)
{
    GRGroup *group = m_list.subscriptionsGroup();
    GRTag *dragged = group->tagForTagAtIndex(from.row);
    ui::TableView *table = m_list.tableView();
    // Following the drag starts only for a feed, and only once, on the first proposal.
    if (dragged && dragged->type() == GRTag::SubscriptionType && !m_observedCell && table)
        setObservedCell(static_cast<GRiPadTagTableViewCell *>(table->reorderingCell()));
    // A proposal outside the section is pulled back to that section's first row.
    if (proposed.section != SubscriptionsSection)
        return ui::IndexPath(SubscriptionsSection, 0);
    GRTag *target = group->tagForTagAtIndex(proposed.row);
    if (!dragged || !target)
        return proposed;
    const bool down = proposed.row > from.row;
    // If the proposed row lies inside a folder's block, a folder is pushed out of the block, while
    // a feed may land there.
    if (group->rowParentAtIndex(proposed.row)) {
        if (dragged->type() == GRTag::LabelType)
            return keepFolderOutOfFolders(from, proposed);
        return proposed;
    }
    // A folder dragged down onto an open folder with children stops one row above it; for example,
    // a proposed 5 becomes 4.
    if (dragged->type() == GRTag::LabelType && down && isOpenFolderWithChildren(target))
        return ui::IndexPath(SubscriptionsSection, proposed.row - 1);
    // A feed moving up onto a marked folder lands one row lower; for example, 3 becomes 4.
    if (dragged->type() == GRTag::SubscriptionType && !down && target->type() == GRTag::LabelType
        && m_proposedRelativedCell)
        return ui::IndexPath(SubscriptionsSection, proposed.row + 1);
    return proposed;
}

ui::IndexPath GRTaglistMoves::keepFolderOutOfFolders(const ui::IndexPath &from, const ui::IndexPath &proposed)
{
    GRGroup *group = m_list.subscriptionsGroup();
    const int count = int(group->elements().size());
    int row = proposed.row;
    // With a folder at row 3 and children at rows 4 to 6, a downward proposal of 5 goes to 6, and
    // an upward proposal of 5 goes back to 3.
    if (proposed.row > from.row) {
        // The last row of the folder's block: the row before the next top-level row.
        while (row + 1 < count && group->rowParentAtIndex(row + 1))
            ++row;
    } else {
        while (row > 0 && group->rowParentAtIndex(row))
            --row;
    }
    const ui::IndexPath target(SubscriptionsSection, row);
    // The table scrolls so that the corrected row sits in the middle of the view.
    if (ui::TableView *table = m_list.tableView())
        table->scrollToRowAtIndexPath(target, ui::TableViewScrollPosition::Middle, true);
    return target;
}

// Dropping

void GRTaglistMoves::moveRow(const ui::IndexPath &from, const ui::IndexPath &to)
{
    foundation::log(QString::fromLatin1(Q_FUNC_INFO));
    // A drop in place changes nothing.
    if (from == to)
        return;
    GRGroup *group = m_list.subscriptionsGroup();
    GRAccount *account = m_list.account();
    GRTag *tag = group->tagForTagAtIndex(from.row);
    GRTag *destination = group->tagForTagAtIndex(to.row);
    // The copy is a QPointer, so it reads null if the cell is destroyed meanwhile.
    const QPointer<GRiPadTagTableViewCell> marked = m_proposedRelativedCell;
    // A drop onto a recommended entry, or with the recommended node marked, is refused: the marks
    // are cleared and the table reloads to undo the visual move.
    if (!account || !tag || !destination || isRecommendedEntry(destination)
        || (marked && isRecommendedSourcesNode(marked->aTag()))) {
        clearMarks();
        m_list.reloadTable();
        return;
    }
    setObservedCell(nullptr);
    // A marked folder overrides the row positions, and the tag is filed into that folder.
    if (marked) {
        moveTagFromIndexPath(from, marked);
        setProposedRelativedCell(nullptr);
        return;
    }
    // Row-update KVO stays off during the account changes and comes back on in finish or in the
    // failure path below.
    m_list.rowUpdates().setIgnoreKVO(true);
    if (GRTag *folder = group->rowParentAtIndex(from.row)) {
        if (!moveOutOfFolder(tag, folder, from, to)) {
            m_list.reloadTable();
            m_list.rowUpdates().setIgnoreKVO(false);
            return;
        }
    } else {
        moveFromTopLevel(tag, from, to);
    }
    finish();
}

void GRTaglistMoves::refile(GRTag *tag, GRTag *from, GRTag *to)
{
    // Within the same folder there is nothing to remove or add.
    if (from == to)
        return;
    GRAccount *account = m_list.account();
    account->removeFeed(tag, from);
    account->addFeed(tag, to);
}

bool GRTaglistMoves::moveOutOfFolder(GRTag *tag, GRTag *folder, const ui::IndexPath &from, const ui::IndexPath &to)
{
    GRGroup *group = m_list.subscriptionsGroup();
    GRAccount *account = m_list.account();
    GRTag *destination = group->tagForTagAtIndex(to.row);
    // The tag leaves the folder; it is placed before `before` at the top level only if it is then
    // a root tag.
    const auto toTopLevel = [&](GRTag *before) {
        account->removeFeed(tag, folder);
        if (tag->isRootTag())
            account->insertSortIdForTag(tag, before, nullptr);
    };
    // Row 0 is the very top, before the tag currently shown first.
    if (to.row == 0) {
        toTopLevel(group->tagForTagAtIndex(0));
        return true;
    }
    GRTag *destinationFolder = group->rowParentAtIndex(to.row);
    if (to.row > from.row) {
        if (destinationFolder) {
            account->insertSortIdForTag(tag, group->nextChildForTagAtIndex(to.row), destinationFolder);
            refile(tag, folder, destinationFolder);
        } else if (isOpenFolderWithChildren(destination)) {
            account->insertSortIdForTag(tag, group->nextChildForTagAtIndex(to.row), destination);
            account->removeFeed(tag, folder);
            account->addFeed(tag, destination);
        } else {
            toTopLevel(group->nextRootTagForTagAtIndex(to.row));
        }
        return true;
    }
    if (destinationFolder) {
        account->insertSortIdForTag(tag, destination, destinationFolder);
        refile(tag, folder, destinationFolder);
        return true;
    }
    // Dropped just below a folder's block, the tag joins that folder with no tag to precede. A
    // recommended row above refuses the move, and moveRow reloads.
    if (GRTag *aboveFolder = group->rowParentAtIndex(to.row - 1)) {
        if (isRecommendedEntry(group->tagForTagAtIndex(to.row - 1)) || isRecommendedSourcesNode(aboveFolder))
            return false;
        account->insertSortIdForTag(tag, nullptr, aboveFolder);
        refile(tag, folder, aboveFolder);
        return true;
    }
    toTopLevel(destination);
    return true;
}

void GRTaglistMoves::moveFromTopLevel(GRTag *tag, const ui::IndexPath &from, const ui::IndexPath &to)
{
    GRGroup *group = m_list.subscriptionsGroup();
    GRAccount *account = m_list.account();
    GRTag *destination = group->tagForTagAtIndex(to.row);
    const bool down = to.row > from.row;
    const bool feed = tag->type() == GRTag::SubscriptionType;
    if (GRTag *destinationFolder = group->rowParentAtIndex(to.row)) {
        if (feed) {
            // If the row above is a feed inside a folder, the dragged feed joins that folder
            // instead.
            GRTag *above = group->tagForTagAtIndex(to.row - 1);
            GRTag *aboveFolder = group->rowParentAtIndex(to.row - 1);
            if (aboveFolder && above && above->type() == GRTag::SubscriptionType) {
                account->insertSortIdForTag(tag, nullptr, aboveFolder);
                account->addFeed(tag, aboveFolder);
            } else {
                account->addFeed(tag, destinationFolder);
                account->insertSortIdForTag(tag, down ? group->nextChildForTagAtIndex(to.row) : destination,
                                            destinationFolder);
            }
            return;
        }
        // A folder never goes into another: it stays at the top level.
        if (GRTag *next = group->nextRootTagForTagAtIndex(to.row)) {
            // Moving up, the position is left as it is and only a log line is written.
            if (down)
                account->insertSortIdForTag(tag, next, nullptr);
            else
                foundation::log(QStringLiteral("wrong %1").arg(QLatin1String(Q_FUNC_INFO)));
        } else {
            // When no top-level row follows, the tag is placed with no tag to precede.
            account->insertSortIdForTag(tag, nullptr, nullptr);
        }
        return;
    }
    if (feed && isOpenFolderWithChildren(destination)) {
        account->insertSortIdForTag(tag, group->nextChildForTagAtIndex(to.row), destination);
        account->addFeed(tag, destination);
        return;
    }
    // In a top-level reorder, a tag moving down goes before the next root tag after the target,
    // and a tag moving up goes before the target itself.
    account->insertSortIdForTag(tag, down ? group->nextRootTagForTagAtIndex(to.row) : destination, nullptr);
}

void GRTaglistMoves::moveTagFromIndexPath(const ui::IndexPath &from, GRiPadTagTableViewCell *folderCell)
{
    GRGroup *group = m_list.subscriptionsGroup();
    GRAccount *account = m_list.account();
    GRTag *tag = group->tagForTagAtIndex(from.row);
    GRTag *folder = folderCell ? folderCell->aTag() : nullptr;
    if (!account || !tag || !folder)
        return;
    m_list.rowUpdates().setIgnoreKVO(true);
    GRTag *sourceFolder = group->rowParentAtIndex(from.row);
    if (folder->children().contains(tag)) {
        // Shown in this folder and another: it stays in this one only.
        if (sourceFolder && sourceFolder != folder)
            account->removeFeed(tag, sourceFolder);
    } else {
        // A null ordering becomes an empty string before it is combined.
        const QString ordering = folder->subscriptionOrdering().isNull() ? QStringLiteral("")
                                                                          : folder->subscriptionOrdering();
        // The tag's sort id goes at the front of the folder's ordering.
        folder->setSubscriptionOrdering(tag->sortid() + GRAccount::removeString(tag->sortid(), ordering));
        if (sourceFolder)
            account->removeFeed(tag, sourceFolder);
        else
            group->removeElementsAtIndexes({from.row});
        account->addFeed(tag, folder);
    }
    finish();
}

void GRTaglistMoves::finish()
{
    // The list hears of the change while KVO is still ignored.
    m_list.subscriptionsDidChange();
    m_list.rowUpdates().setIgnoreKVO(false);
}
