#pragma once

#include "reading/offline/GRImagesLoaderDataSource.h"

#include <QList>
#include <QPair>

// A data source that offers scripted owners and records what the loader reports. With `store`
// on it does what the subscription list does: it stores each result and sets the item's
// picture status when the item is done.
class RecordingPictureSource : public GRImagesLoaderDataSource {
public:
    struct Loaded {
        store::ObjectId identity;
        QString imageURL;
        QString error; // "domain code", empty without error
        QString storedFileName;
    };

    void offer(const store::ObjectId &identity, const QList<GRPictureRef> &pictures) { offers.append({identity, pictures}); }

    QList<GRPictureRef> picturesForLoader(GRImagesLoader *, store::ObjectId *identity) override;
    void imagesLoaderFinishedIdentity(GRImagesLoader *, const store::ObjectId &identity) override;
    void imagesLoaderPostponedIdentity(GRImagesLoader *, const store::ObjectId &identity) override
    {
        postponed.append(identity);
    }
    void imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *request) override;

    QList<QPair<store::ObjectId, QList<GRPictureRef>>> offers;
    int asked = 0;
    QList<Loaded> loaded;
    QList<store::ObjectId> finished;
    QList<store::ObjectId> postponed;
    // How many downloads had ended when each owner was reported finished.
    QList<int> loadedWhenFinished;
    bool store = false;
};
