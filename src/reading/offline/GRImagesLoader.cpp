/*
 * Keeps picture downloads flowing for the process. beginLoad asks the high-priority source, then
 * the background source, for one owner's pictures, and queues one request per picture while
 * hasRoom holds. Two maps track what is loading for each owner: a list of picture requests, or a
 * single image request. imageRequestDidFinishedLoad takes each ended request out of them and
 * reports the owner once its list is empty. Refills come from two places: a change to the queue's
 * requests, observed under RequestsKey, and every finished request; take moves the next pull to a
 * later main-thread turn when an owner needs nothing.
 */
#include "reading/offline/GRImagesLoader.h"

#include "core/GRConfiguration.h"
#include "net/OWReachability.h"
#include "platform/foundation/Dispatch.h"
#include "reading/offline/GRImageRequest.h"
#include "reading/offline/GRImagesHandler.h"
#include "reading/offline/GRImagesLoaderDataSource.h"
#include "reading/offline/GROfflineAvailability.h"

#include <QCoreApplication>

// isAvailable refuses downloads while this is true, whatever the setting and network.
bool gIsDeletingImages = false;

namespace {
// The key path watched on the request queue; each change to it reaches observeValueForKeyPath,
// which refills.
const QString RequestsKey = QStringLiteral("requests");
} // namespace

GRImagesLoader *GRImagesLoader::sharedInstance()
{
    // Made once, on the first call, and parented to the application object.
    static GRImagesLoader *loader = new GRImagesLoader(QCoreApplication::instance());
    return loader;
}

bool GRImagesLoader::isAvailable()
{
    const OWReachability &reachability = OWReachability::sharedInstance();
    return !gIsDeletingImages
        && GROfflineAvailability::allows(GRConfiguration::sharedInstance()->downloadImages(),
                                         reachability.canAccessNetwork(), reachability.isWifi());
}

GRImagesLoader::GRImagesLoader(QObject *parent) : QObject(parent)
{
    m_requestQueue.addObserver(this, RequestsKey);
    applyConcurrentCount();
}

GRImagesLoader::~GRImagesLoader()
{
    // The observer goes before stopLoad, so that the queue changes made while requests are
    // cancelled are not observed and start no new owner during destruction.
    m_requestQueue.removeObserver(this, RequestsKey);
    stopLoad();
}

int GRImagesLoader::concurrentCount() const
{
    // For example, a base count of 2 gives 4 while a high-priority source is set, and 2 otherwise.
    return m_highPriorityDataSource ? m_baseConcurrentCount * 2 : m_baseConcurrentCount;
}

void GRImagesLoader::setConcurrentCount(int count)
{
    // Any count below one, such as 0 or -3, becomes 1.
    m_baseConcurrentCount = std::max(1, count);
    applyConcurrentCount();
}

void GRImagesLoader::applyConcurrentCount()
{
    m_requestQueue.setMaxConcurrentRequestCount(concurrentCount());
}

void GRImagesLoader::setHighPriorityDataSource(GRImagesLoaderDataSource *source)
{
    if (source == m_highPriorityDataSource)
        return;
    if (!source) {
        m_highPriorityDataSource = nullptr;
        applyConcurrentCount();
        return;
    }
    // A list with nothing left to load takes nothing from the downloads under way; one with work
    // comes first, and what runs for others starts again later.
    store::ObjectId identity;
    // The source is asked only once here; the pictures it gives are taken below, so it is not
    // asked for the same owner a second time.
    const QList<GRPictureRef> pictures = source->picturesForLoader(this, &identity);
    if (identity.isNull())
        return;
    m_highPriorityDataSource = source;
    applyConcurrentCount();
    stopLoad();
    take(pictures, identity);
}

void GRImagesLoader::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused && isStopped())
        beginLoad();
}

// For example, with a base of 2 and a high-priority source the limit is 4: three queued requests
// and eight being prepared still leave no room.
bool GRImagesLoader::hasRoom() const
{
    return m_requestQueue.requests().size() < concurrentCount() && preparingCount() < PreparingLimit;
}

// Counts every tracked request, picture and image alike, because each stays in its map until it
// has finished, including while its body is being prepared.
int GRImagesLoader::preparingCount() const
{
    int preparing = 0;
    for (const QList<std::shared_ptr<GRImageRequest>> &requests : m_pictureIdentities) {
        for (const std::shared_ptr<GRImageRequest> &request : requests)
            preparing += request->isPreparing() ? 1 : 0;
    }
    for (const std::shared_ptr<GRImageRequest> &request : m_imageIdentities)
        preparing += request->isPreparing() ? 1 : 0;
    return preparing;
}

