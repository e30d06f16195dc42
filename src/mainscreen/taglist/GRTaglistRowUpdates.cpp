/*
 * Keeps the table's rows in step with the GRGroup element lists as tags arrive, leave, open, close
 * or change unread counts. Each change first edits the group and then, only if that group's
 * section is on screen, inserts or deletes the same index paths in one begin/end update, so the
 * table's row counts match its data. Changes come in through receiveObserverForTags, for the
 * account's set of tags, and receiveObserverForTagChangeInfo, for single-tag records.
 * m_showNewDeleteTags gathers tags whose rows may be due to go, and removeShowNewReadedTags later
 * drops the ones with nothing unread. After each insert or delete, a delayed reload redraws the
 * separator lines.
 */
#include "mainscreen/taglist/GRTaglistRowUpdates.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRTaglistArrangement.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ManagedObject.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagChangeInfo.h"

#include <QPointer>
#include <chrono>

namespace {

// Separator lines of the visible rows are fixed once the row animations are over.
constexpr std::chrono::milliseconds kSeparatorFixDelay{1000};

// A member can come as a managed object or as a direct GRTag pointer; anything else is dropped,
// and a value that is not a list gives an empty result.
QList<GRTag *> tagsOf(const QVariant &members)
{
    QList<GRTag *> tags;
    for (const QVariant &member : members.toList()) {
        if (auto *tag = dynamic_cast<GRTag *>(member.value<store::ManagedObject *>()))
            tags.append(tag);
        else if (GRTag *direct = member.value<GRTag *>())
            tags.append(direct);
    }
    return tags;
}

// Every path lands in the same section, one per row, in the given order.
QList<ui::IndexPath> indexPaths(const QList<int> &rows, int section)
{
    QList<ui::IndexPath> paths;
    for (int row : rows)
        paths.append(ui::IndexPath(section, row));
    return paths;
}

} // namespace

bool GRTaglistRowUpdates::showsUpdatedOnly()
{
    return GRConfiguration::sharedInstance()->tagsShowType() == 1;
}

void GRTaglistRowUpdates::addObjects(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent)
{
    // A closed group lists no rows, so nothing is inserted into it.
    if (!group->isExpand())
        return;
    QList<GRTag *> added;
    for (GRTag *tag : tags) {
        // A tag is skipped if it is already listed under the same parent (or at the top level), is
        // repeated in the input, or has no unread items while showsUpdatedOnly holds.
        const bool listed = parent ? group->indexOfElement(tag, parent) != GRGroup::NotFound
                                   : !group->indexesOfRootElements({tag}).isEmpty();
        if (listed || added.contains(tag) || (showsUpdatedOnly() && tag->unreadCount() == 0))
            continue;
        added.append(tag);
    }
    if (added.isEmpty())
        return;
    GRAccount *account = m_list.account();
    // The group chooses the insertion indexes, and whether the account has a first sort tag is
    // passed along; if no index comes back, nothing is inserted.
    const QList<int> indexes = group->indexesForInsertionOfElements(added, parent, account && account->firstSortTag());
    if (indexes.isEmpty())
        return;
    // The group is changed before the table, so the insert sees the new row count.
    group->insertElements(added, indexes, parent);
    if (!m_list.isShowingGroup(group))
        return;

    ui::TableView *table = m_list.tableView();
    const int section = GRiPadTaglistController::sectionForGroup(group->type());
    table->beginUpdates();
    table->insertRowsAtIndexPaths(indexPaths(indexes, section), ui::TableViewRowAnimation::Top);
    table->endUpdates();
    scheduleSeparatorFix();
    // Rows that come on screen without a scroll fetch their icons as well.
    m_list.loadIconsForOnscreenRows();
    // A current tag that has just got its row back is selected again and scrolled to the middle.
    if (GRTag *current = m_list.currentTag(); current && added.contains(current))
        m_list.setSelectedObject(current, ui::TableViewScrollPosition::Middle, true);
}

