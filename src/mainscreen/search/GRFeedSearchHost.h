#pragma once

#include "platform/store/ObjectId.h"

#include <QString>

class GRSplitItemListPane;

// The application's picture downloader as the feed search uses it: it stops while the sheet is up
// and starts again when the sheet closes, and in between loads the icons of the results.
class GRSearchPictureLoader {
public:
    virtual ~GRSearchPictureLoader() = default;
    virtual void stopLoad() = 0;
    virtual void beginLoad() = 0;
    // The icon of a result, an object of the search's own store (not the main context).
    virtual void beginLoadImage(const QString &url, const store::ObjectId &identity) = 0;
};

// What the feed search asks of the application: an item list to preview a result in, and the
// picture downloader, when there is one.
class GRFeedSearchHost {
public:
    virtual ~GRFeedSearchHost() = default;
    virtual GRSplitItemListPane *makeItemList() = 0;
    virtual GRSearchPictureLoader *searchPictureLoader() { return nullptr; }
};
