#pragma once

#include "platform/foundation/KeyValueChange.h"

#include <QList>
#include <QSet>

class GRGroup;
class GRTag;
class GRiPadTaglistController;

// Keeps the subscription list's rows in step with the account between two full rebuilds, row by
// row and animated: folders and the people-you-follow node open and close, tags come and go as the
// account's tag set changes, feeds move into and out of folders, and in show-updated mode tags that
// were read wait here until the user moves on, so that the row being read never disappears under
// the user's finger.
class GRTaglistRowUpdates {
public:
    explicit GRTaglistRowUpdates(GRiPadTaglistController &list) : m_list(list) {}

    // A change of the account's "tags" relationship.
    void receiveObserverForTags(const foundation::KeyValueChange &change);
    // A change of the account's "tagChangeInfo" record; the record is consumed.
    void receiveObserverForTagChangeInfo(const foundation::KeyValueChange &change);

    // Shows or hides the rows of a tag's children after its expansion changed.
    void expandLabel(GRTag *tag);
    // Rows for the tags that are not listed yet, at their place in the user's order, under the
    // parent folder or at the top level.
    void addObjects(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent = nullptr);
    // Takes the tags' rows under the parent (or their top-level rows, or with `everyRow` all of
    // them) out of the group; an item list showing one of the tags closes.
    void removeObjects(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent = nullptr, bool everyRow = false);
    // The same rows, for tags that only move between folders: their item list stays open.
    void removeRows(const QList<GRTag *> &tags, GRGroup *group, GRTag *parent = nullptr, bool everyRow = false);
    // Takes the read tags collected in show-updated mode out of the Subscriptions group.
    void removeShowNewReadedTags();

    const QList<GRTag *> &showNewDeleteTags() const { return m_showNewDeleteTags; }
    void clearShowNewDeleteTags() { m_showNewDeleteTags.clear(); }

    // Row changes from the list's own moves are not handled.
    bool ignoreKVO() const { return m_ignoreKVO; }
    void setIgnoreKVO(bool ignore) { m_ignoreKVO = ignore; }

private:
    void collectForRemoval(GRTag *tag);
    void unreadCountRoseFromZero(GRTag *tag);
    // False when the change record must stay: opening a folder made a new one.
    bool childrenChanged(GRTag *tag, int changedType, const QList<GRTag *> &children);
    void scheduleSeparatorFix();
    static bool showsUpdatedOnly();

    GRiPadTaglistController &m_list;
    QList<GRTag *> m_showNewDeleteTags;
    bool m_ignoreKVO = false;
};
