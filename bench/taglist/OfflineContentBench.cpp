// Offline content after a sync: from the end of a sync that brought 300 items, each with a
// picture in its summary and an article page behind its link, to every picture and full text
// stored by the application's own background walk (the subscription list on screen) and in the
// store file, as a connection of its own reads it, against the raw download of the same bytes
// with the same number of transfers at a time in the same run. Reported: the ratio of the time
// until the store file holds everything (goal at most 1.5), when the items in memory had it, and
// the longest task of the main thread meanwhile, its saves included (goal at most 16 ms).
#include "BenchAccount.h"
#include "LaunchedApplication.h"
#include "MainLoopStalls.h"
#include "SyncProgress.h"
#include "TimedApplication.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/store/Context.h"
#include "platform/store/Predicate.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "support/FakeGoogleReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int FeedCount = 3;
constexpr int ItemsPerFeed = 100;
constexpr int TimeoutMs = 10 * 60 * 1000;
// The background walk's transfers at a time: two pictures and one page.
constexpr int PictureTransfers = 2;
constexpr int PageTransfers = 1;
constexpr int ReportedStalls = 5;
constexpr int LookEveryMs = 20;

const QString Sentence = QStringLiteral(
    "The harbour authority said the new breakwater would be finished before the winter storms, "
    "and fishermen who had waited years for it gathered on the quay to watch the last blocks set");

// A photograph-sized picture that does not compress away.
QByteArray picture(quint32 seed)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QByteArray articlePage(int n)
{
    QString body;
    for (int i = 1; i <= 12; ++i)
        body += QStringLiteral("<p>%1, paragraph %2.</p>").arg(Sentence).arg(i);
    return QStringLiteral("<!DOCTYPE html><html><head><title>Story %1</title></head><body>"
                          "<header><nav><a href=\"/\">Front page</a></nav></header><article><h1>Story %1</h1>%2"
                          "</article><footer>All rights reserved.</footer></body></html>")
        .arg(n)
        .arg(body)
        .toUtf8();
}

QString feedId(int feed)
{
    return QStringLiteral("feed/http://site%1.example/rss").arg(feed);
}

// The service, its pictures and pages, and the settings of a user who reads offline.
struct ServedAccount {
    ServedAccount()
    {
        testsupport::FakeHttpServer &web = reader.server();
        const QByteArray photo = picture(1);
        web.route("GET", "/pictures/*", testsupport::FakeReply::text(photo, "image/jpeg"));
        web.route("GET", "/articles/*", [](const testsupport::ReceivedRequest &request) {
            return testsupport::FakeReply::text(articlePage(request.path.mid(10).toInt()), "text/html; charset=utf-8");
        });
        for (int feed = 0; feed < FeedCount; ++feed)
            reader.addSubscription(feedId(feed), QStringLiteral("Site %1").arg(feed));
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(true);
        configuration->setRecentItemsCount(4); // every item of a feed in one page
        configuration->setShowingGroup(GRGroup::Subscriptions);
        configuration->setDownloadImages(2);
        configuration->setDownloadFullPost(2);
        benchaccount::removeFiles(email);
    }
    ~ServedAccount() { benchaccount::close(); }

