/*
 * Works through a queue of tags, refreshing one at a time. startRefresh pops pending tags, skips
 * destroyed or unqualified ones, and starts a tag's newest-items refresh while observing its
 * status. When that status becomes 0, observeValueForKeyPath drops the tag, faulting it when
 * allowed, and then starts the next one. Once nothing is refreshing or pending, finishWhenDone
 * tells the delegate. Pausing only stops the chaining; a refresh already running goes on.
 */
#include "reader/sync/GRDownloadAllItems.h"

#include "platform/foundation/KeyValueChange.h"
#include "reader/sync/GRDownloadAllItemsDelegate.h"
#include "reader/sync/GRStreamRefresh.h"
#include "reader/model/GRTag.h"

#include <algorithm>

GRDownloadAllItems::GRDownloadAllItems(const QList<GRTag *> &tags)
{
    m_pendingTags.reserve(tags.size());
    for (GRTag *tag : tags)
        m_pendingTags.append(PendingTag{tag, tag->lifetime()});
}

GRDownloadAllItems::~GRDownloadAllItems()
{
    m_delegate = nullptr;
    stopRefresh();
}

bool GRDownloadAllItems::qualifies(const GRTag *tag)
{
    return !tag->hasDeleted() && !tag->isDeleted() && tag->status() == 0 && tag->needAutoRefresh() &&
           tag->type() != GRTag::RecommendedSourceType;
}

void GRDownloadAllItems::startRefresh()
{
    // The loop continues only while nothing is refreshing, so at most one tag runs; it keeps
    // popping only past skipped tags.
    while (m_refreshingTags.empty() && !m_pendingTags.isEmpty()) {
        // Taken off the list first: a refresh that ends at once re-enters here.
        const PendingTag next = m_pendingTags.takeFirst();
        if (next.alive.expired() || !qualifies(next.tag))
            continue;
        GRTag *tag = next.tag;
        if (m_delegate)
            m_delegate->downloadAllItemsWillStartRefresh(this, tag);
        addRefreshingTagsObject(tag);
        tag->refreshItemsType(GRTag::RefreshNewest, GRStreamRefresh::PromptNever);
    }
}

void GRDownloadAllItems::stopRefresh()
{
    // Copied first because removeRefreshingTagsObject erases from m_refreshingTags during the
    // loop.
    const QSet<GRTag *> refreshing = refreshingTags();
    for (GRTag *tag : refreshing) {
        removeRefreshingTagsObject(tag);
        tag->cancelAllRequests();
    }
    m_pendingTags.clear();
}

void GRDownloadAllItems::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        return;
    startRefresh();
    // Runs after startRefresh, so a queue emptied entirely of skipped tags still finishes.
    finishWhenDone();
}

QSet<GRTag *> GRDownloadAllItems::refreshingTags() const
{
    QSet<GRTag *> tags;
    for (const RefreshingTag &refreshing : m_refreshingTags)
        if (refreshing.status.object())
            tags.insert(refreshing.tag);
    return tags;
}

void GRDownloadAllItems::addRefreshingTagsObject(GRTag *tag)
{
    const auto found = std::find_if(m_refreshingTags.begin(), m_refreshingTags.end(),
                                    [tag](const RefreshingTag &refreshing) { return refreshing.tag == tag; });
    if (found != m_refreshingTags.end())
        return;
    m_refreshingTags.push_back(RefreshingTag{
        tag, foundation::KeyValueObservation(tag, this, QStringLiteral("status"),
                                             foundation::KeyValueObservingOption::New |
                                                 foundation::KeyValueObservingOption::Old)});
}

void GRDownloadAllItems::removeRefreshingTagsObject(GRTag *tag)
{
    const auto found = std::find_if(m_refreshingTags.begin(), m_refreshingTags.end(),
                                    [tag](const RefreshingTag &refreshing) { return refreshing.tag == tag; });
    if (found == m_refreshingTags.end())
        return;
    // Faulting is only to free memory: not while the tag is being deleted or was stopped by hand,
    // and never over changes not saved yet (an edit's save may wait behind an import), which it
    // would throw away.
    if (found->status.object() && !tag->isDeleted() && !tag->hasDeleted() && !tag->cancelAllManually() &&
        !tag->hasChanges())
        tag->turnIntoFault();
    m_refreshingTags.erase(found);
}

void GRDownloadAllItems::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                                const foundation::KeyValueChange &change, void *)
{
    // A change to any non-zero status leaves the tag running.
    if (keyPath != QLatin1String("status") || change.newValue.toInt() != 0)
        return;
    removeRefreshingTagsObject(static_cast<GRTag *>(object));
    // While paused, the finished tag is still removed but no next tag starts; setPaused(false)
    // picks up from here.
    if (m_paused)
        return;
    startRefresh();
    finishWhenDone();
}

void GRDownloadAllItems::finishWhenDone()
{
    if (m_refreshingTags.empty() && m_pendingTags.isEmpty() && m_delegate)
        m_delegate->downloadAllItemsFinishedDownload(this);
}
