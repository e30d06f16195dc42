/*
 * Runs what follows from an item coming into view: it is marked read through the current account,
 * its full text and pictures are requested from the offline loaders, and it is collected until a
 * batch of kFaultBatch shown items can be refreshed out of memory. Marking read is tried first on
 * every call. A memory-only item gets no downloads and is never collected. m_faultItems is the
 * only state kept between calls, and it holds items until a save of their context succeeds.
 */
#include "reading/reader/GRReaderItemRequests.h"

#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"

void GRReaderItemRequests::itemShown(GRItem *item, GRTag *listTag, GRTag *sourceTag)
{
    // Marking comes before the memory check, so even a memory-only item is marked read.
    markRead(item, listTag);
    if (item->isMemoryObject())
        return;
    requestFullText(item, sourceTag);
    requestPictures(item);
    releaseShownItems(item);
}

void GRReaderItemRequests::markRead(GRItem *item, GRTag *listTag)
{
    GRAccount *account = GRAccount::currentAccount();
    if (!account || item->read() || item->keptUnread())
        return;
    // A page turn's last frame only changes the model; the store is saved in a task of its own.
    const GREditQueue::SavingSoon savingSoon = account->savingEditsSoon();
    account->markItemAsRead(item, listTag);
    // The id is recorded only while the list's tag refreshes its newest items; at other times
    // marking read is enough.
    if (listTag && listTag->status() == GRTag::RefreshNewest)
        GRItem::addReadItemWhileSyncing(item->objectId());
}

void GRReaderItemRequests::requestFullText(GRItem *item, GRTag *sourceTag)
{
    const qint64 status = item->textStatus();
    // Only an item holding just a summary, or one whose full text is already loading, goes on; any
    // other status leaves nothing to fetch.
    if (status != GRItem::SummaryOnly && status != GRItem::FullTextLoading)
        return;
    if (!sourceTag || !sourceTag->autoDownloadContent())
        return;
    GRFulltextDownloader *downloader = GRFulltextDownloader::sharedInstance();
    // Checking by object id keeps a second showing of the same item from starting a duplicate
    // download.
    if (!downloader->fullTextIsLoadingForIdentify(item->objectId()))
        downloader->loadUrl(item->link(), item->objectId());
}

void GRReaderItemRequests::requestPictures(GRItem *item)
{
    if (GRImagesLoader::isAvailable())
        GRImagesLoader::sharedInstance()->beginLoadPictures(item->picturesForEmpty(), item->objectId());
}

void GRReaderItemRequests::releaseShownItems(GRItem *item)
{
    // Duplicates are skipped, so an item shown twice counts once toward the batch.
    if (!m_faultItems.contains(item))
        m_faultItems.append(item);
    store::Context *context = item->context();
    // The items stay listed when the batch is short, the context is gone or the save fails, and
    // the next shown item tries again. With kFaultBatch at 21, the 21st distinct item triggers the
    // refresh once a save succeeds.
    if (m_faultItems.size() < kFaultBatch || !context || !GRCoreData::trySave(context))
        return;
    for (GRItem *shown : std::as_const(m_faultItems))
        if (!shown->isDeleted())
            context->refreshObject(shown, false);
    m_faultItems.clear();
}
