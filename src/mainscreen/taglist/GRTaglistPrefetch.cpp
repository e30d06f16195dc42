/*
 * Serves as the background source for the shared picture loader and full-text downloader, each
 * driven by its own GRPrefetchWalk. Each walk is built from callbacks that read an item's status,
 * ask the loader whether the item is already in progress, release a tag, and test a tag's flags.
 * Switching a walk on gives it the list's arranged tag ids and starts its loader once the current
 * tag opens. The loaders then pull one item at a time through picturesForLoader and urlForLoader,
 * and report back through the finished and postponed calls. Finished items pile up in m_faultItems
 * and are saved and turned back into faults in batches. A change to a tag's full-text flag reaches
 * setAvailableLoadFulltext at most once per main-thread turn.
 */
#include "mainscreen/taglist/GRTaglistPrefetch.h"

#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImageRequest.h"
#include "reading/offline/GRImagesHandler.h"
#include "reading/offline/GRImagesLoader.h"

namespace {

// Status values written to and compared with an item's pictureStatus and textStatus; the picture
// walk only takes items still at PicturesNotExamined.
constexpr qint64 PicturesNotExamined = 0;
constexpr qint64 NoPictures = 1;
constexpr qint64 PicturesLoaded = 3;
constexpr qint64 SummaryOnly = 1;
constexpr qint64 TextLoading = 2;

// A walked tag is let go; what changed on it stays.
void letGo(GRTag *tag)
{
    // A tag without a context is left untouched.
    if (store::Context *context = tag->context())
        context->refreshObject(tag, true);
}

} // namespace

// For pictures, a tag takes part while hasUnloadImagesItem is set, and that flag is cleared when
// the walk leaves the tag; the since-number given to the last callback is ignored.
GRTaglistPrefetch::GRTaglistPrefetch(GRiPadTaglistController &list)
    : m_list(list),
      m_pictureWalk({[](GRItem *item) { return item->pictureStatus() == PicturesNotExamined; },
                     [](GRItem *item) {
                         return GRImagesLoader::sharedInstance()->picturesInLoadingForIdentity(item->objectId());
                     },
                     [](GRTag *tag) {
                         tag->setHasUnloadImagesItem(false);
                         letGo(tag);
                     },
                     [](GRTag *tag) { return tag->hasUnloadImagesItem(); },
                     [](GRTag *tag, quint64) { return tag->hasUnloadImagesItem(); }}),
      m_fulltextWalk({[](GRItem *item) {
                          const qint64 status = item->textStatus();
                          return status == SummaryOnly || status == TextLoading;
                      },
                      [](GRItem *item) {
                          return GRFulltextDownloader::sharedInstance()->fullTextIsLoadingForIdentify(item->objectId());
                      },
                      letGo, [](GRTag *tag) { return tag->autoDownloadContent(); },
                      [](GRTag *tag, quint64 since) {
                          return tag->autoDownloadContent() && tag->changeNumber() > since;
                      }})
{
    // Registering as data source is what makes the loaders call back here; pictures load two at a
    // time, full texts one at a time.
    GRImagesLoader *pictures = GRImagesLoader::sharedInstance();
    pictures->setDataSource(this);
    pictures->setConcurrentCount(2);
    GRFulltextDownloader *fullText = GRFulltextDownloader::sharedInstance();
    fullText->setDataSource(this);
    fullText->setConcurrentCount(1);
    // Every notification goes through fulltextSwitchesChanged, which folds a burst into one rerun.
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, GRTag::AutoDownloadContentDidChangeNotification, nullptr,
        [this](const foundation::Notification &) { fulltextSwitchesChanged(); });
}

GRTaglistPrefetch::~GRTaglistPrefetch()
{
    // The observer goes first so no notification reaches a half-destroyed object; each loader is
    // detached and stopped only while this object is still its source, so a source set later keeps
    // running.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    GRImagesLoader *pictures = GRImagesLoader::sharedInstance();
    if (pictures->dataSource() == this) {
        pictures->setDataSource(nullptr);
        pictures->stopLoad();
    }
    GRFulltextDownloader *fullText = GRFulltextDownloader::sharedInstance();
    if (fullText->dataSource() == this) {
        fullText->setDataSource(nullptr);
        fullText->stopLoad();
    }
}

