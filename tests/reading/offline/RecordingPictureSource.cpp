#include "reading/offline/RecordingPictureSource.h"

#include "platform/store/Context.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reading/offline/GRImageRequest.h"
#include "reading/offline/GRImagesHandler.h"

// Hands out the scripted offers one per call and records each finished and loaded report; with
// store on, it also passes each result to the image handler and sets the item's picture status.
QList<GRPictureRef> RecordingPictureSource::picturesForLoader(GRImagesLoader *, store::ObjectId *identity)
{
    ++asked;
    // Once the offers run out, an empty list is answered and identity is left untouched.
    if (offers.isEmpty())
        return {};
    const auto next = offers.takeFirst();
    *identity = next.first;
    return next.second;
}

void RecordingPictureSource::imagesLoaderFinishedIdentity(GRImagesLoader *, const store::ObjectId &identity)
{
    finished.append(identity);
    loadedWhenFinished.append(loaded.size());
    if (!store)
        return;
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    // If the identity does not resolve to a GRItem nothing is set; otherwise the status depends
    // only on whether the item has pictures.
    if (auto *item = dynamic_cast<GRItem *>(context->existingObjectWithId(identity)))
        item->setPictureStatus(item->pictures().isEmpty() ? GRItem::NoPictureSaved : GRItem::PicturesSaved);
}

void RecordingPictureSource::imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *request)
{
    const foundation::Error &error = request->error();
    loaded.append({request->identity(), request->imageURL(), error ? QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()) : QString(),
                   request->storedFileName()});
    if (store)
        GRImagesHandler::handleImageRequest(*request);
}
