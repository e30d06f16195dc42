/*
 * Keeps a group's rows as two parallel lists, the tags and the folder each row sits under. Every
 * insertion and removal changes both lists together, so an index names the same row in each.
 * Navigation moves through this flattened tree using each tag's hasParents flag, and lookups
 * filter by row parent. New tags are placed by sorting them, then walking the top-level rows or a
 * folder's child rows for the first one they precede; the account gets a sort id for any tag its
 * ordering lacks.
 */
#include "mainscreen/taglist/GRGroup.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"

#include <algorithm>

namespace {

bool feedsSortedByName()
{
    // A feedSortType of 1 selects the name comparison for Subscriptions and for folder children.
    return GRConfiguration::sharedInstance()->feedSortType() == 1;
}

// "Ascending": the first tag goes before the second.
bool precedes(const GRTag *first, const GRTag *second, bool byName, const QString &ordering)
{
    // Both comparisons return a negative value when the first tag goes first, and zero counts as
    // not preceding.
    return (byName ? first->customerOrder(second) : compareTagsByOrdering(first, second, ordering)) < 0;
}

void sortTags(QList<GRTag *> &tags, bool byName, const QString &ordering)
{
    std::stable_sort(tags.begin(), tags.end(),
                     [&](const GRTag *a, const GRTag *b) { return precedes(a, b, byName, ordering); });
}

bool lacksSortId(const GRTag *tag, const QString &ordering)
{
    // A tag with an empty sort id never counts as lacking one.
    return !tag->sortid().isEmpty() && orderingPosition(ordering, tag->sortid()) < 0;
}

} // namespace

bool GRGroup::isExpand() const
{
    return GRConfiguration::sharedInstance()->valueForKey(m_isExpandKey).toBool();
}

void GRGroup::setIsExpand(bool expand)
{
    // Comparing first avoids a configuration write when the stored flag already matches.
    if (expand != isExpand())
        GRConfiguration::sharedInstance()->setValue(expand, m_isExpandKey);
}

void GRGroup::insertElements(const QList<GRTag *> &tags, const QList<int> &indexes, GRTag *parent)
{
    Q_ASSERT(tags.size() == indexes.size());
    willChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // Out-of-range indexes are clamped, so -1 lands first and a too-large index appends.
        const qsizetype at = std::clamp<qsizetype>(indexes[i], 0, m_elements.size());
        m_elements.insert(at, tags[i]);
        m_rowParents.insert(at, parent);
    }
    didChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
}

void GRGroup::insertRows(const QList<GRTag *> &rows)
{
    QList<int> indexes;
    GRTag *root = nullptr;
    for (GRTag *tag : rows) {
        // A tag with parents becomes a child only of the latest top-level row whose children
        // include it; otherwise it starts a new tree. For rows [A, a1, B] with a1 among A's
        // children, a1 sits under A and B becomes a new root.
        GRTag *parent = tag->hasParents() && root && root->children().contains(tag) ? root : nullptr;
        if (!parent)
            root = tag;
        indexes.append(int(m_elements.size()));
        m_elements.append(tag);
        m_rowParents.append(parent);
    }
    // Both notices come after the appends, so observers hear of the rows only once they exist.
    willChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
    didChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
}

void GRGroup::removeElementsAtIndexes(const QList<int> &indexes)
{
    willChange(foundation::KeyValueChange::Removal, indexes, ElementsKey);
    // Removing from the back keeps the remaining indexes valid when they ascend. Out-of-range
    // indexes are skipped but still announced.
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it >= 0 && *it < m_elements.size()) {
            m_elements.removeAt(*it);
            m_rowParents.removeAt(*it);
        }
    }
    didChange(foundation::KeyValueChange::Removal, indexes, ElementsKey);
}

void GRGroup::removeAllElements()
{
    // Both lists are emptied without any change notice.
    m_elements.clear();
    m_rowParents.clear();
}

QVariant GRGroup::valueForKey(const QString &key) const
{
    if (key != ElementsKey)
        return Observable::valueForKey(key);
    QVariantList list;
    for (GRTag *tag : m_elements)
        list.append(QVariant::fromValue(tag));
    return list;
}

GRTag *GRGroup::tagForTagAtIndex(int index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements[index] : nullptr;
}

GRTag *GRGroup::nextChildForTagAtIndex(int index) const
{
    // Only the very next row counts, and only when it is a child; index -1 asks about the first
    // row.
    GRTag *next = index >= -1 ? tagForTagAtIndex(index + 1) : nullptr;
    return next && next->hasParents() ? next : nullptr;
}

GRTag *GRGroup::nextRootTagForTagAtIndex(int index) const
{
    for (int i = std::max(index + 1, 0); i < m_elements.size(); ++i) {
        if (!m_elements[i]->hasParents())
            return m_elements[i];
    }
    return nullptr;
}

GRTag *GRGroup::parentTagForTagAtIndex(int index) const
{
    GRTag *tag = tagForTagAtIndex(index);
    if (!tag || !tag->hasParents())
        return tag;
    // The nearest top-level row above the tag decides: it is returned only when its children
    // include the tag, and null otherwise.
    for (int i = index - 1; i >= 0; --i) {
        GRTag *above = m_elements[i];
        if (!above->hasParents())
            return above->children().contains(tag) ? above : nullptr;
    }
    return nullptr;
}