void GRTaglistRowUpdates::removeObjects(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent, bool everyRow)
{
    // The tags' item lists are dropped before their rows go.
    m_list.dropItemListOfTags(tags);
    removeRows(tags, group, parent, everyRow);
}

void GRTaglistRowUpdates::removeRows(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent, bool everyRow)
{
    // everyRow takes every row the tags have anywhere in the group; otherwise only the rows under
    // the given folder are taken, or only top-level rows when no folder is given.
    const QList<int> indexes = everyRow ? group->indexesOfAllElements(tags)
                               : parent ? group->indexesOfElements(tags, parent)
                                        : group->indexesOfRootElements(tags);
    if (indexes.isEmpty())
        return;
    group->removeElementsAtIndexes(indexes);
    if (!m_list.isShowingGroup(group))
        return;
    ui::TableView *table = m_list.tableView();
    const int section = GRiPadTaglistController::sectionForGroup(group->type());
    table->beginUpdates();
    table->deleteRowsAtIndexPaths(indexPaths(indexes, section), ui::TableViewRowAnimation::None);
    table->endUpdates();
    scheduleSeparatorFix();
}

void GRTaglistRowUpdates::expandLabel(GRTag *tag)
{
    // The rows below move: an info popover would point at another row.
    m_list.editing().dismissCustomerPopOverController();
    GRGroup *group = nullptr;
    int row = GRGroup::NotFound;
    // The first of the three groups that lists the tag at its top level is used; a tag listed in
    // none of them is ignored.
    for (GRGroup *candidate : {m_list.subscriptionsGroup(), m_list.statesGroup(), m_list.sharingGroup()}) {
        row = candidate->indexesOfRootElements({tag}).value(0, GRGroup::NotFound);
        if (row != GRGroup::NotFound) {
            group = candidate;
            break;
        }
    }
    if (!group)
        return;
    const bool showing = m_list.isShowingGroup(group);
    const int section = GRiPadTaglistController::sectionForGroup(group->type());
    ui::TableView *table = m_list.tableView();

    if (!tag->isExpand()) {
        m_showNewDeleteTags.removeAll(tag);
        // Every row under the folder goes, also children the filter would not list any more.
        const QList<int> rows = group->indexesOfElements(tag->children().values(), tag);
        if (rows.isEmpty())
            return;
        group->removeElementsAtIndexes(rows);
        if (showing) {
            table->beginUpdates();
            table->deleteRowsAtIndexPaths(indexPaths(rows, section), ui::TableViewRowAnimation::Fade);
            table->endUpdates();
        }
        return;
    }

    // Children already listed under the folder are removed from the list; the rest go directly
    // under the folder row, so a folder at row 4 with three new children gets rows 5, 6 and 7.
    QList<GRTag *> children = GRTaglistArrangement(m_list.account()).arrangedChildrenForTag(tag);
    children.removeIf([&](GRTag *child) { return group->indexOfElement(child, tag) != GRGroup::NotFound; });
    if (children.isEmpty())
        return;
    if (!m_showNewDeleteTags.contains(tag))
        m_showNewDeleteTags.append(tag);
    QList<int> rows;
    for (int i = 0; i < children.size(); ++i)
        rows.append(row + 1 + i);
    group->insertElements(children, rows, tag);
    // The group is updated even when its section is not shown; only the table is left alone.
    if (!showing)
        return;
    table->beginUpdates();
    table->insertRowsAtIndexPaths(indexPaths(rows, section), ui::TableViewRowAnimation::Fade);
    table->endUpdates();
    m_list.loadIconsForOnscreenRows();
    if (GRTag *current = m_list.currentTag(); current && children.contains(current))
        m_list.setSelectedObject(current, ui::TableViewScrollPosition::Middle, true);
}

