#pragma once

#include "platform/foundation/KeyValueObserver.h"
#include "platform/store/ObjectId.h"
#include "reader/model/GRPicture.h"
#include "reading/offline/GRImageRequestDelegate.h"
#include "reading/offline/OWRequestQueue.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

class GRImageRequest;
class GRImagesLoaderDataSource;

// Set while the settings screen deletes the current account's cached pictures.
extern bool gIsDeletingImages;

// The process's picture downloader: pictures of items, icons of feeds, photos of followed people.
// It pulls one owner at a time from its sources (the high-priority source first) while fewer
// requests than its concurrent count are queued, and hands every finished download to the
// background source. It tells that source too when an owner's last picture has ended: finished,
// or postponed when a picture was had but the disk refused its file. The count is a base count
// (setConcurrentCount), doubled while a high-priority source is set, and never below one. Main
// thread only.
//
// Wiring (done by its users): the subscription list becomes the data source with a count of 2 and
// sends beginLoad when prefetching starts; the visible item list sets itself as the high-priority
// source and clears it when it goes; stopLoad on a memory warning and when prefetching stops.
class GRImagesLoader : public QObject, public GRImageRequestDelegate, private foundation::KeyValueObserver {
    Q_OBJECT
public:
    // Downloads whose pictures are still being checked and stored off the main thread hold back
    // new owners beyond this many, so that a fast network cannot pile bodies up in memory.
    static constexpr int PreparingLimit = 8;

    static GRImagesLoader *sharedInstance();
    // The download setting, the network and the picture deletion allow downloads now.
    static bool isAvailable();

    explicit GRImagesLoader(QObject *parent = nullptr);
    ~GRImagesLoader() override;

    GRImagesLoaderDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(GRImagesLoaderDataSource *source) { m_dataSource = source; }
    GRImagesLoaderDataSource *highPriorityDataSource() const { return m_highPriorityDataSource; }
    // A new source with work cancels what runs and loads from it at once; one with nothing to load
    // is not kept and changes nothing, nor does the same source again.
    void setHighPriorityDataSource(GRImagesLoaderDataSource *source);
    // The count in use: the base count, doubled while a high-priority source is set.
    int concurrentCount() const;
    void setConcurrentCount(int count);
    bool isPaused() const { return m_paused; }
    // Pausing only stops the automatic refill; resuming refills when nothing is queued.
    void setPaused(bool paused);
    bool isStopped() const { return m_requestQueue.requests().isEmpty(); }

    // Takes the next owner from the sources when there is room: fewer requests queued than the
    // concurrent count, and fewer than PreparingLimit being prepared.
    void beginLoad();
    // Cancels every request; nothing is reported for them and nothing refills until beginLoad.
    void stopLoad();
    // Direct requests: nothing when the owner's pictures (or image) are already loading, or for
    // no pictures (an empty address).
    void beginLoadPictures(const QList<GRPictureRef> &pictures, const store::ObjectId &identity);
    void beginLoadImage(const QString &url, const store::ObjectId &identity, bool mainContext = true);
    bool picturesInLoadingForIdentity(const store::ObjectId &identity) const;
    bool imageInLoadingForIdentity(const store::ObjectId &identity) const;

    const OWRequestQueue &requestQueue() const { return m_requestQueue; }

    void imageRequestDidFinishedLoad(GRImageRequest *request) override;

private:
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;
    // Loads an owner's pictures, or reports an owner that needs none and asks again later.
    void take(const QList<GRPictureRef> &pictures, const store::ObjectId &identity);
    void loadPictures(const QList<GRPictureRef> &pictures, const store::ObjectId &identity);
    bool hasRoom() const;
    int preparingCount() const;
    void applyConcurrentCount();

    GRImagesLoaderDataSource *m_dataSource = nullptr;
    GRImagesLoaderDataSource *m_highPriorityDataSource = nullptr;
    QHash<store::ObjectId, QList<std::shared_ptr<GRImageRequest>>> m_pictureIdentities;
    QHash<store::ObjectId, std::shared_ptr<GRImageRequest>> m_imageIdentities;
    // Owners loading with a picture that could not be stored.
    QSet<store::ObjectId> m_unwrittenIdentities;
    OWRequestQueue m_requestQueue;
    int m_baseConcurrentCount = 1;
    bool m_paused = false;
};
