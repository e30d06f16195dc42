/*
 * Feeds the image loader and the full-text downloader the next item to fetch, walking the list
 * from the first row on screen. The listing callback is asked on each request, so the choice
 * follows scrolling. becomePictureSource and becomeFulltextSource register this object with the
 * shared loaders for a tag that is not a memory object. resign, also run by the destructor,
 * unregisters it from whichever loader still points here.
 */
#include "reading/list/GRItemListPrefetch.h"

#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"

GRItemListPrefetch::GRItemListPrefetch(std::function<Listing()> listing) : m_listing(std::move(listing)) {}

GRItemListPrefetch::~GRItemListPrefetch()
{
    resign();
}

void GRItemListPrefetch::setTag(GRTag *tag)
{
    m_tag = tag;
    // A new tag starts with no offered items.
    m_offered.clear();
}

void GRItemListPrefetch::becomePictureSource()
{
    if (m_tag && !m_tag->isMemoryObject() && GRImagesLoader::isAvailable())
        GRImagesLoader::sharedInstance()->setHighPriorityDataSource(this);
}

void GRItemListPrefetch::becomeFulltextSource(bool checkDownloads)
{
    if (!m_tag || m_tag->isMemoryObject() || !m_tag->autoDownloadContent())
        return;
    // With checkDownloads false the downloader's availability is not asked.
    if (!checkDownloads || GRFulltextDownloader::isAvailable())
        GRFulltextDownloader::sharedInstance()->setPriorDataSource(this);
}

void GRItemListPrefetch::resign()
{
    // Each loader is cleared only if it still points here, so a source set by another list is left
    // alone.
    GRImagesLoader *pictures = GRImagesLoader::sharedInstance();
    if (pictures->highPriorityDataSource() == this)
        pictures->setHighPriorityDataSource(nullptr);
    GRFulltextDownloader *fulltext = GRFulltextDownloader::sharedInstance();
    if (fulltext->priorDataSource() == this)
        fulltext->setPriorDataSource(nullptr);
}

void GRItemListPrefetch::setPicturesPaused(bool paused)
{
    GRImagesLoader::sharedInstance()->setPaused(paused);
}

GRItem *GRItemListPrefetch::firstFromScreen(const std::function<bool(GRItem *)> &qualifies) const
{
    const Listing listing = m_listing();
    const qsizetype count = listing.items.size();
    // An empty list or a first-on-screen index out of range gives null. Otherwise the walk starts
    // there and wraps: with 5 items and firstOnScreen 3 it looks at 3, 4, 0, 1 and 2, each once.
    if (listing.firstOnScreen < 0 || listing.firstOnScreen >= count)
        return nullptr;
    for (qsizetype step = 0; step < count; ++step) {
        GRItem *item = listing.items[(listing.firstOnScreen + step) % count];
        // Null and deleted items are skipped.
        if (item && !item->isDeleted() && qualifies(item))
            return item;
    }
    return nullptr;
}

QList<GRPictureRef> GRItemListPrefetch::picturesForLoader(GRImagesLoader *loader, store::ObjectId *identity)
{
    GRItem *next = firstFromScreen([this, loader](GRItem *item) {
        return item->pictureStatus() == GRItem::PicturesNotFetched && !m_offered.contains(item->objectId())
               && !loader->picturesInLoadingForIdentity(item->objectId());
    });
    if (!next) {
        *identity = store::ObjectId();
        return {};
    }
    *identity = next->objectId();
    // Recorded before returning, so the next request moves on to another item.
    m_offered.insert(*identity);
    return next->picturesForEmpty();
}

QString GRItemListPrefetch::urlForLoader(GRFulltextDownloader *loader, store::ObjectId *identity)
{
    const bool automatic = m_tag && m_tag->autoDownloadContent();
    // Without automatic download no item is looked at, and identity and URL come back empty.
    // Otherwise an item with only a summary, or with its full text loading, qualifies unless the
    // downloader already loads it.
    GRItem *next = !automatic ? nullptr : firstFromScreen([loader](GRItem *item) {
        const qint64 status = item->textStatus();
        return (status == GRItem::SummaryOnly || status == GRItem::FullTextLoading)
               && !loader->fullTextIsLoadingForIdentify(item->objectId());
    });
    *identity = next ? next->objectId() : store::ObjectId();
    return next ? next->link() : QString();
}
