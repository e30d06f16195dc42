#pragma once

#include <QList>

class GRAccount;
class GRTag;

// The rows of the subscription list's groups in the order the user sees them, from the account
// and the list's settings (show-updated filter, sort type, open folders).
class GRTaglistArrangement {
public:
    // Every folder open, or only the folders the user opened.
    enum Mode { AllFoldersOpen = 1, OpenFoldersOnly = 2 };

    explicit GRTaglistArrangement(GRAccount *account) : m_account(account) {}

    // All items, kept unread, starred, shared, notes, comments, recommended items: the ones the
    // account has.
    QList<GRTag *> arrangedStates() const;
    QList<GRTag *> arrangedFriends() const;
    QList<GRTag *> arrangedChildrenForTag(GRTag *folder) const;
    // Folders and top-level feeds in the user's order, the recommended sources first, each open
    // folder followed by its children.
    QList<GRTag *> arrangedSubscriptionsWithMode(Mode mode) const;
    // Every tag of the three groups, the group on screen (a GRGroup type) first; every folder open.
    QList<GRTag *> arrangedTags(int showingGroup) const;

private:
    static bool showsUpdatedOnly();

    GRAccount *m_account;
};