// Null when there is no shared stack; every caller then offers or changes nothing.
store::Context *GRTaglistPrefetch::context()
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    return stack ? stack->managedObjectContext() : nullptr;
}

QList<store::ObjectId> GRTaglistPrefetch::idsOf(const QList<GRTag *> &tags)
{
    QList<store::ObjectId> ids;
    for (const GRTag *tag : tags)
        ids.append(tag->objectId());
    return ids;
}

GRItem *GRTaglistPrefetch::existingItem(const store::ObjectId &identity) const
{
    store::Context *main = context();
    // Null both when the object is gone from the context and when it is not a GRItem.
    return main ? dynamic_cast<GRItem *>(main->existingObjectWithId(identity)) : nullptr;
}

// Switches

// Switched off, a walk keeps its place: switched on again it goes on with the same tag, or, when
// it had ended, starts again from the first.
void GRTaglistPrefetch::setAvailableLoadImages(bool available)
{
    // Switching off changes only the flag and stops the loader; the walk's position is untouched,
    // and the loader callbacks answer empty while the flag is false.
    if (!available) {
        m_availableLoadImages = false;
        GRImagesLoader::sharedInstance()->stopLoad();
        return;
    }
    m_availableLoadImages = true;
    // The tag list is read again from the list on every switch-on, so new or reordered tags are
    // picked up; the loader starts only if a context exists and the current tag opens.
    m_pictureWalk.setTags(idsOf(m_list.arrangedTags()));
    if (store::Context *main = context(); main && m_pictureWalk.openCurrentTag(main))
        GRImagesLoader::sharedInstance()->beginLoad();
}

void GRTaglistPrefetch::setAvailableLoadFulltext(bool available)
{
    if (!available) {
        m_availableLoadFulltext = false;
        GRFulltextDownloader::sharedInstance()->stopLoad();
        return;
    }
    m_availableLoadFulltext = true;
    QList<GRTag *> marked;
    // Only tags with full text switched on are walked, in list order: with five tags of which the
    // second and fourth are marked, the walk gets those two ids.
    for (GRTag *tag : m_list.arrangedTags()) {
        if (tag->autoDownloadContent())
            marked.append(tag);
    }
    // Nothing marked any more: the walk stops rather than going on through an old list.
    if (marked.isEmpty()) {
        m_fulltextWalk.reset();
        return;
    }
    m_fulltextWalk.setTags(idsOf(marked));
    if (store::Context *main = context(); main && m_fulltextWalk.openCurrentTag(main))
        GRFulltextDownloader::sharedInstance()->beginLoad();
}

void GRTaglistPrefetch::fulltextSwitchesChanged()
{
    // The exchange returns the old flag, so only the first notification in a turn schedules the
    // block; for a switch-all that sends thirty notifications, the walk reruns once.
    if (std::exchange(m_switchesChanged, true))
        return;
    // The weak copy of m_alive expires when this object is destroyed, so a block still queued then
    // does nothing.
    foundation::runOnMainThread([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired() || !std::exchange(m_switchesChanged, false))
            return;
        // Only a walk switched on follows: the others wait for the end of the sync.
        if (m_availableLoadFulltext)
            setAvailableLoadFulltext(GRFulltextDownloader::isAvailable());
    });
}

void GRTaglistPrefetch::resetImageLoading()
{
    // Unlike switching off, this also resets the walk, so the next switch-on starts from the first
    // tag.
    m_availableLoadImages = false;
    m_pictureWalk.reset();
    GRImagesLoader::sharedInstance()->stopLoad();
}

void GRTaglistPrefetch::resetFulltextLoading()
{
    m_availableLoadFulltext = false;
    m_fulltextWalk.reset();
    GRFulltextDownloader::sharedInstance()->stopLoad();
}

// Loader questions

