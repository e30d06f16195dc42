// A refresh of a stream of 10,000 items from a local server: items imported per second, and the
// longest time the main event loop could not take a turn while the reply arrived, was imported
// and its save merged. Goal: no stall over 50 ms. Run it beside other load (a parallel build)
// as well: the summary line says whether the goal held.
#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/sync/GRStreamRefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <thread>

namespace {

constexpr int ItemCount = 10000;
constexpr double StallGoalMs = 50;
const QString UserId = QStringLiteral("01723985647382910564");

// A stream contents reply as the service writes it, a few KB of summary per item.
std::string streamJson(int round)
{
    const QString paragraph = QStringLiteral(
        "<p>Lorem ipsum dolor sit amet, <a href=\\\"http://example.com/page\\\">consectetur</a> adipiscing elit, "
        "sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. <img src=\\\"http://example.com/a.jpg\\\" "
        "width=\\\"300\\\"> Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris.</p>");
    QString json = QStringLiteral(R"({"direction":"ltr","id":"feed/http://a.example/rss","title":"A","items":[)");
    qint64 crawl = 1300000900000;
    for (int i = 0; i < ItemCount; ++i) {
        if (i > 0)
            json += ',';
        json += QStringLiteral(
                    R"({"crawlTimeMsec":"%1","timestampUsec":"%1000","id":"tag:google.com,2005:reader/item/%2%3",)"
                    R"("categories":["user/%4/state/com.google/reading-list","user/%4/state/com.google/fresh","user/%4/label/News"],)"
                    R"("title":"An article about subject %3","published":%5,"updated":%5,)"
                    R"("alternate":[{"href":"http://a.example/%3.html","type":"text/html"}],)"
                    R"("summary":{"direction":"ltr","content":"%6"},"author":"Author %7",)"
                    R"("origin":{"streamId":"feed/http://a.example/rss","title":"A","htmlUrl":"http://a.example/"}})")
                    .arg(crawl)
                    .arg(round, 4, 16, QChar('0'))
                    .arg(i, 12, 16, QChar('0'))
                    .arg(UserId)
                    .arg(crawl / 1000)
                    .arg(paragraph.repeated(4 + i % 8))
                    .arg(i % 37);
        crawl -= 1000;
    }
    json += QStringLiteral(R"(],"continuation":"CJ2r8qfxvasC"})");
    return json.toStdString();
}

class StreamServer {
public:
    StreamServer()
    {
        m_server.Get(R"(/reader/api/0/stream/contents/.*)", [this](const httplib::Request &, httplib::Response &response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // With a charset the server sends it uncompressed: compressing 30 MB every round
            // would time the server rather than the refresh.
            response.set_content(m_body, "application/json; charset=UTF-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~StreamServer()
    {
        m_server.stop();
        m_thread.join();
    }
    void setBody(std::string body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_body = std::move(body);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    httplib::Server m_server;
    std::mutex m_mutex;
    std::string m_body;
    int m_port = 0;
    std::thread m_thread;
};

// The longest gap between beats of a 1 ms timer on the main event loop. The loop sleeps between
// beats as an application's loop does, so a gap is time in which it could not have answered
// an event (including the beat's own millisecond).
class StallMeter {
public:
    StallMeter()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(1);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_beat.start();
    }
    qint64 stop()
    {
        m_beat.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() - m_last);
    }

private:
    QTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Every round of every run, for the summary.
struct Totals {
    int rounds = 0;
    double seconds = 0;
    qint64 longestStall = 0;
};
Totals totals;

void BM_RefreshOf10000Items(benchmark::State &state)
{
    StreamServer server;
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, server.baseUrl());
    store::Context *context = GRAccount::currentAccount()->context();
    StallMeter meter;
    qint64 longestStall = 0;
    double importSeconds = 0;
    int round = 0;
    static int servedRounds = 0; // every reply gets new item ids, across runs too
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        server.setBody(streamJson(++servedRounds));
        GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(context);
        feed->setType(GRTag::SubscriptionType);
        feed->setId(QStringLiteral("feed/http://a%1.example/rss").arg(servedRounds));
        GRAccount::currentAccount()->addTagsObject(feed);
        GRCoreData::save(context);
        const GRStreamRefresh &refresh = feed->streamRefresh();
        state.ResumeTiming();

        QElapsedTimer elapsed;
        elapsed.start();
        meter.start();
        feed->refreshItemsType(17, GRStreamRefresh::PromptNever);
        while (feed->status() != GRTag::Idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestStall = std::max(longestStall, meter.stop());
        importSeconds += elapsed.nsecsElapsed() / 1e9;
        ++totals.rounds;
        if (feed->items().size() != ItemCount || !refresh.lastError().isNull()) {
            std::fprintf(stderr, "imported %lld items: %s\n", qint64(feed->items().size()),
                         qPrintable(refresh.lastError().toString()));
            state.SkipWithError("the refresh did not import every item");
            break;
        }
    }
    state.counters["items_per_second"] = benchmark::Counter(double(ItemCount) * double(round) / importSeconds);
    state.counters["longest_main_stall_ms"] = double(longestStall) / 1e6;
    state.counters["stall_goal_met"] = double(longestStall) / 1e6 <= StallGoalMs ? 1 : 0;
    totals.seconds += importSeconds;
    totals.longestStall = std::max(totals.longestStall, longestStall);
}
BENCHMARK(BM_RefreshOf10000Items)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, (home.path() + '/' + variable).toUtf8());
    QCoreApplication app(argc, argv);
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->addAccount({{"AccountEmail", "bench@example.com"}, {"AccountPassword", "secret"}});
    configuration->setCurrentAccountEmail("bench@example.com");
    if (!GRAccount::reloadCurrentAccount())
        return 1;
    GRItemStateIDs::setStateFullIDWithUserID(UserId);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (totals.rounds > 0) {
        const double longestMs = double(totals.longestStall) / 1e6;
        std::printf("Refresh of %d items, %d rounds: %.0f items/s; longest main-thread stall %.1f ms; "
                    "goal (no stall over %.0f ms) met: %s\n",
                    ItemCount, totals.rounds, double(ItemCount) * totals.rounds / totals.seconds, longestMs,
                    StallGoalMs, longestMs <= StallGoalMs ? "yes" : "NO");
    }
    configuration->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    return 0;
}
