// Imports through the object store against raw SQLite prepared inserts of the same rows, in
// alternating runs, and how long each merge of an import page holds the main thread.
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreCoordinator.h"
#include "platform/store/ValueTransformer.h"
#include "reader/model/GRStoreModel.h"
#include "common/CpuTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// Each run moves 10,000 rows. A save or commit falls after every 1,000, so there are 10 pages.
// Item i goes to feed i % 20, which gives each of the 20 feeds 500 items.
constexpr int ItemCount = 10000;
constexpr int PageSize = 1000;
constexpr int FeedCount = 20;

// One item's values, built in advance so that neither timed path spends its time making strings.
// archivedCategories holds the categories already transformed for the raw path's categories blob,
// while the store path sets the list itself.
struct ItemRow {
    QString id;
    QString title;
    QString link;
    QString author;
    QString sourceTitle;
    QString sourceStreamId;
    QStringList categories;
    QByteArray archivedCategories;
    qint64 published = 0;
    QString pureSummary;
    QString summary;
};

// Rows shaped like a stream reply's items: a few KB of summary HTML each.
const QList<ItemRow> &rows()
{
    // A function-local static is built once, on the first call. main makes that call before any
    // benchmark runs, so no run pays for building the rows, the worker thread included.
    static const QList<ItemRow> all = [] {
        QList<ItemRow> made;
        const QString paragraph = QStringLiteral(
            "<p>Lorem ipsum dolor sit amet, <a href=\"http://example.com/page\">consectetur</a> adipiscing elit, "
            "sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. <img src=\"http://example.com/a.jpg\" "
            "width=\"300\"> Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris.</p>\n");
        for (int i = 0; i < ItemCount; ++i) {
            ItemRow row;
            // i is widened to quint64 before the multiply, so the product of 9,999 and the
            // constant cannot overflow. Distinct i therefore give distinct ids, printed as 16
            // zero-padded hex digits; i = 0 gives sixteen zeros.
            row.id = QStringLiteral("tag:google.com,2005:reader/item/%1").arg(quint64(i) * 2654435761u, 16, 16, QChar('0'));
            row.title = QStringLiteral("An article about the subject number %1 and what follows from it").arg(i);
            row.link = QStringLiteral("http://example.com/%1/2011/06/article-%2.html").arg(i % FeedCount).arg(i);
            row.author = QStringLiteral("Author %1").arg(i % 37);
            row.sourceTitle = QStringLiteral("Example feed %1").arg(i % FeedCount);
            row.sourceStreamId = QStringLiteral("feed/http://example.com/%1/rss").arg(i % FeedCount);
            row.categories = {QStringLiteral("user/0123456789/state/com.google/reading-list"),
                              QStringLiteral("user/0123456789/state/com.google/fresh"),
                              QStringLiteral("user/0123456789/label/News")};
            // This is the blob the raw path binds into the categories column.
            row.archivedCategories = store::ValueTransformer::transform({}, row.categories);
            row.published = 1300000000 + i;
            // Summaries run from 8 to 15 paragraphs, by i % 8: item 3 has 11. pureSummary is the
            // first 300 characters of the summary.
            row.summary = paragraph.repeated(8 + i % 8);
            row.pureSummary = row.summary.left(300);
            made.append(row);
        }
        return made;
    }();
    return all;
}

struct Timing {
    double wallSeconds = 0;
    // Measured as the process's CPU clock, so the store path's worker thread and main-thread
    // merges both count.
    double cpuSeconds = 0; // every thread of the process
};

// Shared by every iteration and read by main for the summary. Each ratio is raw seconds over store
// seconds, which equals the store rate over the raw rate: raw 0.5 s and store 0.625 s give 0.8.
struct Results {
    QList<double> wallRatios; // store rate over raw rate, one per pair of runs
    QList<double> cpuRatios;
    // Each rate keeps the best run seen, not the latest.
    double storeRate = 0;
    double rawRate = 0;
    qint64 longestMergeNs = 0;
    qint64 longestReloadNs = 0;
};
Results results;

