/*
 * Checks downloaded picture bodies off the main thread and records the results on it. prepareData
 * takes one of two paths, decided by the storage path: with none, the body is decoded at the icon
 * side; otherwise it must pass a size check and a picture check before it is written under the
 * cache round. handleImageRequest, on the main thread, records an item picture or sets a feed or
 * friend icon, then saves the main store.
 */
#include "reading/offline/GRImagesHandler.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "platform/store/EntityDescription.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItem.h"
#include "reading/offline/GRImageRequest.h"
#include "reading/offline/GRPictureCacheRound.h"
#include "reading/offline/GRPictureData.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace {

store::ManagedObject *ownerOf(const GRImageRequest &request)
{
    // A request marked for the main context looks up its owner in the shared stack, any other in
    // the memory stack.
    GRCoreData *stack = request.isMainContext() ? GRCoreData::sharedInstance() : GRCoreData::memoryInstance();
    store::Context *context = stack ? stack->managedObjectContext() : nullptr;
    return context ? context->existingObjectWithId(request.identity()) : nullptr;
}

foundation::Error refusal(int code, const QString &description)
{
    return foundation::Error(GRImageRequest::ErrorDomain, code, description);
}

} // namespace

int GRImagesHandler::iconSideFor(const store::ObjectId &owner)
{
    // Owners of the Friend entity use the photo side, all others the feed icon side, scaled by
    // SharpestDisplayScale.
    const bool photo = owner.entity() && owner.entity()->name() == QLatin1String("Friend");
    return (photo ? GRFriend::PhotoSide : GRFeed::IconSide) * SharpestDisplayScale;
}

GRImagesHandler::Prepared GRImagesHandler::prepareData(const QByteArray &data, const QString &storagePath,
                                                       GRPictureCacheRound::Round cacheRound, int iconSide)
{
    Prepared prepared;
    // Icons and photos have no storage path: they are decoded and never written.
    if (storagePath.isEmpty()) {
        prepared.image = GRPictureData::decode(data, iconSide);
        if (prepared.image.isNull())
            prepared.error = refusal(GRImageRequest::NotAPicture, QStringLiteral("not a picture"));
        return prepared;
    }
    // The cheaper checks come first: the size, then whether the body is a picture, and the write
    // only after both.
    if (data.size() < SmallestPicture) {
        prepared.error = refusal(GRImageRequest::TooSmall, QStringLiteral("too small to keep"));
        return prepared;
    }
    if (!GRPictureData::pictureSize(data)) {
        prepared.error = refusal(GRImageRequest::NotAPicture, QStringLiteral("not a picture"));
        return prepared;
    }
    foundation::Error writeError;
    prepared.stored = GRPictureCacheRound::write(cacheRound, storagePath, data, &writeError);
    if (!prepared.stored)
        prepared.error = refusal(GRImageRequest::WriteFailed, QStringLiteral("not written")).withUnderlying(writeError);
    return prepared;
}

QString GRImagesHandler::storagePathForPicture(const GRPicture &picture, const store::ObjectId &itemIdentity)
{
    GRAccount *account = GRAccount::currentAccount();
    GRCoreData *stack = GRCoreData::sharedInstance();
    store::Context *context = stack ? stack->managedObjectContext() : nullptr;
    auto *item = dynamic_cast<GRItem *>(context ? context->existingObjectWithId(itemIdentity) : nullptr);
    // An empty path when there is no current account or the item is not in the main store.
    if (!account || !item)
        return {};
    return account->pathForDownloadedImage(picture.fileNameForItemId(item->id()));
}

void GRImagesHandler::recordStoredPicture(const GRPictureRef &picture, const store::ObjectId &itemIdentity,
                                          const QString &storagePath)
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    store::Context *context = stack ? stack->managedObjectContext() : nullptr;
    auto *item = dynamic_cast<GRItem *>(context ? context->existingObjectWithId(itemIdentity) : nullptr);
    // The orphaned file is removed on a pool thread, away from the main thread.
    if (!item || item->hasDeleted() || !picture) {
        // The file was written for an item that is gone since.
        QThreadPool::globalInstance()->start([storagePath] { QFile::remove(storagePath); });
        return;
    }
    // Only the file name is stored; the directory comes from the account.
    picture->file = QFileInfo(storagePath).fileName();
    item->addPicturesObject(picture);
    GRCoreData::saveCurrentSoon();
}

void GRImagesHandler::handleImageRequest(const GRImageRequest &request)
{
    // An item picture is recorded only when a file was written; a failed one changes nothing.
    if (request.userData()) {
        if (!request.storedFileName().isEmpty())
            recordStoredPicture(request.userData(), request.identity(), request.storagePath());
        return;
    }
    store::ManagedObject *owner = ownerOf(request);
    if (!owner)
        return;
    if (auto *feed = dynamic_cast<GRFeed *>(owner)) {
        const QImage &icon = request.image();
        // An icon is too small when the body is under SmallestIcon bytes, it did not decode, or
        // both sides are under SmallestIconSide; one long enough side passes.
        const bool tooSmall = request.imageData().size() < SmallestIcon || icon.isNull()
            || (icon.width() < SmallestIconSide && icon.height() < SmallestIconSide);
        if (tooSmall)
            feed->setFaviconLink({}); // never tried again
        else
            feed->setIcon(icon);
    } else if (auto *person = dynamic_cast<GRFriend *>(owner)) {
        person->setIcon(request.image());
    } else {
        // Nothing is saved for an owner of any other type.
        foundation::log(QStringLiteral("%1 unhandled object: %2").arg(QLatin1String(Q_FUNC_INFO), owner->objectId().uriRepresentation()));
        return;
    }
    // Changes in the memory stack are not saved.
    if (request.isMainContext())
        GRCoreData::saveCurrentSoon();
}
