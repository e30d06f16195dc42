#pragma once

#include "platform/store/ObjectId.h"

#include <QString>

class GRFulltextDownloader;

// A source of items whose full text is to be downloaded, asked one item at a time.
class GRFulltextDownloaderDataSource {
public:
    virtual ~GRFulltextDownloaderDataSource() = default;

    // The address of the next page and, through `identity`, its item. No identity: no more work;
    // an identity without an address: that item needs nothing.
    virtual QString urlForLoader(GRFulltextDownloader *loader, store::ObjectId *identity) = 0;
    // An item has been handled.
    virtual void fulltextLoaderFinishedIdentity(GRFulltextDownloader *, const store::ObjectId &) {}
};
