#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "reader/GRAccountDelegate.h"

#include <QString>
#include <chrono>

class GRiPadTaglistController;

// The subscription list's part in a synchronisation: as the account's delegate it starts the next
// list request after each success (recommendations, subscriptions, tags, friends, unread counts),
// then downloads the items of the tags marked for automatic refresh or switches the offline
// prefetching on; it follows the account's status in the list's status strip and rebuilds the
// list when a list request has been merged. A sign-in that timed out is tried again, later each
// time, while the network is there.
class GRTaglistSync : public GRAccountDelegate {
public:
    explicit GRTaglistSync(GRiPadTaglistController &list) : m_list(list) {}
    ~GRTaglistSync() override;
    GRTaglistSync(const GRTaglistSync &) = delete;
    GRTaglistSync &operator=(const GRTaglistSync &) = delete;

    // The status strip's text for an account status; empty when idle.
    static QString statusText(int status);
    // The strip's text while the download of all items checks a tag.
    static QString checkingText(const QString &title);

    // Becomes the account's delegate and listens to its announcements; null lets go.
    void setAccount(GRAccount *account);

    void accountDidLogin(GRAccount *account) override;
    void accountDidSucceedRequest(GRAccount *account, int status) override;
    void accountDidFailLoginWithError(GRAccount *account, const foundation::Error &error) override;
    void accountDidFailRequestError(GRAccount *account, int status, const foundation::Error &error) override;

    // The account's "status" changed from `oldStatus`.
    void statusDidChange(int oldStatus);

    // The toolbar's refresh and cancel buttons.
    void refresh();
    void cancel();

    // The wait before the next sign-in retry.
    static constexpr std::chrono::milliseconds kFirstRetryDelay{2000};
    static constexpr std::chrono::milliseconds kLongestRetryDelay{120000};
    std::chrono::milliseconds retryDelay() const { return m_retryDelay; }

private:
    void endOfChain(GRAccount *account);
    void scheduleSignInRetry();
    void cancelSignInRetry();
    void tagStartRefresh(const foundation::Notification &notification);

    GRiPadTaglistController &m_list;
    GRAccount *m_account = nullptr;
    foundation::NotificationCenter::ObserverToken m_refreshToken = 0;
    foundation::NotificationCenter::ObserverToken m_friendsToken = 0;
    foundation::Clock::TimerId m_retryTimer = 0;
    std::chrono::milliseconds m_retryDelay = kFirstRetryDelay;
};
