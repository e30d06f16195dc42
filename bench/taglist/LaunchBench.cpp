// Launch to the first drawn row of the subscription list, with the account's store holding 50,000
// items and with the same account holding none (the same folders, feeds and people in both):
// time from opening the current account's store through the application's launch (main screen,
// list and its groups built, window shown) to the first row painted, and a grab of the window.
// Goal: at most 150 ms more with 50,000 items.
#include "BenchAccount.h"
#include "BenchStores.h"
#include "FirstRowPaint.h"
#include "LaunchedApplication.h"

#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr double GoalMs = 150;
constexpr int PaintTimeoutMs = 10000;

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
    if (!benchstores::make()) {
        state.SkipWithError("the stores could not be made");
        return;
    }
    const QString email = withItems ? benchstores::WithItemsEmail : benchstores::ListsOnlyEmail;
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
