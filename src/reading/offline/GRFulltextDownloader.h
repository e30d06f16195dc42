#pragma once

#include "platform/foundation/KeyValueObserver.h"
#include "platform/store/ObjectId.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>

class GRContentDownloader;
class GRFulltextDownloaderDataSource;

// The process's full-text downloader: it pulls item pages from its sources (the prior source
// first), runs at most concurrentCount downloads, keeps at most one deferred request, and writes
// each item's full text and text status: 2 while loading, 3 with the article or a failure page
// stored, back to 1 when cancelled or when nothing could be learnt of the page (no network, no
// extraction script). Such an item is not offered by a source again until the next stopLoad;
// only a direct loadUrl tries it sooner. An item offered without a link gets 0 (nothing to
// download) and the next is taken. Results for an item that is gone, or of a store that is no
// longer current, are dropped. What it writes reaches the store within seconds. Main thread only.
//
// Wiring (done by its users): the subscription list becomes the data source with a count of 1
// and sends beginLoad when background full text starts; the visible item list sets itself as
// the prior source; stopLoad on a memory warning and when background full text stops. The
// shared instance stops itself when the current account is reloaded or removed.
class GRFulltextDownloader : public QObject, private foundation::KeyValueObserver {
    Q_OBJECT
public:
    static GRFulltextDownloader *sharedInstance();
    // The download setting and the network allow full-text downloads now.
    static bool isAvailable();

    explicit GRFulltextDownloader(QObject *parent = nullptr);
    ~GRFulltextDownloader() override;

    GRFulltextDownloaderDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(GRFulltextDownloaderDataSource *source) { m_dataSource = source; }
    GRFulltextDownloaderDataSource *priorDataSource() const { return m_priorDataSource; }
    // A new source with work cancels every download and loads from it at once; one with nothing to
    // download is not kept and changes nothing, nor does the same one again.
    void setPriorDataSource(GRFulltextDownloaderDataSource *source);
    int concurrentCount() const { return m_concurrentCount; }
    void setConcurrentCount(int count) { m_concurrentCount = std::max(1, count); }

    // Starts the next download when there is room.
    void beginLoad();
    // Starts this item now or, when every place is taken, defers it in place of the latest download.
    void loadUrl(const QString &url, const store::ObjectId &identity);
    // Cancels the deferred request and every download.
    void stopLoad();
    bool fullTextIsLoadingForIdentify(const store::ObjectId &identity) const;

    int pendingCount() const { return int(m_pendingRequest.size()); }

private:
    struct Deferred {
        QString url;
        store::ObjectId identity;
    };

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;
    // The source's next item with a page to load, marking the items without a link it offers
    // first as needing no full text; null when it has nothing to load now.
    store::ObjectId nextOffer(GRFulltextDownloaderDataSource *source, QString *url);
    void start(const QString &url, const store::ObjectId &identity);
    void removeDownloader(GRContentDownloader *downloader);
    void startDeferred();

    GRFulltextDownloaderDataSource *m_dataSource = nullptr;
    GRFulltextDownloaderDataSource *m_priorDataSource = nullptr;
    QList<std::shared_ptr<GRContentDownloader>> m_pendingRequest;
    std::optional<Deferred> m_newRequest;
    QSet<store::ObjectId> m_retryLater;
    int m_concurrentCount = 1;
};
