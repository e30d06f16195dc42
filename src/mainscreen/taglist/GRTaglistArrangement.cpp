/*
 * Builds the ordered row lists for the subscription list's three groups from the account's tags
 * and the shared configuration. When the show-type setting is 1, tags with no unread items are
 * dropped. The remaining tags are ordered either by name or by a stored ordering string.
 * arrangedTags joins the three lists with the group on screen first. Nothing is cached, so every
 * call reads the account and settings afresh.
 */
#include "mainscreen/taglist/GRTaglistArrangement.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"

#include <algorithm>

namespace {

void sortByName(QList<GRTag *> &tags)
{
    // A stable sort keeps tags that customerOrder ranks equal in their incoming order; a negative
    // result puts a before b.
    std::stable_sort(tags.begin(), tags.end(), [](const GRTag *a, const GRTag *b) { return a->customerOrder(b) < 0; });
}

void keepUnread(QList<GRTag *> &tags)
{
    tags.removeIf([](const GRTag *tag) { return tag->unreadCount() == 0; });
}

} // namespace

bool GRTaglistArrangement::showsUpdatedOnly()
{
    return GRConfiguration::sharedInstance()->tagsShowType() == 1;
}

QList<GRTag *> GRTaglistArrangement::arrangedStates() const
{
    // Without an account there is nothing to list.
    if (!m_account)
        return {};
    QList<GRTag *> states;
    for (GRTag *state : {m_account->stateAllItems(), m_account->stateKeptUnread(), m_account->stateStarred(),
                         m_account->stateShared(), m_account->stateNotes(), m_account->stateComments(),
                         m_account->stateRecommendedItems()}) {
        // A state the account lacks comes back null and is skipped, so the list can hold fewer
        // than seven.
        if (state)
            states.append(state);
    }
    return states;
}

QList<GRTag *> GRTaglistArrangement::arrangedFriends() const
{
    GRTag *people = m_account ? m_account->statePeopleYouFollow() : nullptr;
    if (!people)
        return {};
    // The children come in the container's own order; the name sort below sets the order shown.
    QList<GRTag *> friends = people->children().values();
    if (showsUpdatedOnly())
        keepUnread(friends);
    sortByName(friends);
    return friends;
}

QList<GRTag *> GRTaglistArrangement::arrangedChildrenForTag(GRTag *folder) const
{
    QList<GRTag *> children = folder->filteredChildren().values();
    // Sort type 1 sorts by name; any other value follows the folder's stored subscription
    // ordering.
    if (GRConfiguration::sharedInstance()->feedSortType() == 1)
        sortByName(children);
    else
        sortTagsByOrdering(children, folder->subscriptionOrdering());
    return children;
}

QList<GRTag *> GRTaglistArrangement::arrangedSubscriptionsWithMode(Mode mode) const
{
    if (!m_account)
        return {};
    QList<GRTag *> roots = m_account->categories().values() + m_account->rootSubscriptions().values();
    if (showsUpdatedOnly())
        keepUnread(roots);
    GRTag *recommended = m_account->stateRecommendedSources();
    // The recommended sources are taken out before sorting and put back first, so they head the
    // list even when the unread filter dropped them; removeAll does nothing when the tag is null
    // or absent.
    roots.removeAll(recommended);
    // A set firstSortTag also forces the name sort, whatever the sort type.
    if (GRConfiguration::sharedInstance()->feedSortType() == 1 || m_account->firstSortTag())
        sortByName(roots);
    else
        sortTagsByOrdering(roots, m_account->rootSubscriptionOrdering());
    if (recommended)
        roots.prepend(recommended);

    QList<GRTag *> rows;
    for (GRTag *root : roots) {
        rows.append(root);
        // In OpenFoldersOnly mode only the folders the user expanded contribute children; each
        // folder's children follow it directly in one flat list.
        const bool open = mode == AllFoldersOpen || root->isExpand();
        if (open && !root->children().isEmpty())
            rows.append(arrangedChildrenForTag(root));
    }
    return rows;
}

QList<GRTag *> GRTaglistArrangement::arrangedTags(int showingGroup) const
{
    const QList<GRTag *> subscriptions = arrangedSubscriptionsWithMode(AllFoldersOpen);
    const QList<GRTag *> states = arrangedStates();
    const QList<GRTag *> friends = arrangedFriends();
    // For example, Home gives states, then subscriptions, then friends.
    switch (showingGroup) {
    case GRGroup::Home:
        return states + subscriptions + friends;
    case GRGroup::PeopleYouFollow:
        return friends + subscriptions + states;
    default:
        return subscriptions + states + friends;
    }
}