void GRTaglistRowUpdates::receiveObserverForTags(const foundation::KeyValueChange &change)
{
    if (change.kind == foundation::KeyValueChange::Insertion) {
        QList<GRTag *> added;
        // A tag in a folder arrives with the folder's change of children.
        for (GRTag *tag : tagsOf(change.newValue)) {
            // Only labels and feeds without a parent get top-level rows here.
            const bool folderOrFeed = tag->type() == GRTag::LabelType || tag->type() == GRTag::SubscriptionType;
            if (folderOrFeed && !tag->hasParents())
                added.append(tag);
        }
        addObjects(added, m_list.subscriptionsGroup());
    } else if (change.kind == foundation::KeyValueChange::Removal) {
        // A tag that left the account leaves every row it had.
        removeObjects(tagsOf(change.oldValue), m_list.subscriptionsGroup(), nullptr, true);
    }
    GRAccount *account = m_list.account();
    // Any account status other than SubscriptionList also triggers a full redraw of the table.
    if (account && account->status() != GRAccount::SubscriptionList && m_list.tableView())
        m_list.tableView()->setNeedsDisplay();
}

void GRTaglistRowUpdates::receiveObserverForTagChangeInfo(const foundation::KeyValueChange &change)
{
    const QVariantMap record = change.newValue.toMap();
    auto *tag = record.value(GRTagChangeInfo::ChangedObject).value<GRTag *>();
    // An empty record or one without a tag is left in place on the account.
    if (record.isEmpty() || !tag)
        return;
    const QString key = record.value(GRTagChangeInfo::ChangedKey).toString();
    bool consume = true;
    if (key == QLatin1String("unreadCount")) {
        if (showsUpdatedOnly()) {
            const qint64 newCount = record.value(GRTagChangeInfo::ChangedNewValue).toLongLong();
            const qint64 oldCount = record.value(GRTagChangeInfo::ChangedOldValue).toLongLong();
            // Only crossings of zero matter: 3 to 0 gathers the tag for removal, 0 to 5 brings its
            // row back, and 3 to 2 does nothing.
            if (newCount == 0 && oldCount != 0)
                collectForRemoval(tag);
            else if (oldCount == 0 && newCount != 0)
                unreadCountRoseFromZero(tag);
        }
    } else if (key == QLatin1String("isExpand")) {
        expandLabel(tag);
    } else if (key == QLatin1String("children")) {
        consume = childrenChanged(tag, record.value(GRTagChangeInfo::ChangedType).toInt(),
                                  tagsOf(record.value(GRTagChangeInfo::ChangedNewValue)));
    }
    // A handled record is cleared on the account; if childrenChanged returns false, the record
    // stays in place.
    if (consume && m_list.account())
        m_list.account()->setTagChangeInfo({});
}

void GRTaglistRowUpdates::collectForRemoval(GRTag *tag)
{
    // A tag inside folders puts its folders on the list instead of itself.
    const QList<GRTag *> leaving = tag->hasParents() ? tag->parents().values() : QList<GRTag *>{tag};
    for (GRTag *each : leaving) {
        if (!m_showNewDeleteTags.contains(each))
            m_showNewDeleteTags.append(each);
    }
}

void GRTaglistRowUpdates::unreadCountRoseFromZero(GRTag *tag)
{
    // Friends go to the sharing group; every other tag goes to subscriptions.
    GRGroup *group = tag->type() == GRTag::FriendType ? m_list.sharingGroup() : m_list.subscriptionsGroup();
    if (tag->hasParents()) {
        // Back under each open folder it belongs to.
        for (GRTag *parent : tag->parents()) {
            if (parent->isExpand())
                addObjects({tag}, group, parent);
        }
    } else {
        addObjects({tag}, group);
    }
    tag->setIsExpand(false);
}

