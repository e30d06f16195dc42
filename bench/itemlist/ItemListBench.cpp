// The item list's benchmarks, headless in a home of their own: arranging a large tag's items into
// days, against sorting them the way a comparator that reads the items on every comparison would;
// and scrolling a list of rows with thumbnails from top to bottom, measuring the main thread's
// longest task and the time to paint one row.
#include "ItemListBenchAccount.h"

#include "appearance/cells/OWTableViewCellView.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemDaySections.h"
#include "reading/list/GRThumbnailCache.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadItemTableViewCell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Sorting as a comparator that reads each item's values on every comparison does it.
void sortReadingEachTime(QList<GRItem *> &items, const GRTag *tag)
{
    std::sort(items.begin(), items.end(), [tag](const GRItem *a, const GRItem *b) {
        const qint64 sa = a->currentTimeStampForTag(tag).toLongLong(), sb = b->currentTimeStampForTag(tag).toLongLong();
        if (sa != sb)
            return sa > sb;
        if (a->published() != b->published())
            return a->published() > b->published();
        return a->link() > b->link();
    });
}

void BM_ArrangeItemsIntoDays(benchmark::State &state)
{
    ItemListBenchAccount account(int(state.range(0)), false);
    GRItemDaySections sections;
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        sections.reset(account.items(), account.feed());
        const double ms = msSince(timer);
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["days"] = double(sections.days().size());
    state.counters["longest_ms"] = longest;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_ArrangeItemsIntoDays)->Arg(5000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_SortReadingItemsOnEveryComparison(benchmark::State &state)
{
    ItemListBenchAccount account(int(state.range(0)), false);
    for (auto _ : state) {
        QList<GRItem *> items = account.items();
        QElapsedTimer timer;
        timer.start();
        sortReadingEachTime(items, account.feed());
        state.SetIterationTime(msSince(timer) / 1000);
    }
}
BENCHMARK(BM_Baseline_SortReadingItemsOnEveryComparison)
    ->Arg(5000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The list on screen in a window as the main screen shows it.
struct ShownList {
    explicit ShownList(GRTag *tag)
    {
        window.resize(404, 748);
        window.show();
        list->view()->setParent(&window);
        list->view()->setFrame(QRectF(0, 0, 404, 748));
        list->viewWillAppear(false);
        list->setAnTag(tag);
        list->viewDidAppear(false);
        QApplication::processEvents();
    }
    ~ShownList() { delete list; }

    ui::Window window;
    GRiPadItemListViewController *list = new GRiPadItemListViewController;
};

void BM_OpenListOfItems(benchmark::State &state)
{
    ItemListBenchAccount account(int(state.range(0)), false);
    ShownList shown(nullptr);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        shown.list->setAnTag(account.feed());
        shown.window.repaint();
        state.SetIterationTime(msSince(timer) / 1000);
        shown.list->setAnTag(nullptr);
    }
}
BENCHMARK(BM_OpenListOfItems)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the paints of the rows' drawn faces.
class RowPaints : public QObject {
public:
    RowPaints() { qApp->installEventFilter(this); }
    ~RowPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The row's drawn face is the view whose drawing is the row's.
        if (event->type() == QEvent::Paint && qobject_cast<OWTableViewCellView *>(watched))
            ++count;
        return false;
    }
};

// Waits, handling events, until the thumbnails of the items are read.
void readThumbnails(const QList<GRItem *> &items)
{
    GRThumbnailCache &cache = GRThumbnailCache::sharedInstance();
    QStringList paths;
    for (GRItem *item : items)
        paths.append(GRAccount::currentAccount()->pathForDownloadedThumbImage(item->thumbPictureName()));
    const auto loading = [&] {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const QString &path) { return cache.stateForPath(path) == GRThumbnailCache::State::Loading; });
    };
    while (loading())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The frames of one pass down the list, `step` points a frame, each frame a task of the main
