// Syncs of a 500-feed account in 40 folders from a local Google Reader service, driven by the
// application's own subscription list on screen, which follows them row by row: the first sync
// into an empty store, and refreshes that find new items in a hundred feeds with some folders
// open. Measured: the longest time the main event loop could not take a turn, the distribution
// of those gaps, the events by kind, what ran during the longest gaps, and the longest single
// main-thread task, and the wall time against the CPU time spent meanwhile. Goals: no stall over
// 50 ms, no task over a 16 ms frame, and a first sync's time at most 3 times the CPU time the
// benchmark reports for it (the main thread's, from the launch of the list on).
#include "BenchAccount.h"
#include "LargeReaderAccount.h"
#include "LaunchedApplication.h"
#include "MainLoopStalls.h"
#include "SyncProgress.h"
#include "common/CpuTime.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "net/Endpoints.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/FakeGoogleReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int SyncTimeoutMs = 10 * 60 * 1000;
constexpr int ReportedStalls = 8;
constexpr int ReportedKinds = 8;

// Lets the launch draw the list before the sync starts.
void settle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void printReport(const QString &title, double seconds, const SyncProgress &progress, const MainLoopStalls &stalls,
                 const QList<TimedApplication::Kind> &kinds, int rows)
{
    const MainLoopStalls::Summary summary = stalls.summary();
    std::printf("\n%s: %.1f s, %d tags downloaded, %d rows listed\n"
                "  main-loop gaps (%d): longest %.1f ms, p99 %.1f ms, median %.2f ms; %d over %.0f ms, %d over %.0f ms\n"
                "  the main thread's own work (time in events, less the machine's pauses and waits for a CPU):\n"
                "    longest %.1f ms; %d over %.0f ms, %d over %.0f ms\n"
                "  an idle thread's gaps meanwhile: longest %.1f ms; %d over %.0f ms, %d over %.0f ms\n",
                qPrintable(title), seconds, progress.startedTags(), rows, summary.beats, summary.longestMs,
                summary.p99Ms, summary.medianMs, summary.overFrame, MainLoopStalls::FrameMs, summary.overGoal,
                MainLoopStalls::GoalMs, summary.longestOwnMs, summary.ownOverFrame, MainLoopStalls::FrameMs,
                summary.ownOverGoal, MainLoopStalls::GoalMs, summary.idleThreadLongestMs, summary.idleThreadOverFrame,
                MainLoopStalls::FrameMs, summary.idleThreadOverGoal, MainLoopStalls::GoalMs);
    std::printf("  events by kind (most time first): count, total, p99, longest, over %.0f ms\n", MainLoopStalls::FrameMs);
    for (const TimedApplication::Kind &kind : kinds.mid(0, ReportedKinds)) {
        std::printf("    %-44s %6d %8.1f ms %6.2f ms %6.1f ms %3d\n", qPrintable(kind.what), kind.count, kind.totalMs,
                    kind.p99Ms, kind.longestMs, kind.overFrame);
    }
    std::printf("  the longest stalls by the main thread's own work:\n");
    stalls.printLongestStalls(ReportedStalls);
    std::fflush(stdout);
}

// The fake service with the large account, and the settings of a user who synchronises items
// and looks at the Subscriptions group.
struct ServedAccount {
    ServedAccount() : seed(reader)
    {
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(true);
        configuration->setRecentItemsCount(2); // 25 items a stream: every item of a feed
        configuration->setShowingGroup(GRGroup::Subscriptions);
        benchaccount::removeFiles(email);
    }
    ~ServedAccount() { benchaccount::close(); }

    const QString email = testsupport::FakeGoogleReader::DefaultEmail;
    testsupport::FakeGoogleReader reader;
    LargeReaderAccount seed;
};

// Stall goals over every timed sync of a benchmark, the longest single main-thread task (one
// event's delivery) against a frame, and how long the syncs took against the CPU time spent
// while they ran: wall time that no thread spent working was spent waiting.
struct SyncTotals {
    double wallSeconds = 0;
    double mainCpuSeconds = 0;
    double processCpuSeconds = 0;
    double longestOwnMs = 0;
    int ownOverFrame = 0;
    double longestTaskMs = 0;
    QString longestTask;
    int tasksOverFrame = 0;
    int rounds = 0;

