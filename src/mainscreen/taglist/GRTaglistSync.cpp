/*
 * Turns the account's delegate callbacks and status changes into work on the list controller.
 * setAccount pairs the delegate role with two notification observers, and it tears both down,
 * along with any pending retry, before it takes a new account; the destructor relies on this by
 * passing null. The retry delay is shared state: it doubles with each timed-out sign-in up to its
 * cap, and it goes back to the first delay on a successful login or an account change. The
 * account's force-to-refresh flag is set by refresh and cleared by cancel. It is read and cleared
 * once at the end of the chain.
 */
#include "mainscreen/taglist/GRTaglistSync.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "net/OWReachability.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

#include <algorithm>

GRTaglistSync::~GRTaglistSync()
{
    // Detaching here keeps any later callback, notification or retry timer from reaching this
    // object after it is gone.
    setAccount(nullptr);
}

QString GRTaglistSync::statusText(int status)
{
    // Tag and subscription lists share one text, and friends and unread counts each have their
    // own; every status not named here, recommendations and item downloads included, shows the
    // connecting text.
    switch (status) {
    case GRAccount::Idle:
        return {};
    case GRAccount::TagList:
    case GRAccount::SubscriptionList:
        return foundation::localizedString(QStringLiteral("status_sync_subscriptions"),
                                           QStringLiteral("Syncing subscription list..."));
    case GRAccount::UnreadCounts:
        return foundation::localizedString(QStringLiteral("status_sync_unreadcount"),
                                           QStringLiteral("Syncing unread count..."));
    case GRAccount::FriendList:
        return foundation::localizedString(QStringLiteral("status_sync_friends"),
                                           QStringLiteral("Syncing friend list..."));
    default:
        return foundation::localizedString(QStringLiteral("status_login"), QStringLiteral("Connecting..."));
    }
}

QString GRTaglistSync::checkingText(const QString &title)
{
    // For a tag titled Tech this gives the localized word, a space, then "Tech" in double quotes.
    return QStringLiteral("%1 \"%2\"").arg(foundation::localizedString(QStringLiteral("Checking")), title);
}

void GRTaglistSync::setAccount(GRAccount *account)
{
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    // A zero token means no observer is registered, so the tokens are zeroed only after both
    // observers are removed.
    if (m_account) {
        m_account->setDelegate(nullptr);
        center.removeObserver(m_refreshToken);
        center.removeObserver(m_friendsToken);
        m_refreshToken = m_friendsToken = 0;
    }
    // A retry scheduled for the previous account must not fire for the new one, and the backoff
    // starts over.
    cancelSignInRetry();
    m_retryDelay = kFirstRetryDelay;
    m_account = account;
    if (!account)
        return;
    account->setDelegate(this);
    // The handlers capture this, which is why the destructor's setAccount(nullptr) has to remove
    // them.
    m_refreshToken = center.addObserver(GRAccount::TagStartRefreshNotification, account,
                                        [this](const foundation::Notification &note) { tagStartRefresh(note); });
    m_friendsToken = center.addObserver(GRAccount::FriendListDidSyncNotification, account,
                                        [this](const foundation::Notification &) { m_list.reloadTable(); });
}

void GRTaglistSync::accountDidSucceedRequest(GRAccount *account, int status)
{
    // Each success starts the next request in a fixed order: recommendations, subscriptions, tags,
    // friends, unread counts, then endOfChain; any other status starts nothing.
    switch (status) {
    case GRAccount::Recommendations:
        account->requestSubscriptionList();
        break;
    case GRAccount::SubscriptionList:
        account->requestTagList();
        break;
    case GRAccount::TagList:
        account->requestFriendList();
        break;
    case GRAccount::FriendList:
        account->requestUnreadCount();
        break;
    case GRAccount::UnreadCounts:
        endOfChain(account);
        break;
    default:
        break;
    }
}

void GRTaglistSync::accountDidFailRequestError(GRAccount *account, int status, const foundation::Error &)
{
    // Few services offer recommendations: without them the sync goes on. Every other failed
    // list has shown its alert and ends the sync.
    if (status == GRAccount::Recommendations)
        account->requestSubscriptionList();
}

