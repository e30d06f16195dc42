#pragma once

class GRDownloadAllItems;
class GRTag;

// Told by a GRDownloadAllItems as it goes from tag to tag. Both calls are optional.
class GRDownloadAllItemsDelegate {
public:
    virtual ~GRDownloadAllItemsDelegate() = default;
    // Before the refresh of `tag` is started.
    virtual void downloadAllItemsWillStartRefresh(GRDownloadAllItems *, GRTag *) {}
    // Nothing is pending or refreshing any more. The delegate may destroy the downloader here.
    virtual void downloadAllItemsFinishedDownload(GRDownloadAllItems *) {}
};
