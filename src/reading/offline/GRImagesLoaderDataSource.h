#pragma once

#include "platform/store/ObjectId.h"
#include "reader/model/GRPicture.h"

#include <QList>

class GRImageRequest;
class GRImagesLoader;

// A source of pictures to download, asked one owner at a time.
class GRImagesLoaderDataSource {
public:
    virtual ~GRImagesLoaderDataSource() = default;

    // The pictures still to download and, through `identity`, the object they belong to. No
    // identity: the source has no more work; an identity with no pictures: that owner needs none
    // (it is reported finished at once and must not be offered again).
    virtual QList<GRPictureRef> picturesForLoader(GRImagesLoader *loader, store::ObjectId *identity) = 0;
    // Every picture of the owner has been handled (or it needed none).
    virtual void imagesLoaderFinishedIdentity(GRImagesLoader *, const store::ObjectId &) {}
    // In place of the above when a picture of the owner was downloaded but could not be stored
    // (a full disk): the owner still needs it, and is best offered again later rather than now.
    virtual void imagesLoaderPostponedIdentity(GRImagesLoader *, const store::ObjectId &) {}
    // One download has ended, with data or with an error.
    virtual void imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *) {}
};