    // The items of a new day on the service, with their addresses.
    void addItems(int round)
    {
        urls.clear();
        for (int feed = 0; feed < FeedCount; ++feed) {
            qint64 newest = 0;
            for (int i = 0; i < ItemsPerFeed; ++i) {
                const int n = (round * FeedCount + feed) * ItemsPerFeed + i;
                const qint64 crawl = 1300000000000 + qint64(n) * 1000;
                const QString pictureUrl = reader.server().url(QStringLiteral("/pictures/%1.jpg").arg(n));
                const QString pageUrl = reader.server().url(QStringLiteral("/articles/%1").arg(n));
                reader.addItem({
                    {"id", QStringLiteral("tag:google.com,2005:reader/item/%1").arg(n)},
                    {"title", QStringLiteral("Story %1").arg(n)},
                    {"crawlTimeMsec", QString::number(crawl)},
                    {"timestampUsec", QString::number(crawl * 1000)},
                    {"published", crawl / 1000},
                    {"categories", QStringList{reader.stateId("reading-list")}},
                    {"alternate", QVariantList{QVariantMap{{"href", pageUrl}, {"type", "text/html"}}}},
                    {"summary", QVariantMap{{"content", QStringLiteral("<p>Summary.</p><img src=\"%1\">").arg(pictureUrl)}}},
                    {"origin", QVariantMap{{"streamId", feedId(feed)}, {"title", QStringLiteral("Site %1").arg(feed)}}},
                });
                urls.append({pictureUrl, true});
                urls.append({pageUrl, false});
                newest = crawl;
            }
            reader.setUnreadCount(feedId(feed), ItemsPerFeed * (round + 1), QString::number(newest * 1000));
        }
    }

    const QString email = testsupport::FakeGoogleReader::DefaultEmail;
    testsupport::FakeGoogleReader reader;
    QList<QPair<QString, bool>> urls; // the round's addresses; true for a picture
};

// Whether every item of the account has its pictures, and its full text, dealt with.
struct Stored {
    bool pictures = true;
    bool fullTexts = true;
};

Stored storedNow(GRAccount &account)
{
    Stored stored;
    for (GRTag *feed : account.subscriptions()) {
        for (GRItem *item : feed->items()) {
            stored.pictures = stored.pictures && item->pictureStatus() != GRItem::PicturesNotFetched;
            stored.fullTexts = stored.fullTexts && item->textStatus() == GRItem::FullTextStored;
            if (!stored.pictures && !stored.fullTexts)
                return stored;
        }
    }
    return stored;
}

// The items of the store file still without their pictures dealt with or their full text, read by
// a connection of its own.
class StoreFileLook {
public:
    explicit StoreFileLook(GRAccount &account) : m_file(account.context()->sharedCoordinator()) {}

    bool holdsEverything()
    {
        using store::Predicate;
        // A status never set is missing from the row, and reads as not fetched on the item.
        const QString pictureStatus = QStringLiteral("pictureStatus");
        const Predicate unfinished = Predicate::equals(pictureStatus, QVariant())
            || Predicate::equals(pictureStatus, qint64(GRItem::PicturesNotFetched))
            || Predicate::compare(QStringLiteral("textStatus"), Predicate::Operator::NotEqual,
                                  qint64(GRItem::FullTextStored));
        return m_file.count({m_file.entity(QStringLiteral("Item")), unfinished}) == 0;
    }

private:
    store::Context m_file;
};

// Runs the main loop as the application does, asleep between events, and looks every few
// milliseconds: looking on every pass kept the main thread busy with the looking and slowed the
// work looked at. The looks are the benchmark's own work: not counted among the main thread's.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    bool ended = done();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if ((ended = done()))
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!ended) {
        TimedApplication::instance()->addIgnoredReceiver(&look);
        look.start(LookEveryMs);
        loop.exec();
        TimedApplication::instance()->removeIgnoredReceiver(&look);
    }
    return ended;
}

// The same addresses fetched with nothing done to the bytes, as many at a time as the walk has.
class RawDownloads : public OWHttpRequestDelegate {
public:
    explicit RawDownloads(const QList<QPair<QString, bool>> &urls)
    {
        for (const auto &[url, isPicture] : urls)
            (isPicture ? m_pictures : m_pages).append(url);
        m_total = int(urls.size());
    }
    void start()
    {
        for (int i = 0; i < PictureTransfers; ++i)
            next(m_pictures);
        for (int i = 0; i < PageTransfers; ++i)
            next(m_pages);
    }
    bool done() const { return m_finished == m_total; }

private:
    void requestSucceeded(OWHttpRequest *request) override { ended(request); }
    void requestFailed(OWHttpRequest *request, const foundation::Error &) override { ended(request); }
    void next(QStringList &queue)
    {
        if (queue.isEmpty())
            return;
        auto *request = new OWHttpRequest(this, &queue == &m_pictures);
        request->setNetworkActivityIndicatorHidden(true);
        request->requestGET(queue.takeFirst());
    }
    void ended(OWHttpRequest *request)
    {
        request->setDelegate(nullptr);
        request->deleteLater();
        ++m_finished;
        next(request->extraData().toBool() ? m_pictures : m_pages);
    }

