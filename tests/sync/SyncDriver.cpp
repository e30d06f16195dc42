/*
 * Drives a whole synchronisation without a screen by acting as the account's delegate. refresh
 * forces a refresh and waits. Each successful list starts the next through requestNextList until
 * the unread counts, where endOfChain hands the tags off. A failure or the end of the chain sets
 * m_ended, but waitForEnd also waits for the account to be idle, because the item download goes on
 * after that flag is set.
 */
#include "SyncDriver.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"
#include "support/ListChain.h"

#include <QTest>

namespace {
// A download of some thousand items on a loaded machine.
constexpr int SyncTimeoutMs = 60000;
} // namespace

SyncDriver::SyncDriver(GRAccount &account)
    : m_account(account)
{
    m_account.setDelegate(this);
    // It observes only refresh announcements from this account and records their titles.
    m_announcements = foundation::NotificationCenter::defaultCenter().addObserver(
        GRAccount::TagStartRefreshNotification, &m_account,
        [this](const foundation::Notification &note) { m_announcedTitles.append(note.userInfo.value("title").toString()); });
}

SyncDriver::~SyncDriver()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_announcements);
    // The delegate is cleared only if it still points here.
    if (m_account.delegate() == this)
        m_account.setDelegate(nullptr);
}

bool SyncDriver::refresh()
{
    m_account.setForceToRefresh(true);
    m_account.refresh();
    const bool ended = waitForEnd();
    // The forced flag is reset even when the wait timed out.
    m_account.setForceToRefresh(false);
    return ended;
}

bool SyncDriver::waitForEnd()
{
    m_ended = false;
    // m_ended is cleared first, so an earlier run's end does not count. Because m_failures is
    // never cleared, a failure from an earlier run also makes the result false.
    const bool ended = QTest::qWaitFor([this] { return m_ended && m_account.status() == GRAccount::Idle; }, SyncTimeoutMs);
    return ended && m_failures.isEmpty();
}

void SyncDriver::accountDidFailLoginWithError(GRAccount *, const foundation::Error &error)
{
    m_failures.append(QStringLiteral("login:%1").arg(error.code()));
    m_ended = true;
}

void SyncDriver::accountDidSucceedRequest(GRAccount *account, int status)
{
    m_succeeded.append(status);
    if (status == GRAccount::UnreadCounts)
        endOfChain();
    else
        testsupport::requestNextList(*account, status);
}

void SyncDriver::accountDidFailRequestError(GRAccount *, int status, const foundation::Error &error)
{
    m_failures.append(QStringLiteral("%1:%2:%3").arg(status).arg(error.domain()).arg(error.code()));
    m_ended = true;
}

void SyncDriver::endOfChain()
{
    if (GRConfiguration::sharedInstance()->synchronizeItems() || m_account.isForceToRefresh()) {
        QList<GRTag *> tags;
        for (GRTag *tag : listOrder()) {
            if (tag->needAutoRefresh())
                tags.append(tag);
        }
        m_handedTags = tags;
        m_account.startDownloadAllItemsByTags(tags);
    }
    // The screen would switch on picture and full-text prefetching here; there is none.
    m_ended = true;
}

QList<GRTag *> SyncDriver::listOrder() const
{
    const QSet<GRTag *> all = m_account.tags();
    QList<GRTag *> tags(all.cbegin(), all.cend());
    // This sorts by the account's root ordering, since a QSet gives no usable order.
    sortTagsByOrdering(tags, m_account.rootSubscriptionOrdering());
    return tags;
}
