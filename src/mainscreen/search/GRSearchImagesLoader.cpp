#include "mainscreen/search/GRSearchImagesLoader.h"

#include "reading/offline/GRImagesLoader.h"

void GRSearchImagesLoader::stopLoad()
{
    GRImagesLoader::sharedInstance()->stopLoad();
}

void GRSearchImagesLoader::beginLoad()
{
    GRImagesLoader::sharedInstance()->beginLoad();
}

void GRSearchImagesLoader::beginLoadImage(const QString &url, const store::ObjectId &identity)
{
    // The results live in the search's own store, not in the main context.
    GRImagesLoader::sharedInstance()->beginLoadImage(url, identity, false);
}