// thread: the move and its paint, or the events it left (thumbnails read off the main thread
// arriving and drawn), whichever took longer. A step of zero paints the same rows every frame:
// the baseline of what the machine and Qt cost by themselves.
struct Pass {
    std::vector<double> frameMs;
    double paintMs = 0;
};

Pass scrollDown(ShownList &shown, qreal step, int frames)
{
    ui::TableView *table = shown.list->tableView();
    table->setContentOffset(QPointF(0, 0));
    Pass pass;
    for (int frame = 0; frame < frames; ++frame) {
        QElapsedTimer task;
        task.start();
        table->setContentOffset(QPointF(0, frame * step));
        table->layoutIfNeeded();
        QElapsedTimer paint;
        paint.start();
        shown.window.repaint();
        pass.paintMs += msSince(paint);
        double ms = msSince(task);
        task.restart();
        QApplication::processEvents();
        pass.frameMs.push_back(std::max(ms, msSince(task)));
    }
    return pass;
}

void reportFrames(benchmark::State &state, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double fraction) { return frames[size_t(fraction * double(frames.size() - 1))]; };
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["p999_ms"] = at(0.999);
    state.counters["longest_ms"] = frames.back();
    state.counters["over_16ms"] = double(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16; }));
}

constexpr qreal kFrameStep = 44;

void scrollBenchmark(benchmark::State &state, qreal step)
{
    const int rows = int(state.range(0));
    ItemListBenchAccount account(rows, true);
    ShownList shown(account.feed());
    const int frames = int((rows * GRiPadItemListViewController::kRowHeight - 748) / kFrameStep);
    RowPaints paints;
    std::vector<double> all;
    double paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const Pass pass = scrollDown(shown, step, frames);
        state.SetIterationTime(msSince(timer) / 1000);
        all.insert(all.end(), pass.frameMs.begin(), pass.frameMs.end());
        paintMs += pass.paintMs;
    }
    reportFrames(state, all);
    state.counters["row_paints"] = paints.count;
    state.counters["paint_per_row_ms"] = paintMs / std::max(paints.count, 1);
    state.counters["goal_ms"] = 16;
}

void BM_ScrollRowsWithThumbnails(benchmark::State &state)
{
    scrollBenchmark(state, kFrameStep);
}
BENCHMARK(BM_ScrollRowsWithThumbnails)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_RepaintTheSameRows(benchmark::State &state)
{
    scrollBenchmark(state, 0);
}
BENCHMARK(BM_Baseline_RepaintTheSameRows)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One row painted on its own, for every item, its thumbnail already read.
void BM_PaintOneRow(benchmark::State &state)
{
    ItemListBenchAccount account(int(state.range(0)), true);
    GRiPadItemTableViewCell cell;
    cell.setFrame(QRectF(0, 0, 404, GRiPadItemListViewController::kRowHeight));
    QImage canvas(404, int(GRiPadItemListViewController::kRowHeight), QImage::Format_ARGB32_Premultiplied);
    readThumbnails(account.items());
    double longest = 0, total = 0;
    int rows = 0;
    for (auto _ : state) {
        double iterationMs = 0;
        for (GRItem *item : account.items()) {
            cell.setItem(item);
            QElapsedTimer timer;
            timer.start();
            cell.render(&canvas);
            const double ms = msSince(timer);
            longest = std::max(longest, ms);
            iterationMs += ms;
            ++rows;
        }
        total += iterationMs;
        state.SetIterationTime(iterationMs / 1000);
    }
    state.counters["mean_row_ms"] = total / std::max(rows, 1);
    state.counters["longest_row_ms"] = longest;
    state.counters["goal_ms"] = 2;
}
// As many rows as the thumbnail cache holds at once.
BENCHMARK(BM_PaintOneRow)->Arg(200)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR"})
        qputenv(variable, (home.path() + '/' + variable).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUILLFEED_BUNDLE"))
        qputenv("QUILLFEED_BUNDLE", QUILLFEED_SOURCE_DIR "/resources");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
