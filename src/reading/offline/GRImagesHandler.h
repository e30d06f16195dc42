#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ObjectId.h"
#include "reader/model/GRPicture.h"
#include "reading/offline/GRPictureCacheRound.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class GRImageRequest;

// What becomes of a downloaded picture. Item pictures are stored as files of the account's
// picture folder (one name per item and address) and recorded on the item; a feed's icon must be
// a real picture of some size, else the feed's icon address is dropped; a followed person's photo
// is taken as it decodes. Icons and photos are kept no larger than their rows draw them on the
// sharper of the two display scales.
class GRImagesHandler {
public:
    static constexpr qsizetype SmallestPicture = 2049;
    static constexpr qsizetype SmallestIcon = 450;
    static constexpr int SmallestIconSide = 5;
    static constexpr int SharpestDisplayScale = 2;

    // The side, in pixels, of the square an owner's icon or photo is kept within.
    static int iconSideFor(const store::ObjectId &owner);

    // The worker's part of a finished download.
    struct Prepared {
        QImage image;
        bool stored = false;
        foundation::Error error;
    };
    // Off the main thread: with a storage path, a picture of at least SmallestPicture bytes is
    // written there atomically for the picture cache's round; without, the picture is decoded to
    // fit a square of `iconSide` pixels. Errors say what was refused.
    static Prepared prepareData(const QByteArray &data, const QString &storagePath, GRPictureCacheRound::Round cacheRound,
                                int iconSide);

    // The file an item's picture is stored under, in the current account's picture folder;
    // empty when the item or the account is gone.
    static QString storagePathForPicture(const GRPicture &picture, const store::ObjectId &itemIdentity);

    // On the main thread: a picture file written for the item is recorded on it; when the item
    // has gone meanwhile, the file is removed.
    static void recordStoredPicture(const GRPictureRef &picture, const store::ObjectId &itemIdentity,
                                    const QString &storagePath);

    // On the main thread, for every request that ends: records the result on its owner. An owner
    // that has gone meanwhile is left alone.
    static void handleImageRequest(const GRImageRequest &request);
};
