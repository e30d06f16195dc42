/*
 * Pulls items to download from the prior source first and then the main source, and runs up to
 * m_concurrentCount GRContentDownloader instances, watching each one's finished and cancelled
 * keys. When a downloader ends, removeDownloader writes the result or a status to the item and
 * picks what runs next. A success or failure calls beginLoad again; a cancel only starts the one
 * deferred request, which is how stopLoad halts everything. An item that failed goes into
 * m_retryLater and is passed over by the sources until stopLoad clears the set.
 */
#include "reading/offline/GRFulltextDownloader.h"

#include "core/GRConfiguration.h"
#include "net/OWReachability.h"
#include "platform/foundation/Dispatch.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reading/offline/GRContentDownloader.h"
#include "reading/offline/GRFulltextDownloaderDataSource.h"
#include "reading/offline/GROfflineAvailability.h"

#include <QCoreApplication>

namespace {

// The key paths observed on every downloader; removeDownloader runs when either becomes true.
const QString FinishedKey = QStringLiteral("isFinished");
const QString CancelledKey = QStringLiteral("isCancelled");

// The item in the current store, unless it is gone or on its way out.
GRItem *currentItem(const store::ObjectId &identity)
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    store::Context *context = stack ? stack->managedObjectContext() : nullptr;
    auto *item = dynamic_cast<GRItem *>(context ? context->existingObjectWithId(identity) : nullptr);
    // Null when there is no store stack or context, the object is not a GRItem, or it is deleted
    // or being deleted.
    return item && !item->isDeleted() && !item->hasDeleted() ? item : nullptr;
}

} // namespace

GRFulltextDownloader *GRFulltextDownloader::sharedInstance()
{
    // Made once, owned by the application object; the account stop handler is installed together
    // with it.
    static GRFulltextDownloader *downloader = [] {
        auto *shared = new GRFulltextDownloader(QCoreApplication::instance());
        // What runs for an account ends with it.
        GRAccount::setFullTextStopHandler([shared] { shared->stopLoad(); });
        return shared;
    }();
    return downloader;
}

bool GRFulltextDownloader::isAvailable()
{
    const OWReachability &reachability = OWReachability::sharedInstance();
    return GROfflineAvailability::allows(GRConfiguration::sharedInstance()->downloadFullPost(),
                                         reachability.canAccessNetwork(), reachability.isWifi());
}

GRFulltextDownloader::GRFulltextDownloader(QObject *parent) : QObject(parent) {}

GRFulltextDownloader::~GRFulltextDownloader()
{
    m_newRequest.reset();
    for (const std::shared_ptr<GRContentDownloader> &downloader : m_pendingRequest) {
        downloader->removeObserver(this, FinishedKey);
        downloader->removeObserver(this, CancelledKey);
        downloader->cancelRequest();
    }
}

void GRFulltextDownloader::setPriorDataSource(GRFulltextDownloaderDataSource *source)
{
    // The same source again returns here, so a list that keeps setting itself does not cancel its
    // own downloads.
    if (source == m_priorDataSource)
        return;
    if (!source) {
        m_priorDataSource = nullptr;
        return;
    }
    // A list with nothing left to download leaves the downloads under way alone (they would
    // otherwise never end while the list keeps coming back); one with work comes first.
    QString url;
    const store::ObjectId identity = nextOffer(source, &url);
    // An item waiting for a later try counts as no work, so the source is not adopted and the
    // running downloads go on.
    if (identity.isNull() || m_retryLater.contains(identity))
        return;
    m_priorDataSource = source;
    // Everything is cancelled and the retry set cleared; loadUrl then starts the item at once if
    // there is room, or defers it until a cancelled download ends.
    stopLoad();
    loadUrl(url, identity);
}

void GRFulltextDownloader::beginLoad()
{
    // At capacity nothing starts; each ending download calls beginLoad again.
    if (m_pendingRequest.size() >= m_concurrentCount)
        return;
    store::ObjectId identity;
    QString url;
    if (m_priorDataSource) {
        identity = nextOffer(m_priorDataSource, &url);
        // A source that offers an item waiting for a later try has nothing else to offer now.
        if (identity.isNull() || m_retryLater.contains(identity)) {
            identity = {};
            m_priorDataSource = nullptr;
        }
    }
    if (identity.isNull()) {
        if (!m_dataSource)
            return;
        identity = nextOffer(m_dataSource, &url);
        if (identity.isNull())
            return;
        // The main source is told the item is done so it moves past it, and the next try runs on a
        // later turn rather than by recursion.
        if (m_retryLater.contains(identity)) {
            m_dataSource->fulltextLoaderFinishedIdentity(this, identity);
            foundation::runOnMainThread(this, [this] { beginLoad(); });
            return;
        }
    }
    loadUrl(url, identity);
}

