#pragma once

#include "platform/foundation/ObservablePointer.h"
#include "reading/offline/GRFulltextDownloaderDataSource.h"
#include "reading/offline/GRImagesLoaderDataSource.h"

#include <QList>
#include <QSet>
#include <functional>

class GRItem;
class GRTag;

// The item list as a source of the offline loaders: while it shows a tag of the account it is the
// picture loader's high-priority source and, for a tag whose full text downloads by itself, the
// full-text downloader's prior source. Both walk the listed items from the first one on screen to
// the end, then from the top, so what the user sees comes first.
class GRItemListPrefetch : public GRImagesLoaderDataSource, public GRFulltextDownloaderDataSource {
public:
    struct Listing {
        QList<GRItem *> items;
        int firstOnScreen = 0; // a place in items
    };

    explicit GRItemListPrefetch(std::function<Listing()> listing);
    ~GRItemListPrefetch() override;
    GRItemListPrefetch(const GRItemListPrefetch &) = delete;
    GRItemListPrefetch &operator=(const GRItemListPrefetch &) = delete;

    void setTag(GRTag *tag);
    // Takes the loaders' priority for the tag; `checkDownloads` asks first whether downloads are
    // allowed for full text too.
    void becomePictureSource();
    void becomeFulltextSource(bool checkDownloads);
    // Gives up both places.
    void resign();
    void setPicturesPaused(bool paused);

    QList<GRPictureRef> picturesForLoader(GRImagesLoader *loader, store::ObjectId *identity) override;
    QString urlForLoader(GRFulltextDownloader *loader, store::ObjectId *identity) override;

private:
    // The first listed item from the one on screen on, wrapping round, that the test takes.
    GRItem *firstFromScreen(const std::function<bool(GRItem *)> &qualifies) const;

    std::function<Listing()> m_listing;
    foundation::ObservablePointer<GRTag> m_tag; // gone with its store
    // Items handed to the picture loader while the tag is shown: their status is the background
    // source's to record, so they are not offered again meanwhile.
    QSet<store::ObjectId> m_offered;
};
