#include "mainscreen/taglist/GRGroup.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"

#include <algorithm>

namespace {

bool feedsSortedByName()
{
    return GRConfiguration::sharedInstance()->feedSortType() == 1;
}

// "Ascending": the first tag goes before the second.
bool precedes(const GRTag *first, const GRTag *second, bool byName, const QString &ordering)
{
    return (byName ? first->customerOrder(second) : compareTagsByOrdering(first, second, ordering)) < 0;
}

void sortTags(QList<GRTag *> &tags, bool byName, const QString &ordering)
{
    std::stable_sort(tags.begin(), tags.end(),
                     [&](const GRTag *a, const GRTag *b) { return precedes(a, b, byName, ordering); });
}

bool lacksSortId(const GRTag *tag, const QString &ordering)
{
    return !tag->sortid().isEmpty() && orderingPosition(ordering, tag->sortid()) < 0;
}

} // namespace

bool GRGroup::isExpand() const
{
    return GRConfiguration::sharedInstance()->valueForKey(m_isExpandKey).toBool();
}

void GRGroup::setIsExpand(bool expand)
{
    if (expand != isExpand())
        GRConfiguration::sharedInstance()->setValue(expand, m_isExpandKey);
}

void GRGroup::insertElements(const QList<GRTag *> &tags, const QList<int> &indexes)
{
    Q_ASSERT(tags.size() == indexes.size());
    willChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
    for (qsizetype i = 0; i < tags.size(); ++i)
        m_elements.insert(std::clamp<qsizetype>(indexes[i], 0, m_elements.size()), tags[i]);
    didChange(foundation::KeyValueChange::Insertion, indexes, ElementsKey);
}

void GRGroup::removeElementsAtIndexes(const QList<int> &indexes)
{
    willChange(foundation::KeyValueChange::Removal, indexes, ElementsKey);
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it >= 0 && *it < m_elements.size())
            m_elements.removeAt(*it);
    }
    didChange(foundation::KeyValueChange::Removal, indexes, ElementsKey);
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
    for (int i = index - 1; i >= 0; --i) {
        GRTag *above = m_elements[i];
        if (!above->hasParents())
            return above->children().contains(tag) ? above : nullptr;
    }
    return nullptr;
}

int GRGroup::indexOfElement(GRTag *tag, GRTag *parent) const
{
    if (!parent)
        return int(m_elements.indexOf(tag));
    const int p = int(m_elements.indexOf(parent));
    if (p < 0)
        return NotFound;
    for (int i = p + 1; i < m_elements.size(); ++i) {
        // The next folder ends the parent's rows.
        if (m_elements[i]->type() == GRTag::LabelType)
            return NotFound;
        if (m_elements[i] == tag)
            return i;
    }
    return NotFound;
}

QList<int> GRGroup::indexesOfElements(const QList<GRTag *> &tags, GRTag *parent) const
{
    QList<int> indexes;
    if (!parent) {
        for (GRTag *tag : tags) {
            const int i = int(m_elements.indexOf(tag));
            if (i >= 0 && !indexes.contains(i))
                indexes.append(i);
        }
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }
    const int p = int(m_elements.indexOf(parent));
    if (p < 0)
        return indexes;
    for (int i = p + 1; i < m_elements.size(); ++i) {
        if (tags.contains(m_elements[i]))
            indexes.append(i);
        else if (!m_elements[i]->hasParents())
            break;
    }
    return indexes;
}

bool GRGroup::sortsByName(bool byName) const
{
    return m_type != Subscriptions || feedsSortedByName() || byName;
}

QList<int> GRGroup::indexesForInsertionOfElements(QList<GRTag *> &tags, GRTag *parent, bool byName)
{
    return parent ? indexesForNewChildren(tags, parent, byName) : indexesForInsertionOfElements(tags, m_elements, byName);
}

QList<int> GRGroup::indexesForInsertionOfElements(QList<GRTag *> &tags, const QList<GRTag *> &elements, bool byName)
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
        int index = int(elements.size()) + i;
        for (int j = 0; j < elements.size(); ++j) {
            GRTag *root = elements[j];
            if (root->hasParents())
                continue;
            // Equal tags do not stop the walk: a new tag goes after existing equal ones.
            if (precedes(tag, root, compareByName, ordering)) {
                index = j + i;
                successor = root;
                break;
            }
        }
        indexes.append(index);
        const bool folderOrFeed = tag->type() == GRTag::LabelType || tag->type() == GRTag::SubscriptionType;
        if (account && folderOrFeed && lacksSortId(tag, ordering))
            account->insertSortIdForTag(tag, successor, nullptr);
    }
    return indexes;
}

QList<int> GRGroup::indexesForNewChildren(QList<GRTag *> &tags, GRTag *parent, bool byName)
{
    const int p = int(m_elements.indexOf(parent));
    if (p < 0) {
        tags.clear();
        return {};
    }
    const bool compareByName = feedsSortedByName() || byName;
    sortTags(tags, compareByName, parent->subscriptionOrdering());

    int childCount = 0;
    while (p + 1 + childCount < m_elements.size() && m_elements[p + 1 + childCount]->hasParents())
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
                index = p + 1 + j + i;
                successor = child;
                break;
            }
        }
        indexes.append(index);
        if (account && parent->type() == GRTag::LabelType && lacksSortId(tag, ordering))
            account->insertSortIdForTag(tag, successor, parent);
    }
    return indexes;
}
