// Offline pictures: what the main thread spends on each stored picture and its thumbnail (the
// goal is at most 2 ms), and how many pictures a second the loader stores, with the checks, the
// file writes and the thumbnails, against the same downloads with no processing. And the longest
// task of the main thread while feed icons far larger than their rows are loaded and stored (the
// goal is at most 16 ms).
#include "BusyApplication.h"
#include "PictureServer.h"

#include "core/GRConfiguration.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reading/offline/GRImageRequest.h"
#include "reading/offline/GRImagesHandler.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/offline/GRImagesLoaderDataSource.h"
#include "reading/offline/OWCachePicOperation.h"
#include "reading/offline/OWThumbOperation.h"

#include <QFileInfo>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int PictureCount = 40;
// Downloads in flight at once, for the loader and for RawDownloads alike, so the two rates compare
// like with like.
constexpr int Concurrency = 2;
// Feeds per icon run. IconSource saves once this many icons have been handled.
constexpr int IconCount = 4;
constexpr int OversizedIconSide = 5600; // a favicon far larger than any row draws it

// Set in main to servers on main's stack before any benchmark runs.
PictureServer *gServer = nullptr;
PictureServer *gIconServer = nullptr;
// Filled by RateReporter from the pictures/s counters and divided at the end of main.
double gStoredPerSecond = 0;
double gRawPerSecond = 0;

GRAccount *benchAccount()
{
    // Made once on the first call: it registers an account and makes it current, so every run
    // shares that account and its store.
    static GRAccount *account = [] {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->addAccount({{"AccountEmail", "bench@example.com"}, {"AccountPassword", "secret"}});
        configuration->setCurrentAccountEmail("bench@example.com");
        return GRAccount::reloadCurrentAccount();
    }();
    return account;
}

GRFeed *benchFeed()
{
    // One subscription feed, made once. Every run's items are added to it.
    static GRFeed *feed = [] {
        GRAccount *account = benchAccount();
        GRFeed *made = GRFeed::createNewFeedInManagedObjectContext(account->context());
        made->setType(GRTag::SubscriptionType);
        made->setUrl("http://photos.example.com/feed");
        account->addTagsObject(made);
        return made;
    }();
    return feed;
}

// Items with one photograph each, new for every run.
QList<GRItem *> makeItems(int run)
{
    QList<GRItem *> items;
    GRFeed *feed = benchFeed();
    for (int i = 0; i < PictureCount; ++i) {
        // Run and index in the URL and the id make every item and download new. For example, run
        // 2, item 5 asks for /p/2-5.jpg and has the id bench/2/5.
        const QString src = gServer->url(QStringLiteral("/p/%1-%2.jpg").arg(run).arg(i));
        GRItem *item = GRItem::createWithDic(
            {{"id", QStringLiteral("bench/%1/%2").arg(run).arg(i)},
             {"summary", QVariantMap{{"content", QStringLiteral("<p>Photo</p><img src=\"%1\">").arg(src)}}}},
            feed);
        feed->addItemsObject(item);
        items.append(item);
    }
    // Saved inside the paused part of the iteration, so the save is not timed.
    GRCoreData::save(feed->context());
    return items;
}

// Does what the subscription list and the item list do with the loader's results: stores each
// picture, settles each item, cuts its thumbnail and writes it.
class StoringSource : public GRImagesLoaderDataSource, public OWThumbOperationDelegate, public OWCachePicOperationDelegate {
public:
    explicit StoringSource(QList<GRItem *> items) : m_items(std::move(items)) {}

    // Hands the loader one item per call, in list order, and writes its identity. Once all items
    // are given out, it returns an empty list.
    QList<GRPictureRef> picturesForLoader(GRImagesLoader *, store::ObjectId *identity) override
    {
        if (m_next >= m_items.size())
            return {};
        GRItem *item = m_items.at(m_next++);
        *identity = item->objectId();
        return item->picturesForEmpty();
    }
    void imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *request) override
    {
        GRImagesHandler::handleImageRequest(*request);
    }
    // When the loader is done with an item, this marks whether any picture was saved. It then
    // queues one thumbnail operation with each picture's name and downloaded file path.
    void imagesLoaderFinishedIdentity(GRImagesLoader *, const store::ObjectId &identity) override
    {
        auto *item = static_cast<GRItem *>(benchFeed()->context()->existingObjectWithId(identity));
        item->setPictureStatus(item->pictures().isEmpty() ? GRItem::NoPictureSaved : GRItem::PicturesSaved);
        QList<OWThumbOperation::Picture> pictures;
        for (const GRPictureRef &picture : item->pictures())
            pictures.append({picture->file, GRAccount::currentAccount()->pathForDownloadedImage(picture->file)});
        m_thumbnails.addOperation(std::make_shared<OWThumbOperation>(pictures, identity, this));
    }
    // A finished thumbnail is written to the thumbnail path of its image name by an operation on
    // the file queue. The item's identity is passed along as its context.
    void thumbOperationDidFinished(OWThumbOperation *operation) override
    {
        const QString path = GRAccount::currentAccount()->pathForDownloadedThumbImage(operation->imageName());
        m_files.addOperation(std::make_shared<OWCachePicOperation>(operation->thumbData(), path, operation->imageName(),
                                                                   operation->imageName(), operation->context(), this));
    }
    // Records the thumbnail's name on the item and counts it. A failed write is counted as well,
    // so a run ends once every item's thumbnail has been tried.
    void didFinishedCachedPic(OWCachePicOperation *operation) override
    {
        auto *item = static_cast<GRItem *>(benchFeed()->context()->existingObjectWithId(operation->contextIdentifier()));
        item->setThumbPictureName(operation->token().toString());
        ++thumbnails;
    }
    void didFailedCachedPic(OWCachePicOperation *) override { ++thumbnails; }

    // Compared with PictureCount to tell when a run is over.
    int thumbnails = 0;