void GRImagesLoader::beginLoad()
{
    if (!hasRoom())
        return;
    store::ObjectId identity;
    QList<GRPictureRef> pictures;
    if (m_highPriorityDataSource) {
        pictures = m_highPriorityDataSource->picturesForLoader(this, &identity);
        // A high-priority source with no more work is dropped, which halves the count, and the
        // same call falls through to the background source.
        if (identity.isNull())
            setHighPriorityDataSource(nullptr);
    }
    if (identity.isNull()) {
        if (!m_dataSource)
            return;
        pictures = m_dataSource->picturesForLoader(this, &identity);
        if (identity.isNull())
            return;
    }
    take(pictures, identity);
}

void GRImagesLoader::take(const QList<GRPictureRef> &pictures, const store::ObjectId &identity)
{
    if (!pictures.isEmpty()) {
        loadPictures(pictures, identity);
        return;
    }
    // The owner is reported only to the background source, even when the high-priority source
    // offered it.
    if (m_dataSource)
        m_dataSource->imagesLoaderFinishedIdentity(this, identity);
    // The next owner on a later turn, not in a recursion as deep as the owners without pictures.
    foundation::runOnMainThread(this, [this] { beginLoad(); });
}

void GRImagesLoader::stopLoad()
{
    m_requestQueue.cancelAllRequests();
    m_pictureIdentities.clear();
    m_imageIdentities.clear();
    m_unwrittenIdentities.clear();
}

void GRImagesLoader::beginLoadPictures(const QList<GRPictureRef> &pictures, const store::ObjectId &identity)
{
    if (!pictures.isEmpty() && !picturesInLoadingForIdentity(identity))
        loadPictures(pictures, identity);
}

void GRImagesLoader::beginLoadImage(const QString &url, const store::ObjectId &identity, bool mainContext)
{
    if (url.isEmpty() || imageInLoadingForIdentity(identity))
        return;
    auto request = std::make_shared<GRImageRequest>(this, url, identity, mainContext);
    // There is at most one image request per owner, because imageInLoadingForIdentity was checked
    // above.
    m_imageIdentities.insert(identity, request);
    m_requestQueue.addRequest(request);
}

bool GRImagesLoader::picturesInLoadingForIdentity(const store::ObjectId &identity) const
{
    return m_pictureIdentities.contains(identity);
}

bool GRImagesLoader::imageInLoadingForIdentity(const store::ObjectId &identity) const
{
    return m_imageIdentities.contains(identity);
}

void GRImagesLoader::loadPictures(const QList<GRPictureRef> &pictures, const store::ObjectId &identity)
{
    // Both callers pass a non-empty list, so the entry created here always gets at least one
    // request.
    QList<std::shared_ptr<GRImageRequest>> &loading = m_pictureIdentities[identity];
    for (const GRPictureRef &picture : pictures) {
        auto request = std::make_shared<GRImageRequest>(this, picture->src, identity);
        request->setUserData(picture);
        request->setStoragePath(GRImagesHandler::storagePathForPicture(*picture, identity));
        loading.append(request);
        m_requestQueue.addRequest(request);
    }
}

void GRImagesLoader::imageRequestDidFinishedLoad(GRImageRequest *request)
{
    if (m_dataSource)
        m_dataSource->imagesLoaderLoadedAnImage(this, request);
    const store::ObjectId identity = request->identity();
    // An image request ends its owner at once. Otherwise the picture request is removed from its
    // owner's list by pointer, and an identity found in neither map counts as ended.
    if (m_imageIdentities.remove(identity) == 0) {
        const auto found = m_pictureIdentities.find(identity);
        bool ended = true;
        if (found != m_pictureIdentities.end()) {
            found->removeIf([request](const auto &loading) { return loading.get() == request; });
            ended = found->isEmpty();
            if (ended)
                m_pictureIdentities.erase(found);
        }
        if (request->isUnwritten())
            m_unwrittenIdentities.insert(identity);
        // The unwritten mark is kept until the owner's last picture ends. For example, if the 2nd
        // of 3 pictures is unwritten, the owner is postponed after the 3rd ends, not reported
        // finished.
        const bool unwritten = ended && m_unwrittenIdentities.remove(identity);
        if (ended && m_dataSource) {
            if (unwritten)
                m_dataSource->imagesLoaderPostponedIdentity(this, identity);
            else
                m_dataSource->imagesLoaderFinishedIdentity(this, identity);
        }
    }
    // A prepared body may have been what held the next owner back.
    if (!m_paused && hasRoom())
        beginLoad();
}

// The arguments are not needed: any change to the observed requests is a reason to look for room.
void GRImagesLoader::observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &,
                                            void *)
{
    // A request left the queue.
    if (!m_paused && hasRoom())
        beginLoad();
}
