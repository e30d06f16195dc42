// Launch to the first drawn row of the subscription list, with the account's store holding 50,000
// items and with the same account holding none (the same folders, feeds and people in both):
// time from opening the current account's store through the application's launch (main screen,
// list and its groups built, window shown) to the first row painted, and a grab of the window.
// Goal: at most 150 ms more with 50,000 items.
#include "BenchAccount.h"
#include "FirstRowPaint.h"
#include "LargeReaderAccount.h"
#include "LaunchedApplication.h"
#include "SyncProgress.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "net/Endpoints.h"
#include "platform/store/Context.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRTag.h"
#include "reader/sync/GRStreamImport.h"
#include "reader/sync/GRStreamRequest.h"
#include "support/FakeGoogleReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString ListsOnlyEmail = QStringLiteral("lists@example.com");
const QString WithItemsEmail = QStringLiteral("items@example.com");
constexpr int ItemsPerFeed = 100; // 500 feeds: 50,000 items
constexpr double GoalMs = 150;
constexpr int PaintTimeoutMs = 10000;

// The account's lists, synchronised by the application as at a first launch (items are not).
bool syncLists(testsupport::FakeGoogleReader &reader, const QString &email)
{
    reader.setCredentials(email, benchaccount::Password);
    GRAccount *account = benchaccount::open(email);
    SyncProgress progress(*account, GRAccount::UnreadCounts);
    const LaunchedApplication app;
    const bool ended = progress.waitForEnd(120000);
    if (!ended)
        std::fprintf(stderr, "the lists of %s did not sync: %s\n", qPrintable(email), qPrintable(progress.history()));
    return ended && account->subscriptions().size() == LargeReaderAccount::FeedCount;
}

// Every feed's newest items, through the reader's own import of a stream reply.
void importItems(const LargeReaderAccount &seed, GRAccount &account)
{
    for (int f = 0; f < LargeReaderAccount::FeedCount; ++f) {
        GRTag *feed = account.getTagById(LargeReaderAccount::feedId(f));
        if (!feed)
            return;
        GRStreamImport::Job job;
        job.coordinator = account.context()->sharedCoordinator();
        job.tagId = feed->objectId();
        job.tagClass = feed->tagTypeByClass();
        job.kind = GRStreamRequest::Newest;
        job.params = {{"n", QString::number(ItemsPerFeed)}};
        job.recentItemsCount = ItemsPerFeed;
        job.body = seed.streamContents(f, ItemsPerFeed);
        if (GRStreamImport(job).run().error)
            return;
    }
}

// The two stores, made once a run in the benchmark's home.
bool makeStores()
{
    static const bool made = [] {
        testsupport::FakeGoogleReader reader;
        LargeReaderAccount seed(reader);
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(false);
        configuration->setShowingGroup(GRGroup::Subscriptions);
        for (const QString &email : {ListsOnlyEmail, WithItemsEmail}) {
            benchaccount::removeFiles(email);
            if (!syncLists(reader, email))
                return false;
            benchaccount::close();
        }
        GRAccount *account = benchaccount::open(WithItemsEmail);
        importItems(seed, *account);
        const unsigned stored = GRCoreData::countForObjectsInContext(account->context(), QStringLiteral("Item"));
        benchaccount::close();
        std::printf("Stores made: %u items stored\n", stored);
        return stored == LargeReaderAccount::FeedCount * ItemsPerFeed;
    }();
    return made;
}

struct LaunchTimes {
    double openMs = 0;
    double launchedMs = 0;
    double firstRowMs = 0;
    double grabMs = 0;
};

bool launchOnce(const QString &email, LaunchTimes &times)
{
    QElapsedTimer clock;
    clock.start();
    GRAccount *account = benchaccount::open(email);
    // Only the launch is timed: the sync it would start is left out.
    account->setIsValid(false);
    times.openMs = double(clock.nsecsElapsed()) / 1e6;
    const FirstRowPaint firstRow;
    LaunchedApplication app;
    times.launchedMs = double(clock.nsecsElapsed()) / 1e6;
    const QDeadlineTimer deadline(PaintTimeoutMs);
    while (!firstRow.painted() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.firstRowMs = double(clock.nsecsElapsed()) / 1e6;
    const QPixmap picture = app.window().grab();
    times.grabMs = double(clock.nsecsElapsed()) / 1e6 - times.firstRowMs;
    return firstRow.painted() && !picture.isNull();
}

double gListsOnlyFirstRowMs = 0;

void BM_LaunchToFirstDrawnList(benchmark::State &state)
{
    const bool withItems = state.range(0) > 0;
    if (!makeStores()) {
        state.SkipWithError("the stores could not be made");
        return;
    }
    const QString email = withItems ? WithItemsEmail : ListsOnlyEmail;
    LaunchTimes sum;
    int rounds = 0;
    for (auto _ : state) {
        LaunchTimes times;
        const bool drawn = launchOnce(email, times);
        benchaccount::close();
        if (!drawn) {
            state.SkipWithError("no row was drawn");
            return;
        }
        state.SetIterationTime(times.firstRowMs / 1e3);
        sum.openMs += times.openMs;
        sum.launchedMs += times.launchedMs;
        sum.firstRowMs += times.firstRowMs;
        sum.grabMs += times.grabMs;
        ++rounds;
    }
    const double firstRowMs = sum.firstRowMs / rounds;
    state.counters["store_open_ms"] = sum.openMs / rounds;
    state.counters["launched_ms"] = sum.launchedMs / rounds;
    state.counters["first_row_ms"] = firstRowMs;
    state.counters["grab_ms"] = sum.grabMs / rounds;
    if (!withItems) {
        gListsOnlyFirstRowMs = firstRowMs;
    } else if (gListsOnlyFirstRowMs > 0) {
        const double extra = firstRowMs - gListsOnlyFirstRowMs;
        state.counters["extra_ms_for_50000_items"] = extra;
        std::printf("Launch to the first drawn row: %.1f ms with no items, %.1f ms with 50,000 (%+.1f ms); "
                    "goal (at most %.0f ms more) met: %s\n",
                    gListsOnlyFirstRowMs, firstRowMs, extra, GoalMs, extra <= GoalMs ? "yes" : "NO");
    }
}
BENCHMARK(BM_LaunchToFirstDrawnList)->Arg(0)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