private:
    QList<GRItem *> m_items;
    int m_next = 0;
    // Thumbnails are cut one at a time. The file queue keeps its default limit.
    foundation::OperationQueue m_thumbnails{1};
    foundation::OperationQueue m_files;
};

// The loader of one run, with the main thread's account started afresh.
void prepareLoader(GRImagesLoader &loader, GRImagesLoaderDataSource *source)
{
    loader.setDataSource(source);
    loader.setConcurrentCount(Concurrency);
    // Discards the main-thread time spent making the items and the loader, so a run's figures
    // start with beginLoad.
    BusyApplication::instance()->takeBusy();
}

void BM_StoredPicturesWithThumbnails(benchmark::State &state)
{
    int run = 0;
    double mainMs = 0;
    double longestMs = 0;
    // Each iteration gets fresh items (run counts up), a fresh source and a fresh loader. Only the
    // span from beginLoad to the last thumbnail is timed.
    for (auto _ : state) {
        state.PauseTiming();
        StoringSource source(makeItems(run++));
        GRImagesLoader loader;
        prepareLoader(loader, &source);
        state.ResumeTiming();

        loader.beginLoad();
        // Runs the event loop until every item's thumbnail is counted, up to 60 s by default. A
        // time-out marks the benchmark as failed.
        if (!BusyApplication::runUntil([&] { return source.thumbnails == PictureCount; }))
            state.SkipWithError("the pictures did not all arrive");

        state.PauseTiming();
        // Totals add up across iterations, while the longest task keeps the worst of all runs.
        const BusyApplication::Busy busy = BusyApplication::instance()->takeBusy();
        mainMs += busy.totalMs;
        longestMs = std::max(longestMs, busy.longestMs);
        state.ResumeTiming();
    }
    // Five iterations give 200 pictures. kIsRate divides this by the real time, so 200 pictures
    // over 4 s gives 50 pictures/s.
    const double pictures = double(PictureCount) * double(state.iterations());
    state.counters["pictures/s"] = benchmark::Counter(pictures, benchmark::Counter::kIsRate);
    // For example, 300 ms of main-thread time over 200 pictures gives 1.5 ms per picture.
    state.counters["main_ms_per_picture"] = mainMs / pictures;
    state.counters["longest_main_ms"] = longestMs;
}
// Real time, since the work waits on downloads and on operation queues, not on the benchmark
// thread.
BENCHMARK(BM_StoredPicturesWithThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Feeds of the account, new for every run.
QList<GRFeed *> makeIconFeeds(int run)
{
    GRAccount *account = benchAccount();
    QList<GRFeed *> feeds;
    for (int i = 0; i < IconCount; ++i) {
        GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(account->context());
        feed->setType(GRTag::SubscriptionType);
        // Run and index make each run's feeds new: run 1, feed 3 gives icons1-3.example.com.
        feed->setUrl(QStringLiteral("http://icons%1-%2.example.com/feed").arg(run).arg(i));
        account->addTagsObject(feed);
        feeds.append(feed);
    }
    GRCoreData::save(account->context());
    return feeds;
}

// Does what the subscription list does with icons: stores each on its feed, then saves the store
// in a task of its own.
class IconSource : public GRImagesLoaderDataSource {
public:
    // Gives the loader no items, because icons are asked for directly through beginLoadImage.
    QList<GRPictureRef> picturesForLoader(GRImagesLoader *, store::ObjectId *) override { return {}; }
    void imagesLoaderLoadedAnImage(GRImagesLoader *, GRImageRequest *request) override
    {
        GRImagesHandler::handleImageRequest(*request);
        // Only the last of IconCount icons goes on to the save.
        if (++m_loaded < IconCount)
            return;
        // The save is posted as a later event rather than done here, so it is timed as a
        // main-thread task of its own, apart from storing the last icon.
        QTimer::singleShot(0, [this] {
            GRCoreData::save(benchAccount()->context());
            saved = true;
        });
    }

    bool saved = false;

private:
    int m_loaded = 0;
};

void BM_OversizedFeedIcons(benchmark::State &state)
{
    int run = 0;
    double mainMs = 0;
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<GRFeed *> feeds = makeIconFeeds(run);
        IconSource source;
        GRImagesLoader loader;
        prepareLoader(loader, &source);
        state.ResumeTiming();

        // Each icon is asked for by its URL together with its feed's identity.
        for (int i = 0; i < feeds.size(); ++i)
            loader.beginLoadImage(gIconServer->url(QStringLiteral("/p/icon-%1-%2.png").arg(run).arg(i)),
                                  feeds.at(i)->objectId());
        if (!BusyApplication::runUntil([&] { return source.saved; }))
            state.SkipWithError("the icons were not all stored");

        state.PauseTiming();
        const BusyApplication::Busy busy = BusyApplication::instance()->takeBusy();
        mainMs += busy.totalMs;
        longestMs = std::max(longestMs, busy.longestMs);
        // run moves on only after the icons are stored, so the next iteration's feeds and URLs
        // differ.
        ++run;
        state.ResumeTiming();
    }
    // For example, 120 ms over 4 icons × 3 iterations = 12 icons gives 10 ms per icon.
    state.counters["main_ms_per_icon"] = mainMs / (double(IconCount) * double(state.iterations()));
    state.counters["longest_main_ms"] = longestMs;
}
BENCHMARK(BM_OversizedFeedIcons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same downloads, two at a time, with nothing done to them.
class RawDownloads : public OWHttpRequestDelegate {
public:
    explicit RawDownloads(int run)
    {
        // The raw- prefix and the run number keep these URLs apart from each other and from those
        // of the loader benchmark.
        for (int i = 0; i < PictureCount; ++i)
            m_urls.append(gServer->url(QStringLiteral("/p/raw-%1-%2.jpg").arg(run).arg(i)));
    }
    void start()
    {
        // Starts Concurrency requests. Each one that ends starts the next, so at most that many
        // are in flight.
        for (int i = 0; i < Concurrency; ++i)
            next();
    }
    void requestSucceeded(OWHttpRequest *request) override { done(request); }
    void requestFailed(OWHttpRequest *request, const foundation::Error &) override { done(request); }

    int finished = 0;

private:
    void next()
    {
        // Once the list is empty, completions start nothing more.
        if (m_urls.isEmpty())
            return;
        auto *request = new OWHttpRequest(this);
        request->setNetworkActivityIndicatorHidden(true);
        request->requestGET(m_urls.takeFirst());
    }
    // Success and failure both end here, so a failed download counts toward finished as well.
    void done(OWHttpRequest *request)
    {
        request->setDelegate(nullptr);
        request->deleteLater();
        ++finished;
        next();
    }

    QStringList m_urls;
};

void BM_RawDownloads(benchmark::State &state)
{
    // The baseline: same count and concurrency as the stored run, giving the rate and main-thread
    // time per picture, but no longest task.
    int run = 0;
    double mainMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RawDownloads downloads(run++);
        BusyApplication::instance()->takeBusy();
        state.ResumeTiming();
        downloads.start();
        if (!BusyApplication::runUntil([&] { return downloads.finished == PictureCount; }))
            state.SkipWithError("the downloads did not all end");
        state.PauseTiming();
        mainMs += BusyApplication::instance()->takeBusy().totalMs;
        state.ResumeTiming();
    }
    const double pictures = double(PictureCount) * double(state.iterations());
    state.counters["pictures/s"] = benchmark::Counter(pictures, benchmark::Counter::kIsRate);
    state.counters["main_ms_per_picture"] = mainMs / pictures;
}
BENCHMARK(BM_RawDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Keeps the two rates to print their ratio at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Runs without a pictures/s counter, such as the icons, are skipped. A name holding
        // "Stored" sets the stored rate, and any other run with the counter sets the raw rate. The
        // console output itself is left unchanged.
        for (const Run &run : runs) {
            const auto rate = run.counters.find("pictures/s");
            if (rate == run.counters.end())
                continue;
            if (run.benchmark_name().find("Stored") != std::string::npos)
                gStoredPerSecond = rate->second;
            else
                gRawPerSecond = rate->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The environment is prepared before the application object exists. Both servers are made
    // before any benchmark and live until main returns.
    prepareBenchEnvironment(QUILLFEED_SOURCE_DIR);
    BusyApplication app(argc, argv);
    PictureServer server(photograph(1024, 768));
    gServer = &server;
    // A 5600-pixel square smooth PNG: small to send, large to decode.
    PictureServer iconServer(smoothPng(OversizedIconSide, OversizedIconSide));
    gIconServer = &iconServer;

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed only when a raw rate was measured. For example, 40 stored over 50 raw per second
    // prints 0.80.
    if (gRawPerSecond > 0)
        std::printf("stored pictures per second / raw downloads per second: %.2f\n", gStoredPerSecond / gRawPerSecond);
    // Closes the store after all benchmarks, while the application and servers are still alive.
    GRCoreData::closeDataBase();
    return 0;
}
