#pragma once

#include "mainscreen/taglist/GRPrefetchWalk.h"
#include "platform/store/ObjectId.h"
#include "reading/offline/GRFulltextDownloaderDataSource.h"
#include "reading/offline/GRImagesLoaderDataSource.h"

#include <QList>
#include <memory>

class GRItem;
class GRiPadTaglistController;
namespace store {
class Context;
}

// The subscription list's part in offline reading: the background source of the picture loader
// and of the full-text downloader. Each walks the list's tags in list order, item by item, and
// offers the next item still to be done, until nothing is left; switching a walk off and on goes
// on where it was, and one that had ended starts again (after every sync, a setting change or the
// network's return). A tag's full text switched on or off takes effect for the walk at once.
// An item whose pictures the disk refused keeps its picture status and waits for the next walk.
// What the loaders store reaches the disk within seconds, and at once when a walk has just found
// nothing left to offer. Items whose work finished are turned back into faults in batches after a
// save, so a long prefetch does not keep the store in memory.
class GRTaglistPrefetch : public GRImagesLoaderDataSource, public GRFulltextDownloaderDataSource {
public:
    // Finished items held before they are let go.
    static constexpr int FaultBatch = 100;

    explicit GRTaglistPrefetch(GRiPadTaglistController &list);
    ~GRTaglistPrefetch() override;
    GRTaglistPrefetch(const GRTaglistPrefetch &) = delete;
    GRTaglistPrefetch &operator=(const GRTaglistPrefetch &) = delete;

    bool isAvailableLoadImages() const { return m_availableLoadImages; }
    void setAvailableLoadImages(bool available);
    bool isAvailableLoadFulltext() const { return m_availableLoadFulltext; }
    void setAvailableLoadFulltext(bool available);
    // Back to the first tag, loaders stopped (an account change).
    void resetImageLoading();
    void resetFulltextLoading();
    // Saves and lets go of the finished items once there are more than a batch of them.
    void faultItemsIfNeeded();
    int heldItemCount() const { return int(m_faultItems.size()); }

    QList<GRPictureRef> picturesForLoader(GRImagesLoader *loader, store::ObjectId *identity) override;
    void imagesLoaderFinishedIdentity(GRImagesLoader *loader, const store::ObjectId &identity) override;
    void imagesLoaderPostponedIdentity(GRImagesLoader *loader, const store::ObjectId &identity) override;
    void imagesLoaderLoadedAnImage(GRImagesLoader *loader, GRImageRequest *request) override;
    QString urlForLoader(GRFulltextDownloader *loader, store::ObjectId *identity) override;
    void fulltextLoaderFinishedIdentity(GRFulltextDownloader *loader, const store::ObjectId &identity) override;

private:
    static store::Context *context();
    static QList<store::ObjectId> idsOf(const QList<class GRTag *> &tags);
    GRItem *existingItem(const store::ObjectId &identity) const;
    // Holds a finished item for the next batch, unless the reader shows it.
    void finished(GRItem *item);
    // Saves what the walk's last items brought, once for each time the walk runs out.
    static void walkIsThrough(bool &offered);
    // A "Turn all on" switches every tag in one turn: the walk follows once, in the next.
    void fulltextSwitchesChanged();

    GRiPadTaglistController &m_list;
    GRPrefetchWalk m_pictureWalk;
    GRPrefetchWalk m_fulltextWalk;
    bool m_availableLoadImages = false;
    bool m_availableLoadFulltext = false;
    // Whether each walk has offered an item since it last ran out.
    bool m_picturesOffered = false;
    bool m_fulltextOffered = false;
    QList<store::ObjectId> m_faultItems;
    bool m_switchesChanged = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