void GRTaglistSync::endOfChain(GRAccount *account)
{
    // The refresh button asks for this one sync; later runs follow the settings again.
    const bool forced = account->isForceToRefresh();
    // The flag is cleared before the check, so a later chain that the button did not start follows
    // the settings alone.
    account->setForceToRefresh(false);
    if (GRConfiguration::sharedInstance()->synchronizeItems() || forced) {
        QList<GRTag *> marked;
        for (GRTag *tag : m_list.arrangedTags()) {
            if (tag->needAutoRefresh())
                marked.append(tag);
        }
        foundation::log(QStringLiteral("Will refresh tags: %1").arg(marked.size()));
        if (!marked.isEmpty()) {
            // Returning here skips icon loading and prefetching for now; statusDidChange switches
            // prefetching on when the DownloadingItems status ends.
            account->startDownloadAllItemsByTags(marked);
            return;
        }
    }
    // Feeds the sync gave a site to now have an icon address.
    m_list.loadIconsForOnscreenRows();
    m_list.switchOnPrefetching();
}

void GRTaglistSync::accountDidLogin(GRAccount *)
{
    // After a good login, the next timeout starts the backoff again at the first delay.
    m_retryDelay = kFirstRetryDelay;
}

void GRTaglistSync::accountDidFailLoginWithError(GRAccount *account, const foundation::Error &error)
{
    // Only timeouts are retried; any error other than 401 or 403 is left alone here.
    if (error.code() == foundation::Error::TimedOut)
        scheduleSignInRetry();
    else if (error.code() == 401 || error.code() == 403)
        m_list.presentChangePasswordForm(account); // the service refuses the password
}

// A service that keeps timing out is asked again later each time, not in a tight loop.
void GRTaglistSync::scheduleSignInRetry()
{
    cancelSignInRetry();
    const std::chrono::milliseconds delay = m_retryDelay;
    // The retry uses the current delay and stores the doubled one for next time: 2 s, 4 s, 8 s, 16
    // s, 32 s, 64 s, then the 120 s cap on every later try.
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetryDelay);
    m_retryTimer = foundation::Clock::current().schedule(delay, std::chrono::milliseconds(0), [this] {
        // Cleared first, so a later cancelSignInRetry does not cancel a timer that has already
        // fired.
        m_retryTimer = 0;
        // The account may have signed in or lost the network while waiting, so the run happens
        // only when it is still valid, signed out and the network is reachable.
        if (m_account && m_account->isValid() && !m_account->isLogin()
            && OWReachability::sharedInstance().canAccessNetwork())
            m_account->run();
    });
}

void GRTaglistSync::cancelSignInRetry()
{
    if (m_retryTimer)
        foundation::Clock::current().cancel(m_retryTimer);
    m_retryTimer = 0;
}

void GRTaglistSync::statusDidChange(int oldStatus)
{
    // The strip is refreshed on every change; the switch acts on the status that has just ended.
    m_list.updateStatusView();
    switch (oldStatus) {
    case GRAccount::TagList:
        m_list.updateTableView();
        // The first-sort flag is dropped after the first rebuild that follows a tag list.
        if (m_account && m_account->firstSortTag())
            m_account->setFirstSortTag(false);
        break;
    case GRAccount::UnreadCounts:
        // After unread counts, the table is rebuilt only while tagsShowType is 1.
        if (GRConfiguration::sharedInstance()->tagsShowType() == 1)
            m_list.updateTableView();
        break;
    case GRAccount::DownloadingItems:
        m_list.switchOnPrefetching();
        break;
    case GRAccount::FriendList:
        m_list.configPeopleYouFollow();
        break;
    default:
        break;
    }
}

void GRTaglistSync::tagStartRefresh(const foundation::Notification &notification)
{
    // A notification without a "title" entry shows empty quotes.
    m_list.updateStatusViewWithText(checkingText(notification.userInfo.value(QStringLiteral("title")).toString()),
                                    true);
}

void GRTaglistSync::refresh()
{
    if (!m_account)
        return;
    // Forcing makes endOfChain download the marked tags even while the item sync setting is off.
    m_account->setForceToRefresh(true);
    m_account->refresh();
}

void GRTaglistSync::cancel()
{
    if (!m_account)
        return;
    // Clearing the flag keeps a cancelled forced refresh from forcing the next automatic chain.
    m_account->setForceToRefresh(false);
    m_account->cancelAllRequests();
}