store::ObjectId GRFulltextDownloader::nextOffer(GRFulltextDownloaderDataSource *source, QString *url)
{
    for (;;) {
        store::ObjectId identity;
        *url = source->urlForLoader(this, &identity);
        // A null identity means the source has no work; a non-empty address means a page to load.
        if (identity.isNull() || !url->isEmpty())
            return identity;
        // No page to load: the item needs no full text, and is not offered again.
        GRItem *item = currentItem(identity);
        // An item that is gone ends the search with nothing, even if the source has more.
        if (!item)
            return {};
        item->setTextStatus(GRItem::FullContent);
        GRCoreData::saveCurrentSoon();
        // Only the main source is told, also when the prior source offered the item.
        if (m_dataSource)
            m_dataSource->fulltextLoaderFinishedIdentity(this, identity);
    }
}

void GRFulltextDownloader::loadUrl(const QString &url, const store::ObjectId &identity)
{
    if (m_pendingRequest.size() < m_concurrentCount) {
        start(url, identity);
        return;
    }
    // An item already loading, or a second deferral while one is held, is dropped. Otherwise the
    // latest download is cancelled: with a count of 1, that cancel ends in removeDownloader,
    // startDeferred and loadUrl, which then has room and starts the deferred item.
    if (fullTextIsLoadingForIdentify(identity) || m_newRequest)
        return;
    m_newRequest = Deferred{url, identity};
    m_pendingRequest.last()->cancelRequest();
}

void GRFulltextDownloader::start(const QString &url, const store::ObjectId &identity)
{
    // Starting clears the retry mark, so a direct loadUrl retries a failed item.
    m_retryLater.remove(identity);
    std::shared_ptr<GRContentDownloader> downloader = GRContentDownloader::contentDownloader();
    downloader->setObjectID(identity);
    downloader->setHref(url);
    if (GRItem *item = currentItem(identity))
        item->setTextStatus(GRItem::FullTextLoading);
    const auto options = foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old;
    // Observers are added before startDealWith so that an end reported at once is still seen.
    downloader->addObserver(this, FinishedKey, options);
    downloader->addObserver(this, CancelledKey, options);
    m_pendingRequest.append(downloader);
    downloader->startDealWith();
}

void GRFulltextDownloader::stopLoad()
{
    // Nothing stopped here may start anything in its place.
    m_newRequest.reset();
    m_retryLater.clear();
    // The loop runs over a copy, since an end reported during cancelRequest removes the downloader
    // from m_pendingRequest.
    const QList<std::shared_ptr<GRContentDownloader>> pending = m_pendingRequest;
    for (const std::shared_ptr<GRContentDownloader> &downloader : pending)
        downloader->cancelRequest();
}

bool GRFulltextDownloader::fullTextIsLoadingForIdentify(const store::ObjectId &identity) const
{
    return std::any_of(m_pendingRequest.cbegin(), m_pendingRequest.cend(),
                       [&identity](const auto &downloader) { return downloader->objectID() == identity; });
}

void GRFulltextDownloader::observeValueForKeyPath(const QString &, foundation::Observable *object,
                                                  const foundation::KeyValueChange &change, void *)
{
    // A key turning false is ignored.
    if (change.newValue.toBool())
        removeDownloader(static_cast<GRContentDownloader *>(object));
}

void GRFulltextDownloader::removeDownloader(GRContentDownloader *downloader)
{
    const auto found = std::find_if(m_pendingRequest.cbegin(), m_pendingRequest.cend(),
                                    [downloader](const auto &pending) { return pending.get() == downloader; });
    // A downloader already removed, as when both keys turn true, is skipped.
    if (found == m_pendingRequest.cend())
        return;
    // This reference keeps the downloader alive after it leaves the list, through the rest of this
    // method.
    const std::shared_ptr<GRContentDownloader> ended = *found;
    m_pendingRequest.removeAt(found - m_pendingRequest.cbegin());
    ended->removeObserver(this, FinishedKey);
    ended->removeObserver(this, CancelledKey);

    const store::ObjectId identity = ended->objectID();
    GRItem *item = currentItem(identity);
    // The text is stored only for an item still current; the next download starts either way.
    if (ended->isSucess()) {
        if (item) {
            item->setFullText(ended->resultString());
            item->setTextStatus(GRItem::FullTextStored);
            GRCoreData::saveCurrentSoon();
            if (m_dataSource)
                m_dataSource->fulltextLoaderFinishedIdentity(this, identity);
        }
        beginLoad();
    } else if (ended->isCancelled()) {
        // After a cancel only the deferred request starts, not the next offer, so a stopLoad
        // leaves nothing running.
        if (item)
            item->setTextStatus(GRItem::SummaryOnly);
        startDeferred();
    } else {
        // Nothing was learnt of the page: the item is offered again once the downloader is
        // started anew.
        m_retryLater.insert(identity);
        if (item)
            item->setTextStatus(GRItem::SummaryOnly);
        beginLoad();
    }
}

void GRFulltextDownloader::startDeferred()
{
    if (!m_newRequest)
        return;
    // Copied and cleared before loadUrl, so that loadUrl can defer it again if every place is
    // still taken.
    const Deferred deferred = *m_newRequest;
    m_newRequest.reset();
    loadUrl(deferred.url, deferred.identity);
}
