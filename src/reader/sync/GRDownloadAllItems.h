#pragma once

#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"

#include <QList>
#include <QSet>
#include <memory>
#include <vector>

class GRDownloadAllItemsDelegate;
class GRTag;

// Fetches the newest items of a list of tags, one tag at a time: each tag's own stream refresh
// is started and the next tag waits until the tag's "status" is back to 0 (a failed refresh
// returns to 0 as well, so one bad tag never stalls the rest). Main thread only.
//
// Tags destroyed while they wait are skipped. A tag that is done is turned into a fault, unless
// it has unsaved changes, so that a long download does not keep every tag's items in memory.
class GRDownloadAllItems : public foundation::KeyValueObserver {
public:
    explicit GRDownloadAllItems(const QList<GRTag *> &tags);
    ~GRDownloadAllItems() override;
    GRDownloadAllItems(const GRDownloadAllItems &) = delete;
    GRDownloadAllItems &operator=(const GRDownloadAllItems &) = delete;

    void setDelegate(GRDownloadAllItemsDelegate *delegate) { m_delegate = delegate; }

    // Starts the next qualifying pending tag unless one is refreshing; skipped tags are dropped.
    void startRefresh();
    // Cancels the refreshing tag and forgets the pending ones.
    void stopRefresh();

    // While paused no further tag starts. Clearing it starts the next tag, or finishes when
    // nothing is left.
    void setPaused(bool paused);

    QSet<GRTag *> refreshingTags() const;
    int pendingCount() const { return int(m_pendingTags.size()); }

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

private:
    struct PendingTag {
        GRTag *tag;
        std::weak_ptr<const void> alive;
    };
    struct RefreshingTag {
        GRTag *tag;
        foundation::KeyValueObservation status;
    };

    static bool qualifies(const GRTag *tag);
    void addRefreshingTagsObject(GRTag *tag);
    void removeRefreshingTagsObject(GRTag *tag);
    // Tells the delegate when nothing is refreshing or pending; the last thing a caller does.
    void finishWhenDone();

    QList<PendingTag> m_pendingTags;
    std::vector<RefreshingTag> m_refreshingTags;
    GRDownloadAllItemsDelegate *m_delegate = nullptr;
    bool m_paused = false;
};
