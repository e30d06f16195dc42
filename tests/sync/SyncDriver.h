#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "reader/GRAccountDelegate.h"

#include <QList>
#include <QStringList>

class GRAccount;
class GRTag;

// Plays the subscription list's part in a synchronisation, without a screen: after each list it
// starts the next one (recommendations, subscriptions, tags, friends, unread counts); after the
// unread counts, when items are synchronised or the refresh was forced, it hands the tags marked
// for automatic refresh, in list order, to the account's download of all items.
class SyncDriver : public GRAccountDelegate {
public:
    explicit SyncDriver(GRAccount &account);
    ~SyncDriver() override;
    SyncDriver(const SyncDriver &) = delete;
    SyncDriver &operator=(const SyncDriver &) = delete;

    // What the refresh button does; true when the whole synchronisation ended well and the
    // account is idle again.
    bool refresh();

    // The list kinds that succeeded, in order.
    const QList<int> &succeeded() const { return m_succeeded; }
    // "login:<code>" or "<kind>:<domain>:<code>" for each failure.
    const QStringList &failures() const { return m_failures; }
    // The tags handed to the download of all items, and the titles it announced, in order.
    const QList<GRTag *> &handedTags() const { return m_handedTags; }
    const QStringList &announcedTitles() const { return m_announcedTitles; }

    void accountDidFailLoginWithError(GRAccount *account, const foundation::Error &error) override;
    void accountDidSucceedRequest(GRAccount *account, int status) override;
    void accountDidFailRequestError(GRAccount *account, int status, const foundation::Error &error) override;

private:
    bool waitForEnd();
    void endOfChain();
    // The tags in the order the subscription list shows them.
    QList<GRTag *> listOrder() const;

    GRAccount &m_account;
    foundation::NotificationCenter::ObserverToken m_announcements = 0;
    bool m_ended = false;
    QList<int> m_succeeded;
    QStringList m_failures;
    QList<GRTag *> m_handedTags;
    QStringList m_announcedTitles;
};