int GRGroup::indexOfElement(GRTag *tag, GRTag *parent) const
{
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i] == tag && (!parent || m_rowParents[i] == parent))
            return i;
    }
    return NotFound;
}

QList<int> GRGroup::indexesOfElements(const QList<GRTag *> &tags, GRTag *parent) const
{
    QList<int> indexes;
    if (!parent) {
        for (GRTag *tag : tags) {
            const int i = indexOfElement(tag, nullptr);
            // Duplicate tags collapse to one index, and the result is sorted.
            if (i != NotFound && !indexes.contains(i))
                indexes.append(i);
        }
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_rowParents[i] == parent && tags.contains(m_elements[i]))
            indexes.append(i);
    }
    return indexes;
}

QList<int> GRGroup::indexesOfRootElements(const QList<GRTag *> &tags) const
{
    QList<int> indexes;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (!m_rowParents[i] && tags.contains(m_elements[i]))
            indexes.append(i);
    }
    return indexes;
}

QList<int> GRGroup::indexesOfAllElements(const QList<GRTag *> &tags) const
{
    QList<int> indexes;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (tags.contains(m_elements[i]))
            indexes.append(i);
    }
    return indexes;
}

bool GRGroup::sortsByName(bool byName) const
{
    // Groups other than Subscriptions always sort by name.
    return m_type != Subscriptions || feedsSortedByName() || byName;
}

QList<int> GRGroup::indexesForInsertionOfElements(QList<GRTag *> &tags, GRTag *parent, bool byName)
{
    return parent ? indexesForNewChildren(tags, parent, byName) : indexesForNewRoots(tags, byName);
}

QList<int> GRGroup::indexesForNewRoots(QList<GRTag *> &tags, bool byName)
{
    GRAccount *account = GRAccount::currentAccount();
    auto rootOrdering = [account] { return account ? account->rootSubscriptionOrdering() : QString(); };
    // The tags are sorted by the order the walk compares with, so that their indexes ascend.
    const bool compareByName = sortsByName(byName);
    sortTags(tags, compareByName, rootOrdering());

    QList<int> indexes;
    for (int i = 0; i < tags.size(); ++i) {
        GRTag *tag = tags[i];
        const QString ordering = rootOrdering();
        GRTag *successor = nullptr;
        // When the tag precedes no top-level row, it goes to the end, after the i new tags placed
        // before it.
        int index = int(m_elements.size()) + i;
        for (int j = 0; j < m_elements.size(); ++j) {
            if (m_rowParents[j])
                continue;
            GRTag *root = m_elements[j];
            // Equal tags do not stop the walk: a new tag goes after existing equal ones.
            if (precedes(tag, root, compareByName, ordering)) {
                // Adding i counts the earlier new tags, which sort before this one and so land
                // before root j. For rows [A, C] and new tags [B, D], B gets 1 and D gets 2 + 1 =
                // 3, giving [A, B, C, D].
                index = j + i;
                successor = root;
                break;
            }
        }
        indexes.append(index);
        const bool folderOrFeed = tag->type() == GRTag::LabelType || tag->type() == GRTag::SubscriptionType;
        // Only folders and feeds get a sort id, placed before the successor; a null successor
        // means no top-level row follows the tag.
        if (account && folderOrFeed && lacksSortId(tag, ordering))
            account->insertSortIdForTag(tag, successor, nullptr);
    }
    return indexes;
}

QList<int> GRGroup::indexesForNewChildren(QList<GRTag *> &tags, GRTag *parent, bool byName)
{
    // The parent must be a top-level row; when it is not, tags is emptied so that insertElements
    // receives nothing.
    const int p = int(indexesOfRootElements({parent}).value(0, NotFound));
    if (p == NotFound) {
        tags.clear();
        return {};
    }
    const bool compareByName = feedsSortedByName() || byName;
    sortTags(tags, compareByName, parent->subscriptionOrdering());

    int childCount = 0;
    // The children are the consecutive rows right after the parent's row whose row parent is that
    // parent.
    while (p + 1 + childCount < m_elements.size() && m_rowParents[p + 1 + childCount] == parent)
        ++childCount;

    GRAccount *account = GRAccount::currentAccount();
    QList<int> indexes;
    for (int i = 0; i < tags.size(); ++i) {
        GRTag *tag = tags[i];
        const QString ordering = parent->subscriptionOrdering();
        GRTag *successor = nullptr;
        int index = p + 1 + childCount + i;
        for (int j = 0; j < childCount; ++j) {
            GRTag *child = m_elements[p + 1 + j];
            if (precedes(tag, child, compareByName, ordering)) {
                // As with the roots, adding i accounts for the earlier new children already placed
                // ahead of this one.
                index = p + 1 + j + i;
                successor = child;
                break;
            }
        }
        indexes.append(index);
        // Only a folder's ordering receives sort ids for new children.
        if (account && parent->type() == GRTag::LabelType && lacksSortId(tag, ordering))
            account->insertSortIdForTag(tag, successor, parent);
    }
    return indexes;
}
