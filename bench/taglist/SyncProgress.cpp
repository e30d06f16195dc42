/*
 * Follows an account's status through key-value observation of its "status" key, and counts the
 * tag-refresh notifications it posts, so that a caller can block in waitForEnd until the sync
 * ends. The end is the account turning Idle directly from the status passed as lastStatus.
 * observeValueForKeyPath keeps the status history, marks the end and quits whatever loop
 * waitForEnd is running. phase and history turn those numbers into names for reports.
 */
#include "SyncProgress.h"

#include "reader/GRAccount.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Unknown values fall back to their number, so a status of 42 reads "42".
QString statusName(int status)
{
    switch (status) {
    case GRAccount::Idle:
        return QStringLiteral("idle");
    case GRAccount::SigningIn:
        return QStringLiteral("signing in");
    case GRAccount::TagList:
        return QStringLiteral("tag list");
    case GRAccount::FriendList:
        return QStringLiteral("friend list");
    case GRAccount::SubscriptionList:
        return QStringLiteral("subscription list");
    case GRAccount::UnreadCounts:
        return QStringLiteral("unread counts");
    case GRAccount::Token:
        return QStringLiteral("token");
    case GRAccount::DownloadingItems:
        return QStringLiteral("downloading items");
    case GRAccount::Recommendations:
        return QStringLiteral("recommendations");
    default:
        return QString::number(status);
    }
}

} // namespace

SyncProgress::SyncProgress(GRAccount &account, int lastStatus)
    : m_account(account),
      m_status(&account, this, QStringLiteral("status"),
               foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old),
      m_lastStatus(lastStatus)
{
    // The token is kept so the destructor can remove this observer; the lambda captures this and
    // must not outlive the object.
    m_tagStarts = foundation::NotificationCenter::defaultCenter().addObserver(
        GRAccount::TagStartRefreshNotification, &account, [this](const foundation::Notification &note) {
            ++m_startedTags;
            m_refreshingTitle = note.userInfo.value(QStringLiteral("title")).toString();
        });
}

SyncProgress::~SyncProgress()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_tagStarts);
}

bool SyncProgress::waitForEnd(int timeoutMs)
{
    if (m_ended)
        return true;
    // The application's own kind of loop: it sleeps until an event comes.
    QEventLoop loop;
    // The timer is bound to the local loop, so when the sync ends first the pending quit goes with
    // the loop.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Set only while exec runs, so a status change can quit the loop; cleared afterwards because
    // the loop is a local that is about to go.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    return m_ended;
}

QString SyncProgress::phase() const
{
    const int status = m_account.status();
    if (status != GRAccount::DownloadingItems)
        return statusName(status);
    return QStringLiteral("%1, tag %2 \"%3\"").arg(statusName(status)).arg(m_startedTags).arg(m_refreshingTitle);
}

QString SyncProgress::history() const
{
    QStringList names;
    for (int status : m_statuses)
        names.append(statusName(status));
    return names.join(QStringLiteral(" > "));
}

void SyncProgress::observeValueForKeyPath(const QString &, foundation::Observable *,
                                          const foundation::KeyValueChange &change, void *)
{
    const int status = change.newValue.toInt();
    // Repeats of the same status are collapsed: changes 4, 4, 2 are kept as 4, 2.
    if (m_statuses.isEmpty() || m_statuses.last() != status)
        m_statuses.append(status);
    // Idle reached from any other status, for example after a failed sign-in, is not an end.
    if (status == GRAccount::Idle && change.oldValue.toInt() == m_lastStatus) {
        m_ended = true;
        if (m_loop)
            m_loop->quit();
    }
}
