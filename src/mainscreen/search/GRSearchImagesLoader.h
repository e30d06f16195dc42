#pragma once

#include "mainscreen/search/GRFeedSearchHost.h"

// The feed search's picture downloader: the application's shared one.
class GRSearchImagesLoader : public GRSearchPictureLoader {
public:
    void stopLoad() override;
    void beginLoad() override;
    void beginLoadImage(const QString &url, const store::ObjectId &identity) override;
};