QList<GRPictureRef> GRTaglistPrefetch::picturesForLoader(GRImagesLoader *, store::ObjectId *identity)
{
    store::Context *main = context();
    if (!m_availableLoadImages || !main)
        return {};
    // A null item means the walk has nothing left to offer; the identity is written only when an
    // item is offered.
    GRItem *item = m_pictureWalk.nextItem(main);
    if (!item) {
        walkIsThrough(m_picturesOffered);
        return {};
    }
    m_picturesOffered = true;
    *identity = item->objectId();
    return item->picturesForEmpty();
}

QString GRTaglistPrefetch::urlForLoader(GRFulltextDownloader *, store::ObjectId *identity)
{
    store::Context *main = context();
    if (!m_availableLoadFulltext || !main)
        return {};
    GRItem *item = m_fulltextWalk.nextItem(main);
    if (!item) {
        walkIsThrough(m_fulltextOffered);
        return {};
    }
    m_fulltextOffered = true;
    *identity = item->objectId();
    return item->link();
}

// Loader reports

void GRTaglistPrefetch::imagesLoaderFinishedIdentity(GRImagesLoader *, const store::ObjectId &identity)
{
    // The walk learns of the result even when the item is no longer in the context.
    m_pictureWalk.finished(identity);
    GRItem *item = existingItem(identity);
    if (!item)
        return;
    // An item that got no pictures becomes NoPictures, any other becomes PicturesLoaded; either
    // way it leaves PicturesNotExamined, so the walk skips it from now on.
    item->setPictureStatus(item->pictures().isEmpty() ? NoPictures : PicturesLoaded);
    GRCoreData::saveCurrentSoon();
    finished(item);
}

void GRTaglistPrefetch::imagesLoaderPostponedIdentity(GRImagesLoader *, const store::ObjectId &identity)
{
    // The pictures it got are recorded already; the status stays, so no walk takes the item for
    // done, and this one leaves it to the next rather than meeting a full disk again and again.
    m_pictureWalk.postpone(identity);
    if (GRItem *item = existingItem(identity))
        finished(item);
}

// No text status is set here; only the walk and the batch of finished items are updated.
void GRTaglistPrefetch::fulltextLoaderFinishedIdentity(GRFulltextDownloader *, const store::ObjectId &identity)
{
    m_fulltextWalk.finished(identity);
    if (GRItem *item = existingItem(identity))
        finished(item);
}

void GRTaglistPrefetch::imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *request)
{
    // Each single loaded image is handed straight to the handler, apart from the per-item reports.
    GRImagesHandler::handleImageRequest(*request);
}

void GRTaglistPrefetch::walkIsThrough(bool &offered)
{
    // What the walk's last items brought need not wait for a burst to end. The loaders ask again
    // after every later result (an icon, a photo, the reader's pictures): those wait for their
    // burst's save.
    if (std::exchange(offered, false))
        GRCoreData::saveCurrentNow();
}

void GRTaglistPrefetch::finished(GRItem *item)
{
    // The item the reader pane shows is never held, so it is not turned into a fault under the
    // reader; the contains check keeps an item from being held twice.
    const GRSlideSplitViewController *split = m_list.splitCoverViewController();
    const GRSplitReaderPane *reader = split ? split->itemVC() : nullptr;
    if (m_faultItems.contains(item->objectId()) || (reader && reader->item() == item))
        return;
    m_faultItems.append(item->objectId());
    faultItemsIfNeeded();
}

void GRTaglistPrefetch::faultItemsIfNeeded()
{
    store::Context *main = context();
    // With FaultBatch at 100, a hundred items wait and the 101st triggers the save; if the save
    // fails the list is kept and retried on the next finished item, because refreshing with false
    // drops unsaved changes.
    if (m_faultItems.size() <= FaultBatch || !main || !GRCoreData::trySave(main))
        return;
    for (const store::ObjectId &id : std::as_const(m_faultItems)) {
        if (GRItem *item = existingItem(id))
            main->refreshObject(item, false);
    }
    m_faultItems.clear();
}
