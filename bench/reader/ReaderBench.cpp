// The reader against the bare engine: from choosing an item to its page loaded, against a plain
// web view loading the same HTML; the main thread's time per page change in the pager; the
// longest main-thread task of a page turn in either mode, with pages of realistic size; and the
// web views alive after paging through 200 items in either mode.
#include "BusyApplication.h"
#include "ItemListBenchAccount.h"
#include "PictureServer.h"
#include "core/GRConfiguration.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/pages/GRItemAdditional.h"
#include "reading/pages/GRItemPageSentinel.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRWebPage.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "common/CpuTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kItems = 210;

int webViewsAlive()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<QWebEngineView *>(widget) ? 1 : 0;
    return count;
}

// Runs the event loop (and the manual animation driver, when one is given) until done. Objects
// let go with deleteLater are deleted here as the application's event loop would.
template <typename Done>
void runUntil(Done done, ui::ManualAnimationDriver *driver = nullptr)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (driver)
            driver->settle();
    }
}

// Lets the engine finish what the last step left, untimed, as the pause between two choices of a
// reader would.
void settleBetweenChoices()
{
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 100) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An article of about 50 KB with a dozen pictures from a picture host, as a full feed item is.
QString articleSummary(const PictureServer &pictures, int item)
{
    const QString paragraph = QStringLiteral(
        "<p>Lorem ipsum dolor sit amet, <a href=\"http://example.com/page\">consectetur</a> adipiscing elit, sed "
        "do eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
        "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in "
        "reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur.</p>\n");
    QString html;
    for (int picture = 0; html.size() < 50000; ++picture) {
        html += paragraph.repeated(4);
        html += QStringLiteral("<p><img src=\"%1\" width=\"640\" height=\"400\"></p>\n")
                    .arg(pictures.url(QStringLiteral("/p/%1-%2.jpg").arg(item).arg(picture)));
    }
    return html;
}

// The list of one feed and the reader beside it, in a window, in the given swipe mode; the items
// hold the summaries given, short ones by default.
struct ShownReader {
    explicit ShownReader(int mode, const std::function<QString(int)> &summaryOf = {}) : account(kItems, false, summaryOf)
    {
        GRConfiguration::sharedInstance()->setSwipeMode(mode);
        window.resize(1024, 748);
        window.show();
        list->view()->setParent(&window);
        list->setAnTag(account.feed());
        reader = new GRiPadItemViewController;
        reader->view()->setParent(&window);
        reader->view()->setFrame(QRectF(324, 0, 700, 748));
        reader->view()->show();
        reader->setItemListVC(list);
    }
    ~ShownReader()
    {
        delete reader;
        delete list;
    }
    bool pageOnShowLoaded() const
    {
        if (reader->swipeMode() == 1)
            return reader->webView() && !reader->temporaryWebView() && !reader->webView()->isLoading()
                && !reader->isAnimationPlaying();
        auto *page = reader->pageView() ? qobject_cast<GRWebPage *>(reader->pageView()->currentPage()) : nullptr;
        return page && page->item() == reader->item() && page->step() == GRWebPage::PageLoaded
            && !page->textWebView()->isLoading();
    }

    ItemListBenchAccount account;
    ui::Window window;
    GRiPadItemListViewController *list = new GRiPadItemListViewController;
    GRiPadItemViewController *reader = nullptr;
};