    void add(const QList<TimedApplication::Kind> &kinds)
    {
        for (const TimedApplication::Kind &kind : kinds) {
            tasksOverFrame += kind.overFrame;
            if (kind.longestMs > longestTaskMs) {
                longestTaskMs = kind.longestMs;
                longestTask = kind.what;
            }
        }
    }
    void setCounters(benchmark::State &state) const
    {
        state.counters["longest_own_stall_ms"] = longestOwnMs;
        state.counters["own_stalls_over_16ms"] = double(ownOverFrame) / std::max(rounds, 1);
        state.counters["goal_met"] = longestOwnMs <= MainLoopStalls::GoalMs ? 1 : 0;
        state.counters["longest_task_ms"] = longestTaskMs;
        state.counters["tasks_over_16ms"] = tasksOverFrame;
        state.counters["wall_per_main_thread_cpu"] = wallPer(mainCpuSeconds);
        state.counters["wall_per_every_thread_cpu"] = wallPer(processCpuSeconds);
    }
    double wallPer(double cpuSeconds) const { return cpuSeconds > 0 ? wallSeconds / cpuSeconds : 0; }
    void printTasks(const char *title) const
    {
        std::printf("\n%s, %d rounds: longest main-thread task %.1f ms (%s); %d tasks over %.0f ms (goal: none)\n"
                    "  %.2f s of wall time; CPU time meanwhile: %.2f s on the main thread (the wall time is %.2f times that), %.2f s on"
                    " every thread, the local service's too (%.2f times)\n",
                    title, rounds, longestTaskMs, qPrintable(longestTask), tasksOverFrame, MainLoopStalls::FrameMs,
                    wallSeconds, mainCpuSeconds, wallPer(mainCpuSeconds), processCpuSeconds, wallPer(processCpuSeconds));
        std::fflush(stdout);
    }
};

// Times one sync that `start` sets off, until the account is idle after downloading items.
bool timeSync(benchmark::State &state, const QString &title, GRAccount &account, LaunchedApplication &app,
              const std::function<void()> &start, SyncTotals &totals)
{
    SyncProgress progress(account, GRAccount::DownloadingItems);
    MainLoopStalls stalls([&progress] { return progress.phase(); });
    QElapsedTimer elapsed;
    elapsed.start();
    const double mainCpuAtStart = benchcommon::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processCpuAtStart = benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    stalls.start();
    start();
    const bool ended = progress.waitForEnd(SyncTimeoutMs);
    stalls.stop();
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    const double mainCpu = benchcommon::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuAtStart;
    const double processCpu = benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtStart;
    state.SetIterationTime(seconds);
    const int feeds = int(account.subscriptions().size());
    if (!ended || feeds != LargeReaderAccount::FeedCount) {
        std::fprintf(stderr, "%s did not end well: %d feeds; statuses %s\n", qPrintable(title), feeds,
                     qPrintable(progress.history()));
        state.SkipWithError("the sync did not end well");
        return false;
    }
    const QList<TimedApplication::Kind> kinds = TimedApplication::instance()->takeKinds();
    printReport(title, seconds, progress, stalls, kinds, int(app.list().subscriptionsGroup()->elements().size()));
    std::printf("  CPU time meanwhile: %.2f s on the main thread, %.2f s on every thread\n", mainCpu, processCpu);
    std::fflush(stdout);
    totals.wallSeconds += seconds;
    totals.mainCpuSeconds += mainCpu;
    totals.processCpuSeconds += processCpu;
    totals.add(kinds);
    totals.longestOwnMs = std::max(totals.longestOwnMs, stalls.summary().longestOwnMs);
    totals.ownOverFrame += stalls.summary().ownOverFrame;
    ++totals.rounds;
    return true;
}

void BM_FirstSyncOf500FeedsWithTheListOnScreen(benchmark::State &state)
{
    ServedAccount served;
    SyncTotals totals;
    for (auto _ : state) {
        benchaccount::removeFiles(served.email);
        GRAccount *account = benchaccount::open(served.email);
        account->setIsValid(false); // the launch draws the list without starting the sync
        {
            LaunchedApplication app;
            settle(300);
            account->setIsValid(true);
            const QString title = QStringLiteral("First sync %1").arg(totals.rounds + 1);
            if (!timeSync(state, title, *account, app, [account] { account->run(); }, totals))
                break;
        }
        benchaccount::close();
    }
    totals.setCounters(state);
    totals.printTasks("First syncs of 500 feeds");
}
BENCHMARK(BM_FirstSyncOf500FeedsWithTheListOnScreen)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RefreshOf500FeedsWithTheListOnScreen(benchmark::State &state)
{
    ServedAccount served;
    GRAccount *account = benchaccount::open(served.email);
    LaunchedApplication app; // runs the first sync
    if (!SyncProgress(*account, GRAccount::DownloadingItems).waitForEnd(SyncTimeoutMs)) {
        state.SkipWithError("the first sync did not end");
        return;
    }
    // Every fourth folder open, so that the rows of their feeds change on screen too.
    for (int folder = 0; folder < LargeReaderAccount::FolderCount; folder += 4) {
        if (GRTag *tag = account->getTagById(served.reader.labelId(served.seed.folderName(folder))))
            tag->setIsExpand(true);
    }
    settle(500);
    SyncTotals totals;
    for (auto _ : state) {
        served.seed.addNewItems(totals.rounds, 2);
        const QString title = QStringLiteral("Refresh %1").arg(totals.rounds + 1);
        if (!timeSync(state, title, *account, app, [&app] { app.list().clickedRefreshButton(); }, totals))
            break;
    }
    totals.setCounters(state);
    totals.printTasks("Refreshes of 500 feeds");
}
BENCHMARK(BM_RefreshOf500FeedsWithTheListOnScreen)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