    QStringList m_pictures;
    QStringList m_pages;
    int m_total = 0;
    int m_finished = 0;
};

void BM_OfflineContentAfterASyncOf300Items(benchmark::State &state)
{
    ServedAccount served;
    GRAccount *account = benchaccount::open(served.email);
    LaunchedApplication app; // the first sync makes the feeds
    if (!SyncProgress(*account, GRAccount::DownloadingItems).waitForEnd(TimeoutMs)) {
        state.SkipWithError("the first sync did not end");
        return;
    }
    for (GRTag *feed : account->subscriptions())
        feed->setAutoDownloadContent(true);
    double longestOwnMs = 0;
    double ratio = 0;
    int round = 0;
    for (auto _ : state) {
        served.addItems(round++);
        app.list().clickedRefreshButton();
        if (!SyncProgress(*account, GRAccount::DownloadingItems).waitForEnd(TimeoutMs)) {
            state.SkipWithError("the sync did not end");
            break;
        }
        // From the end of the sync to everything stored.
        MainLoopStalls stalls([] { return QStringLiteral("offline content"); });
        QElapsedTimer elapsed;
        elapsed.start();
        stalls.start();
        // When each kind was done in memory, to tell which one the whole waits for, and when the
        // store file held it all.
        double picturesSeconds = 0;
        double fullTextsSeconds = 0;
        double inMemorySeconds = 0;
        StoreFileLook file(*account);
        const bool stored = runUntil(
            [&] {
                const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
                if (inMemorySeconds == 0) {
                    const Stored now = storedNow(*account);
                    if (now.pictures && picturesSeconds == 0)
                        picturesSeconds = seconds;
                    if (now.fullTexts && fullTextsSeconds == 0)
                        fullTextsSeconds = seconds;
                    if (now.pictures && now.fullTexts)
                        inMemorySeconds = seconds;
                }
                return inMemorySeconds > 0 && file.holdsEverything();
            },
            TimeoutMs);
        stalls.stop();
        const double storedSeconds = double(elapsed.nsecsElapsed()) / 1e9;
        if (!stored) {
            state.SkipWithError("the offline content was not all stored");
            break;
        }
        RawDownloads raw(served.urls);
        elapsed.restart();
        raw.start();
        runUntil([&raw] { return raw.done(); }, TimeoutMs);
        const double rawSeconds = double(elapsed.nsecsElapsed()) / 1e9;

        state.SetIterationTime(storedSeconds);
        const MainLoopStalls::Summary summary = stalls.summary();
        longestOwnMs = std::max(longestOwnMs, summary.longestOwnMs);
        ratio = std::max(ratio, storedSeconds / rawSeconds);
        std::printf("\nround %d: in the store file in %.2f s, on the items in memory in %.2f s (pictures %.2f s, "
                    "full texts %.2f s), raw download %.2f s (ratio %.2f); main thread's longest own task %.1f ms, "
                    "%d over %.0f ms\n",
                    round, storedSeconds, inMemorySeconds, picturesSeconds, fullTextsSeconds, rawSeconds,
                    storedSeconds / rawSeconds, summary.longestOwnMs, summary.ownOverFrame, MainLoopStalls::FrameMs);
        stalls.printLongestStalls(ReportedStalls);
        std::fflush(stdout);
    }
    state.counters["stored_to_raw_ratio"] = ratio;
    state.counters["longest_own_task_ms"] = longestOwnMs;
    state.counters["goal_met"] = ratio <= 1.5 && longestOwnMs <= MainLoopStalls::FrameMs ? 1 : 0;
}
BENCHMARK(BM_OfflineContentAfterASyncOf300Items)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