// Both measure a reading session's choices, after the engine's first page in each web view (a
// one-time start-up of its page) is behind them.
void BM_ChooseItemToPageLoaded(benchmark::State &state)
{
    ShownReader shown(1);
    int index = 0;
    for (; index < 2; ++index) {
        shown.reader->setItem(shown.list->items().at(index), true);
        runUntil([&] { return shown.pageOnShowLoaded(); });
    }
    for (auto _ : state) {
        GRItem *item = shown.list->items().at(index++ % kItems);
        settleBetweenChoices();
        QElapsedTimer timer;
        timer.start();
        shown.reader->setItem(item, true);
        runUntil([&] { return shown.pageOnShowLoaded(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ChooseItemToPageLoaded)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_BareWebViewLoadsTheSameHtml(benchmark::State &state)
{
    ItemListBenchAccount account(kItems, false);
    QWebEngineView view;
    view.resize(700, 707);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view.setHtml(QStringLiteral("<html><body></body></html>"));
    runUntil([&] { return loaded; });
    int index = 0;
    for (auto _ : state) {
        GRItem *item = account.items().at(index++ % kItems);
        settleBetweenChoices();
        QElapsedTimer timer;
        timer.start();
        const QString html = GRItemAdditional(*item, GRItemPageSentinel::newToken())
                                 .combinedHTMLStringWithCurrentTag(account.feed(), account.feed(), 0, 0);
        loaded = false;
        view.setHtml(html);
        runUntil([&] { return loaded; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Baseline_BareWebViewLoadsTheSameHtml)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// Main-thread time of one page turn in the pager, from the button to the new page loaded.
void BM_PagerPageChangeMainThread(benchmark::State &state)
{
    ui::ManualAnimationDriver driver;
    ShownReader shown(0);
    shown.reader->setItem(shown.list->items().first(), true);
    runUntil([&] { return shown.pageOnShowLoaded(); }, &driver);
    double worst = 0;
    for (auto _ : state) {
        if (!shown.reader->nextItem())
            shown.reader->setItem(shown.list->items().first(), true);
        const double start = benchcommon::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        shown.reader->pageDown();
        driver.settle();
        runUntil([&] { return shown.pageOnShowLoaded(); }, &driver);
        const double spent = benchcommon::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        worst = std::max(worst, spent);
        state.SetIterationTime(spent);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_PagerPageChangeMainThread)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// Per swipe mode, what each page turn asked of the main thread.
struct TurnTasks {
    QList<double> longestMs; // the longest single task of each turn
    QList<double> totalMs;   // the time of all its tasks
    QList<BusyApplication::Busy> turns;
};
std::map<int, TurnTasks> turnTasks;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The main thread's tasks (each event it delivers, timed by the application object) during one
// page turn of realistic pages: from the button until the new page has loaded, and the engine
// has had a few frames to draw it and its pictures. The turn runs as the application runs it:
// the button's press is one event, and each frame of the animations another, in real time.
void BM_PageTurnMainThreadTasks(benchmark::State &state)
{
    const int mode = int(state.range(0));
    const PictureServer pictures(photograph(640, 400));
    ShownReader shown(mode, [&pictures](int item) { return articleSummary(pictures, item); });
    shown.reader->setItem(shown.list->items().first(), true);
    runUntil([&] { return shown.pageOnShowLoaded(); });
    TurnTasks &tasks = turnTasks[mode];
    for (auto _ : state) {
        if (!shown.reader->nextItem()) {
            shown.reader->setItem(shown.list->items().first(), true);
            runUntil([&] { return shown.pageOnShowLoaded(); });
        }
        settleBetweenChoices();
        BusyApplication::instance()->takeBusy();
        GRItem *next = shown.reader->nextItem();
        QMetaObject::invokeMethod(shown.reader, [&shown] { shown.reader->pageDown(); }, Qt::QueuedConnection);
        runUntil([&] { return shown.reader->item() == next && shown.pageOnShowLoaded(); });
        QElapsedTimer drawing;
        drawing.start();
        runUntil([&] { return drawing.elapsed() >= 100; });
        const BusyApplication::Busy busy = BusyApplication::instance()->takeBusy();
        tasks.longestMs.append(busy.longestMs);
        tasks.totalMs.append(busy.totalMs);
        tasks.turns.append(busy);
        state.SetIterationTime(busy.longestMs / 1000);
    }
    state.counters["median_longest_task_ms"] = median(tasks.longestMs);
    state.counters["worst_task_ms"] = *std::max_element(tasks.longestMs.begin(), tasks.longestMs.end());
    state.counters["median_main_thread_ms_per_turn"] = median(tasks.totalMs);
}
BENCHMARK(BM_PageTurnMainThreadTasks)->Arg(0)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void printTurnSummary()
{
    constexpr double FrameMs = 16;
    for (const auto &[mode, tasks] : turnTasks) {
        if (tasks.longestMs.isEmpty())
            continue;
        const double worst = *std::max_element(tasks.longestMs.begin(), tasks.longestMs.end());
        std::printf("page turn, swipe mode %d, %lld turns: longest task median %.1f ms, worst %.1f ms (goal at most "
                    "%.0f ms: %s); main-thread time per turn median %.1f ms\n",
                    mode, qint64(tasks.longestMs.size()), median(tasks.longestMs), worst, FrameMs,
                    worst <= FrameMs ? "met" : "NOT met", median(tasks.totalMs));
        // The longest tasks, and where their time went: on this shared machine much of it can be
        // other programs having the CPUs.
        QList<BusyApplication::Busy> turns = tasks.turns;
        std::sort(turns.begin(), turns.end(), [](const auto &a, const auto &b) { return a.longestMs > b.longestMs; });
        for (const BusyApplication::Busy &turn : turns.mid(0, 3))
            std::printf("  task of %.1f ms: %.1f ms on a CPU, %.1f ms waiting for one, %ld page faults: %s\n",
                        turn.longestMs, turn.longest.cpuMs, turn.longest.waitingForCpuMs, turn.longest.pageFaults,
                        qPrintable(turn.longest.what));
    }
    if (turnTasks.count(0) && turnTasks.count(1) && median(turnTasks[0].totalMs) > 0) {
        const double ratio = median(turnTasks[1].totalMs) / median(turnTasks[0].totalMs);
        std::printf("main-thread time per turn, mode 1 over mode 0: %.2f (goal at most 2)\n", ratio);
    }
}

// Web views alive after paging through 200 items.
void BM_WebViewsAliveAfter200Items(benchmark::State &state)
{
    ui::ManualAnimationDriver driver;
    ShownReader shown(int(state.range(0)));
    for (auto _ : state) {
        shown.reader->setItem(shown.list->items().first(), true);
        for (int i = 0; i < 200; ++i) {
            shown.reader->pageDown();
            runUntil([&] { return shown.pageOnShowLoaded(); }, &driver);
        }
    }
    state.counters["web_views"] = webViewsAlive();
}
BENCHMARK(BM_WebViewsAliveAfter200Items)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    prepareBenchEnvironment(QUILLFEED_SOURCE_DIR);
    BusyApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTurnSummary();
    return 0;
}
