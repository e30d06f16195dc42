#include "reading/list/GRItemListThumbnails.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRThumbnailCache.h"

#include <QElapsedTimer>

namespace {
int g_writtenCount = 0;
}

GRItemListThumbnails::GRItemListThumbnails() = default;

GRItemListThumbnails::~GRItemListThumbnails()
{
    cancelAll();
}

int GRItemListThumbnails::writtenCount()
{
    return g_writtenCount;
}

void GRItemListThumbnails::cancelAll()
{
    // Cancelled first, so that a report already on its way to the main thread finds it so.
    for (const std::shared_ptr<foundation::Operation> &operation : m_operations)
        operation->cancel();
    m_operations.clear();
    m_thumbsOperationQueue.cancelAllOperations();
    m_cachePicQueue.cancelAllOperations();
    m_cutting.clear();
    // They belong to the tag being left, whose store may close before the next batch.
    m_faultItems.clear();
}

void GRItemListThumbnails::fetchThumbImageByItem(GRItem *item)
{
    GRAccount *account = GRAccount::currentAccount();
    if (!item || !account || !item->thumbPictureName().isEmpty() || m_cutting.contains(item->objectId()))
        return;
    // The pictures are read and measured by the operation, off the main thread.
    QList<OWThumbOperation::Picture> pictures;
    for (const GRPictureRef &picture : item->allPictures())
        if (picture && !picture->file.isEmpty())
            pictures.append({picture->file, account->pathForDownloadedImage(picture->file)});
    if (pictures.isEmpty()) {
        nameThumbnail(item, GRItem::NoThumbPicture);
        return;
    }
    auto operation = std::make_shared<OWThumbOperation>(pictures, item->objectId(), this);
    m_cutting.insert(item->objectId());
    m_operations.push_back(operation);
    m_thumbsOperationQueue.addOperation(operation);
}

void GRItemListThumbnails::setTag(GRTag *tag)
{
    m_tag = tag;
}

GRItem *GRItemListThumbnails::itemWithId(const store::ObjectId &id) const
{
    store::Context *context = m_tag ? m_tag->context() : nullptr;
    return context ? static_cast<GRItem *>(context->existingObjectWithId(id)) : nullptr;
}

void GRItemListThumbnails::nameThumbnail(GRItem *item, const QString &name)
{
    item->setThumbPictureName(name);
    GRCoreData::saveCurrentSoon();
}

void GRItemListThumbnails::finishedCutting(const store::ObjectId &item)
{
    m_cutting.remove(item);
    std::erase_if(m_operations, [](const std::shared_ptr<foundation::Operation> &operation) {
        return operation->isFinished() || operation->isCancelled();
    });
}

void GRItemListThumbnails::thumbOperationDidFinished(OWThumbOperation *operation)
{
    GRAccount *account = GRAccount::currentAccount();
    if (operation->thumbImage().isNull() || !account) {
        m_cutting.remove(operation->context());
        // No stored picture is large enough: the item has no thumbnail and is not tried again.
        if (GRItem *item = itemWithId(operation->context()); item && item->thumbPictureName().isEmpty())
            nameThumbnail(item, GRItem::NoThumbPicture);
        return;
    }
    auto write = std::make_shared<OWCachePicOperation>(
        operation->thumbData(), account->pathForDownloadedThumbImage(operation->imageName()), operation->imageName(),
        operation->imageName(), operation->context(), this);
    m_operations.push_back(write);
    m_cachePicQueue.addOperation(write);
}

void GRItemListThumbnails::didFinishedCachedPic(OWCachePicOperation *operation)
{
    finishedCutting(operation->contextIdentifier());
    GRItem *item = itemWithId(operation->contextIdentifier());
    if (!item)
        return;
    // A file of that name may have been asked for before it existed.
    GRThumbnailCache::sharedInstance().forget(operation->filePath());
    nameThumbnail(item, operation->token().toString());
    if (!m_faultItems.contains(item))
        m_faultItems.append(item);
    ++g_writtenCount;
    faultItemsIfNeeded();
}

void GRItemListThumbnails::didFailedCachedPic(OWCachePicOperation *operation)
{
    finishedCutting(operation->contextIdentifier());
    foundation::log(QStringLiteral("%1 write file failed, path=%2")
                        .arg(QStringLiteral("didFailedCachedPic"), operation->filePath()));
}

void GRItemListThumbnails::faultItemsIfNeeded()
{
    if (m_faultItems.size() <= kFaultBatch || !m_tag)
        return;
    QElapsedTimer timer;
    timer.start();
    store::Context *context = m_tag->context();
    if (GRCoreData::trySave(context)) {
        for (GRItem *item : std::as_const(m_faultItems))
            context->refreshObject(item, false);
        m_faultItems.clear();
    }
    foundation::log(QStringLiteral("%1(USE): %2")
                        .arg(QStringLiteral("itemList_faultItemsIfNeeded"))
                        .arg(-timer.nsecsElapsed() / 1e9, 0, 'f', 6));
}
