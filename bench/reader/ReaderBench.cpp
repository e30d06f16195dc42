// The reader against the bare engine: from choosing an item to its page loaded, against a plain
// web view loading the same HTML; the main thread's time per page change in the pager; and the
// web views alive after paging through 200 items in either mode.
#include "BusyApplication.h"
#include "ItemListBenchAccount.h"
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

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kItems = 210;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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

// The list of one feed and the reader beside it, in a window, in the given swipe mode.
struct ShownReader {
    explicit ShownReader(int mode) : account(kItems, false)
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
        const double start = threadSeconds();
        shown.reader->pageDown();
        driver.settle();
        runUntil([&] { return shown.pageOnShowLoaded(); }, &driver);
        const double spent = threadSeconds() - start;
        worst = std::max(worst, spent);
        state.SetIterationTime(spent);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_PagerPageChangeMainThread)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