// The list is taken by copy, so sorting leaves the caller's order alone. An odd count gives the
// middle value (7 values: index 3), an even count gives the upper of the two middle ones, and an
// empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The store: a worker context imports in pages; each page's save is merged into the main
// context (which holds the feeds with their items loaded) on the main thread.
Timing storeImport()
{
    QTemporaryDir dir;
    // A new temporary directory on each call means every run starts from an empty store file. The
    // coordinator is shared by the main context and the worker's.
    auto coordinator = std::make_shared<store::StoreCoordinator>(GRStoreModel::sharedModel());
    coordinator->addStore(store::StoreCoordinator::StoreType::SQLite, dir.filePath("bench.sqlite"));
    store::Context main(coordinator);
    QList<store::ObjectId> feedIds;
    QList<store::ManagedObject *> feeds;
    // The feeds are made and saved before the clock starts. Their objectIds are read after the
    // save, so the worker can look them up in its own context.
    for (int f = 0; f < FeedCount; ++f) {
        store::ManagedObject *feed = main.insertObject("Feed");
        feed->setValue("id", QStringLiteral("feed/http://example.com/%1/rss").arg(f));
        feeds.append(feed);
    }
    main.save();
    for (store::ManagedObject *feed : feeds) {
        feedIds.append(feed->objectId());
        // This loads each feed's items relation into the main context, so the merges update loaded
        // relations as a screen's list would.
        feed->objects("items");
    }

    // The clocks start only here, so making the store and the feeds is not timed.
    const double cpu = benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    // The lambda captures by reference, and every captured local outlives the thread because
    // wait() comes before the return. The worker context is created and destroyed inside the
    // thread.
    std::unique_ptr<QThread> importer(QThread::create([&] {
        store::Context worker(coordinator);
        // With main as receiver and a queued connection, each save posts the merge to the main
        // thread's loop and the worker carries on importing. The merge and the reload that follows
        // are timed separately.
        QObject::connect(&worker, &store::Context::didSave, &main, [&](const store::SaveNotification &note) {
            QElapsedTimer merge;
            merge.start();
            main.mergeChangesFromSave(note);
            results.longestMergeNs = std::max(results.longestMergeNs, merge.nsecsElapsed());
            // restart() sets the clock back to zero, so the reload's time excludes the merge.
            merge.restart();
            for (store::ManagedObject *feed : feeds)
                feed->objects("items"); // what a list on screen then reloads
            results.longestReloadNs = std::max(results.longestReloadNs, merge.nsecsElapsed());
        }, Qt::QueuedConnection);
        QList<store::ManagedObject *> tags;
        // The worker resolves the feeds by id in its own context rather than using main's objects.
        for (const store::ObjectId &id : feedIds)
            tags.append(worker.objectWithId(id));
        const QList<ItemRow> &all = rows();
        for (int i = 0; i < ItemCount; ++i) {
            const ItemRow &row = all.at(i);
            store::ManagedObject *item = worker.insertObject("Item");
            item->setValue("id", row.id);
            item->setValue("title", row.title);
            item->setValue("link", row.link);
            item->setValue("author", row.author);
            item->setValue("source_title", row.sourceTitle);
            item->setValue("source_streamid", row.sourceStreamId);
            item->setValue("categories", row.categories);
            item->setValue("published", row.published);
            item->setValue("textStatus", 1);
            item->setValue("pureSummary", row.pureSummary);
            store::ManagedObject *content = worker.insertObject("Content");
            content->setValue("summary", row.summary);
            item->setObject("content", content);
            // i % FeedCount is the same spread that the raw path writes as 1 + i % FeedCount.
            // 10,000 is a multiple of 1,000, so the last save, at i = 9,999, leaves nothing
            // unsaved.
            tags.at(i % FeedCount)->addObject("items", item);
            if ((i + 1) % PageSize == 0)
                worker.save();
        }
    }));
    // The main loop sleeps between events, as an application's does, until the importer ends
    // and every merge it sent is done.
    QEventLoop loop;
    // The merges posted by the worker were queued before finished was emitted. exec() handles them
    // until the quit arrives.
    QObject::connect(importer.get(), &QThread::finished, &loop, &QEventLoop::quit);
    importer->start();
    loop.exec();
    // wait() makes sure the thread has fully returned. processEvents then runs anything still
    // posted before the clocks are read.
    importer->wait();
    QCoreApplication::processEvents();
    return {double(wall.nsecsElapsed()) / 1e9, benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

// Returns true only on SQLITE_OK; the callers ignore the result.
bool run(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    // The length is the UTF-8 byte count, not the QString's length. SQLITE_TRANSIENT makes SQLite
    // copy the bytes, which is needed because utf8 is destroyed when this returns.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The baseline: the same rows through sqlite3 prepared statements into the same tables.
Timing rawSqliteInsert()
{
    QTemporaryDir dir;
    {
        // Adding the store makes the file with the model's tables, which the raw inserts below
        // need. The coordinator is released at the end of the block, before sqlite opens the file
        // on its own.
        auto coordinator = std::make_shared<store::StoreCoordinator>(GRStoreModel::sharedModel());
        coordinator->addStore(store::StoreCoordinator::StoreType::SQLite, dir.filePath("raw.sqlite"));
    }
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath("raw.sqlite").toUtf8().constData(), &db);
    run(db, "PRAGMA journal_mode=WAL");
    run(db, "PRAGMA synchronous=NORMAL");
    sqlite3_stmt *item = nullptr;
    sqlite3_stmt *content = nullptr;
    sqlite3_stmt *join = nullptr;
    // The statements are prepared once and reused for every row, with reset between steps, so each
    // timed row does binds and a step only.
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Item\" (Z_PK, Z_ENT, \"id\", \"title\", \"link\", \"author\", \"source_title\", "
                       "\"source_streamid\", \"categories\", \"published\", \"textStatus\", \"pureSummary\", \"content\") "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &item, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"Content\" (Z_PK, Z_ENT, \"summary\", \"item\") VALUES (?,?,?,?)", -1,
                       &content, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"Z_Item_parentTags\" (Z_SRC, Z_DST) VALUES (?,?)", -1, &join, nullptr);
    // Z_ENT takes the entity ids from the same model the store uses.
    const int itemEntity = GRStoreModel::sharedModel()->entity("Item")->entityId();
    const int contentEntity = GRStoreModel::sharedModel()->entity("Content")->entityId();

    const double cpu = benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    const QList<ItemRow> &all = rows();
    // BEGIN IMMEDIATE takes the write lock at once. A page commits every 1,000 rows, and a new
    // transaction opens only while rows remain: at i = 9,999, 10,000 is not below ItemCount.
    run(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < ItemCount; ++i) {
        const ItemRow &row = all.at(i);
        // Keys start at 1. Item and Content share key i + 1 and each points at the other. i = 21
        // gives key 22 and join target 1 + 21 % 20 = 2.
        const qint64 key = i + 1;
        sqlite3_bind_int64(item, 1, key);
        sqlite3_bind_int(item, 2, itemEntity);
        bindText(item, 3, row.id);
        bindText(item, 4, row.title);
        bindText(item, 5, row.link);
        bindText(item, 6, row.author);
        bindText(item, 7, row.sourceTitle);
        bindText(item, 8, row.sourceStreamId);
        sqlite3_bind_blob(item, 9, row.archivedCategories.constData(), int(row.archivedCategories.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(item, 10, row.published);
        sqlite3_bind_int(item, 11, 1);
        bindText(item, 12, row.pureSummary);
        sqlite3_bind_int64(item, 13, key);
        sqlite3_step(item);
        // reset keeps the old bindings, but every parameter is bound again for the next row.
        sqlite3_reset(item);
        sqlite3_bind_int64(content, 1, key);
        sqlite3_bind_int(content, 2, contentEntity);
        bindText(content, 3, row.summary);
        sqlite3_bind_int64(content, 4, key);
        sqlite3_step(content);
        sqlite3_reset(content);
        sqlite3_bind_int64(join, 1, key);
        sqlite3_bind_int64(join, 2, 1 + i % FeedCount);
        sqlite3_step(join);
        sqlite3_reset(join);
        if ((i + 1) % PageSize == 0) {
            run(db, "COMMIT");
            if (i + 1 < ItemCount)
                run(db, "BEGIN IMMEDIATE");
        }
    }
    // The timing is taken before the statements are finalized and the database closed, so teardown
    // is not timed.
    const Timing timing{double(wall.nsecsElapsed()) / 1e9, benchcommon::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu};
    sqlite3_finalize(item);
    sqlite3_finalize(content);
    sqlite3_finalize(join);
    sqlite3_close(db);
    return timing;
}

// Runs of the two alternate, so that a change in the machine's load meets both alike; each pair
// gives one ratio.
void BM_StoreImportAgainstRawSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        // The raw run always goes first in each pair.
        const Timing raw = rawSqliteInsert();
        const Timing imported = storeImport();
        results.rawRate = std::max(results.rawRate, ItemCount / raw.wallSeconds);
        results.storeRate = std::max(results.storeRate, ItemCount / imported.wallSeconds);
        results.wallRatios.append(raw.wallSeconds / imported.wallSeconds);
        results.cpuRatios.append(raw.cpuSeconds / imported.cpuSeconds);
        // With UseManualTime, the time the framework reports per iteration is the store import's
        // wall time only.
        state.SetIterationTime(imported.wallSeconds);
    }
    // Items processed are 10,000 per iteration, so the reported items per second come from the
    // store's manual time.
    state.SetItemsProcessed(state.iterations() * ItemCount);
    state.counters["wall_ratio"] = median(results.wallRatios);
    state.counters["cpu_ratio"] = median(results.cpuRatios);
}

// 7 iterations give 7 pairs, and the median is then the fourth-smallest ratio.
BENCHMARK(BM_StoreImportAgainstRawSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark, so the store path's event loop and
    // queued merges have one. rows() is built here, outside every run.
    QCoreApplication application(argc, argv);
    rows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary prints only when at least one pair ran.
    if (!results.wallRatios.isEmpty()) {
        std::printf("store import: best %.0f items/s, raw SQLite: best %.0f items/s; median ratio of %lld paired runs "
                    "%.2f (goal at least 0.8); CPU time of all threads, raw over store: %.2f\n",
                    results.storeRate, results.rawRate, qint64(results.wallRatios.size()), median(results.wallRatios),
                    median(results.cpuRatios));
        std::printf("longest merge on the main thread: %.2f ms (goal at most 50 ms); longest reload of the "
                    "feeds' items after it: %.2f ms\n",
                    results.longestMergeNs / 1e6, results.longestReloadNs / 1e6);
    }
    return 0;
}
