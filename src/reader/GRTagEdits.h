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

private:
    GRAccount &m_account;
};
