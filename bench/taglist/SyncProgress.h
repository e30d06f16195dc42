#pragma once

#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QString>

class QEventLoop;

class GRAccount;

// Follows a synchronisation of the account from the outside: the statuses it goes through, the
// tags the download of all items starts, and its end: the account idle again after the last
// status (the download of all items, or the unread counts when items are not synchronised).
class SyncProgress : public foundation::KeyValueObserver {
public:
    SyncProgress(GRAccount &account, int lastStatus);
    ~SyncProgress() override;
    SyncProgress(const SyncProgress &) = delete;
    SyncProgress &operator=(const SyncProgress &) = delete;

    // Runs the main loop until the synchronisation ends; false when it did not within the time.
    bool waitForEnd(int timeoutMs);
    int startedTags() const { return m_startedTags; }
    // "<status> <n>/<tag>", for what ran when the main loop stalled.
    QString phase() const;
    // The statuses passed through, in order ("4 2 3 5 7 0").
    QString history() const;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

private:
    GRAccount &m_account;
    foundation::KeyValueObservation m_status;
    foundation::NotificationCenter::ObserverToken m_tagStarts = 0;
    QList<int> m_statuses;
    QString m_refreshingTitle;
    int m_lastStatus;
    int m_startedTags = 0;
    bool m_ended = false;
    QEventLoop *m_loop = nullptr;
};
