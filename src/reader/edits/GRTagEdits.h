#pragma once

#include <QString>

class GRAccount;
class GRTag;

// The user's edits of subscriptions and folders: the tags change at once, then one queued
// operation sends the change to the service. Main thread only.
class GRTagEdits {
public:
    explicit GRTagEdits(GRAccount &account) : m_account(account) {}

    void addFeed(GRTag *feed, GRTag *folder);
    void removeFeed(GRTag *feed, GRTag *folder);
    void retitleFeed(GRTag *feed, const QString &title);
    // The folder named so, made and given the feed unless it exists already.
    GRTag *addFeedToNewFolder(GRTag *feed, const QString &name);
    void retitleFolder(GRTag *folder, const QString &title);
    void removeFolder(GRTag *folder);
    void unsubscribeFeed(GRTag *feed);
    void markAllAsRead(GRTag *tag);

private:
    void removeAllUnReadMark(GRTag *allItems);

    GRAccount &m_account;
};