bool GRTaglistRowUpdates::childrenChanged(GRTag *tag, int changedType, const QList<GRTag *> &children)
{
    GRAccount *account = m_list.account();
    const bool added = changedType == GRTagChangeInfo::ChildrenAddedOrExpansion;
    const bool removed = changedType == GRTagChangeInfo::ChildrenRemoved;
    // Children of the followed-people state change rows in the sharing group, and only while it is
    // open.
    if (account && tag == account->statePeopleYouFollow()) {
        if (tag->isExpand() && added)
            addObjects(children, m_list.sharingGroup(), tag);
        else if (tag->isExpand() && removed)
            removeObjects(children, m_list.sharingGroup(), tag);
    } else if (added) {
        GRTag *current = m_list.currentTag();
        bool currentMoved = false;
        for (GRTag *child : children) {
            // Only a child with exactly one parent loses its top-level row; a child that is also
            // filed elsewhere keeps it.
            if (child->parentsCount() != 1)
                continue;
            // The current tag is matched by id rather than by pointer.
            currentMoved = currentMoved || (current && child->id() == current->id());
            removeRows({child}, m_list.subscriptionsGroup());
        }
        if (tag->isExpand())
            addObjects(children, m_list.subscriptionsGroup(), tag);
        if (currentMoved && !tag->isExpand()) {
            // Opening the folder shows the open tag's row through the expansion record.
            tag->setIsExpand(true);
            return false;
        }
    } else if (removed) {
        if (tag->isExpand())
            removeRows(children, m_list.subscriptionsGroup(), tag);
        QList<GRTag *> orphans;
        for (GRTag *child : children) {
            // A child left with no parent at all goes back to the top level.
            if (child->parentsCount() == 0)
                orphans.append(child);
        }
        addObjects(orphans, m_list.subscriptionsGroup());
        removeShowNewReadedTags();
    }
    if (GRTag *current = m_list.currentTag())
        m_list.reselectVisibleRow(current);
    return true;
}

void GRTaglistRowUpdates::removeShowNewReadedTags()
{
    if (!showsUpdatedOnly()) {
        // Outside showsUpdatedOnly mode, the gathered tags are simply forgotten.
        m_showNewDeleteTags.clear();
        return;
    }
    GRAccount *account = m_list.account();
    GRTag *recommended = account ? account->stateRecommendedSources() : nullptr;
    // The recommended-sources state and its children are never removed here.
    m_showNewDeleteTags.removeIf([recommended](GRTag *tag) {
        return recommended && (tag == recommended || recommended->children().contains(tag));
    });

    GRGroup *group = m_list.subscriptionsGroup();
    GRTag *current = m_list.currentTag();
    QList<GRTag *> handled;
    // The loop runs over a copy of the gathered list; the handled tags are taken out of the list
    // afterwards.
    const QList<GRTag *> collected = m_showNewDeleteTags;
    for (GRTag *tag : collected) {
        // The current tag, and tags the group no longer lists, stay on the list for a later pass.
        if (tag == current || !group->elements().contains(tag))
            continue;
        const QSet<GRTag *> children = tag->children();
        if (!children.isEmpty()) {
            if (tag->isExpand()) {
                for (GRTag *child : children) {
                    if (child != current && child->unreadCount() == 0
                        && group->indexOfElement(child, tag) != GRGroup::NotFound) {
                        removeObjects({child}, group, tag);
                        handled.append(tag);
                    }
                }
            }
            // A folder with nothing unread leaves together with its children's rows, unless the
            // current tag is one of those children.
            if (tag->unreadCount() == 0 && !(current && children.contains(current))) {
                removeObjects({tag}, group);
                removeObjects(children.values(), group, tag);
                handled.append(tag);
            }
        } else if (tag->unreadCount() == 0) {
            // A childless tag at zero leaves every row it has in the group.
            removeObjects({tag}, group, nullptr, true);
            handled.append(tag);
        }
    }
    m_showNewDeleteTags.removeIf([&](GRTag *tag) { return handled.contains(tag); });
}

void GRTaglistRowUpdates::scheduleSeparatorFix()
{
    // The guarded pointer turns the delayed call into a no-op once the controller is gone.
    QPointer<GRiPadTaglistController> list(&m_list);
    foundation::Clock::current().schedule(kSeparatorFixDelay, std::chrono::milliseconds(0), [list] {
        if (list)
            list->reloadVisibleCellsForSeperateLine();
    });
}
