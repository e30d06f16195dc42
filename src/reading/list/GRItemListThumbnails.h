#pragma once

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/ObservablePointer.h"
#include "platform/store/ObjectId.h"
#include "reading/offline/OWCachePicOperation.h"
#include "reading/offline/OWThumbOperation.h"

#include <QList>
#include <QSet>
#include <memory>
#include <vector>

class GRItem;
class GRTag;

// The thumbnails of an item list's items: cut one at a time from the item's first stored picture
// larger than a thumbnail, written to the account's thumbnail folder on a queue of their own, and
// named on the item once written; an item without such a picture is named "None". The names
// reach the store within seconds. Items whose name was set are turned back into faults in
// batches, after the store saved, to keep memory low.
class GRItemListThumbnails : public OWThumbOperationDelegate, public OWCachePicOperationDelegate {
public:
    // More items than this waiting are turned into faults.
    static constexpr int kFaultBatch = 20;

    GRItemListThumbnails();
    ~GRItemListThumbnails() override;
    GRItemListThumbnails(const GRItemListThumbnails &) = delete;
    GRItemListThumbnails &operator=(const GRItemListThumbnails &) = delete;

    // The tag whose context the items are found in.
    void setTag(GRTag *tag);
    void fetchThumbImageByItem(GRItem *item);
    // Every operation under way is dropped, their late reports reach nobody, and no item is left
    // waiting to become a fault.
    void cancelAll();
    bool isCutting(const store::ObjectId &item) const { return m_cutting.contains(item); }
    const QList<GRItem *> &faultItems() const { return m_faultItems; }
    // Drops an item that goes away from the items waiting to become faults.
    void forget(GRItem *item) { m_faultItems.removeAll(item); }
    void faultItemsIfNeeded();
    // Thumbnails written by every list of the process.
    static int writtenCount();

    void thumbOperationDidFinished(OWThumbOperation *operation) override;
    void didFinishedCachedPic(OWCachePicOperation *operation) override;
    void didFailedCachedPic(OWCachePicOperation *operation) override;

private:
    GRItem *itemWithId(const store::ObjectId &id) const;
    static void nameThumbnail(GRItem *item, const QString &name);
    void finishedCutting(const store::ObjectId &item);

    foundation::ObservablePointer<GRTag> m_tag; // gone with its store
    QSet<store::ObjectId> m_cutting;
    QList<GRItem *> m_faultItems;
    std::vector<std::shared_ptr<foundation::Operation>> m_operations;
    foundation::OperationQueue m_thumbsOperationQueue{1};
    foundation::OperationQueue m_cachePicQueue;
};
