#pragma once

#include <QSet>
#include <QString>

class GRAccount;
class GRItem;
class GROperation;
class GRTag;

// The user's edits of an item's flags: each changes the item, and the unread counts that follow
// it, at once, then queues one operation that sends the same change to the service.
// Main thread only.
class GRItemEdits {
public:
    explicit GRItemEdits(GRAccount &account) : m_account(account) {}

    void markItemAsRead(GRItem *item, GRTag *tag);
    void markItemAsKeepUnread(GRItem *item, GRTag *tag);
    void markItemAsUnkeepUnread(GRItem *item, GRTag *tag);
    void markItemAsStarred(GRItem *item);
    void markItemAsUnstarred(GRItem *item);
    void markItemAsLike(GRItem *item);
    void markItemAsUnlike(GRItem *item);
    void markItemAsShared(GRItem *item);
    void markItemAsUnShared(GRItem *item);
    void shareItem(GRItem *item, const QString &notes);

private:
    // Sets the read flag and moves the unread counts of the tags that follow the item by one.
    void setItemRead(GRItem *item, bool read, GRTag *tag);
    // The tags whose unread count follows the item while the user reads the current tag.
    QSet<GRTag *> itemTags(GRItem *item, GRTag *currentTag);
    // Queues the call the builder makes for the item, counted against the tag when one is given.
    void queue(GRItem *item, void (GROperation::*builder)(const QString &), GRTag *tag = nullptr);

    GRAccount &m_account;
};
