/*
 * Checks how store contexts on different threads share one coordinator. A worker's save emits
 * didSave, and the main context merges its SaveNotification, updating in-memory objects,
 * relationships and key-value observers while keeping its own unsaved edits. Other tests cover
 * SaveLock's trySave and safeSave, and object ids made on one thread being found on another. They
 * also cover write-ahead-log checkpoints kept off the main thread, in-memory stores, and the idle
 * SQLite connections that workers check out and hand back. onWorker runs a lambda on a fresh
 * QThread and waits, so each worker context lives and dies on its own thread before results are
 * checked.
 */
#include "StoreFileWrites.h"
#include "TestModel.h"

#include "platform/foundation/KeyValueObserver.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObservableObject.h"
#include "platform/store/SaveLock.h"
#include "platform/store/StoreSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using namespace store;

namespace {

// Records every change it is told about.
class ChangeRecorder : public foundation::KeyValueObserver {
public:
    struct Seen {
        QString key;
        QVariant oldValue;
        QVariant newValue;
    };
    QList<Seen> changes;

    // Keeps the key with the old and new values it was given, for later inspection in order.
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &change,
                                void *) override
    {
        changes.append({keyPath, change.oldValue, change.newValue});
    }
};

std::shared_ptr<ManagedObjectModel> observableModel()
{
    auto model = makeTestModel();
    // Makes Folder objects into ObservableObject instances so observers can be attached. The model
    // is edited here, before any context uses it.
    const_cast<EntityDescription *>(model->entity("Folder"))->setFactory([] { return new ObservableObject; });
    return model;
}

// Runs work on a thread of its own and waits for it.
template <class Work>
void onWorker(Work &&work)
{
    // wait blocks until the work returns, so anything the lambda captures by reference stays valid
    // throughout.
    std::unique_ptr<QThread> thread(QThread::create(std::forward<Work>(work)));
    thread->start();
    thread->wait();
}

ManagedObject *fetchId(Context &context, const QString &entity, const QString &id)
{
    // Returns the first object whose id attribute equals id, or nullptr when none matches.
    const QList<ManagedObject *> found = context.fetch({context.entity(entity), Predicate::equals("id", id)});
    return found.isEmpty() ? nullptr : found.first();
}

TEST(ContextThreadTest, AWorkersSaveIsMergedIntoTheMainContextOnTheMainThread)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("merge.sqlite"), observableModel());
    ASSERT_TRUE(coordinator);
    Context main(coordinator);
    ManagedObject *news = main.insertObject("Folder");
    news->setValue("id", "news");
    news->setValue("unread", 1);
    ManagedObject *old = main.insertObject("Entry");
    old->setValue("id", "old");
    news->addObject("entries", old);
    ASSERT_TRUE(main.save());
    EXPECT_EQ(news->objects("entries").size(), 1);

    const ObjectId newsId = news->objectId();
    ChangeRecorder recorder;
    auto *observed = dynamic_cast<ObservableObject *>(news);
    ASSERT_NE(observed, nullptr);
    const auto both = foundation::KeyValueObservingOption::Old | foundation::KeyValueObservingOption::New;
    observed->addObserver(&recorder, "unread", both);
    observed->addObserver(&recorder, "entries");
    QList<SaveNotification> delivered;
    Qt::HANDLE mergeThread = nullptr;
    onWorker([&] {
        Context worker(coordinator);
        // With main as the context object and a queued connection, the slot runs on main's thread
        // only when its events are processed.
        QObject::connect(&worker, &Context::didSave, &main, [&](const SaveNotification &note) {
            mergeThread = QThread::currentThreadId();
            delivered.append(note);
            main.mergeChangesFromSave(note);
        }, Qt::QueuedConnection);
        ManagedObject *tag = worker.objectWithId(newsId);
        tag->setValue("unread", 5);
        for (int i = 0; i < 3; ++i) {
            ManagedObject *item = worker.insertObject("Entry");
            item->setValue("id", QString("new%1").arg(i));
            tag->addObject("entries", item);
        }
        worker.deleteObject(fetchId(worker, "Entry", "old"));
        ASSERT_TRUE(worker.save());
    });
    // The merge is queued, so main's objects stay as they were until events are processed.
    EXPECT_EQ(news->value("unread").toInt(), 1) << "nothing changes before the merge runs";
    QCoreApplication::processEvents();

    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(mergeThread, QThread::currentThreadId());
    EXPECT_EQ(delivered.first().inserted.size(), 3);
    // The one deletion is "old"; the three inserts are new0 to new2.
    EXPECT_EQ(delivered.first().deleted.size(), 1);
    EXPECT_TRUE(old->isDeleted());
    EXPECT_EQ(news->value("unread").toInt(), 5);
    QStringList ids;
    for (const ManagedObject *item : news->objects("entries"))
        ids.append(item->value("id").toString());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"new0", "new1", "new2"}));
    // Three inserts and one deletion on entries still give one entries announcement, plus one for
    // unread.
    ASSERT_EQ(recorder.changes.size(), 2) << "one announcement per observed key that the save changed";
    EXPECT_EQ(recorder.changes.at(0).key, "unread");
    EXPECT_EQ(recorder.changes.at(0).oldValue.toInt(), 1);
    EXPECT_EQ(recorder.changes.at(0).newValue.toInt(), 5);
    EXPECT_EQ(recorder.changes.at(1).key, "entries");
    observed->removeObserver(&recorder, "unread");
    observed->removeObserver(&recorder, "entries");
}

TEST(ContextThreadTest, MembersHeldInMemoryFollowAMergedSaveAsTheStoreDoes)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("members.sqlite"));
    Context main(coordinator);
    ManagedObject *news = main.insertObject("Folder");
    news->setValue("id", "news");
    ManagedObject *sport = main.insertObject("Folder");
    sport->setValue("id", "sport");
    for (const char *id : {"a", "b"}) {
        ManagedObject *entry = main.insertObject("Entry");
        entry->setValue("id", id);
        news->addObject("entries", entry);
    }
    ASSERT_TRUE(main.save());
    ManagedObject *a = fetchId(main, "Entry", "a");
    ASSERT_EQ(idsOf(a->objects("folders")), QStringList{"news"});
    ASSERT_EQ(idsOf(news->objects("entries")), (QStringList{"a", "b"}));

    SaveNotification note;
    const ObjectId newsId = news->objectId();
    const ObjectId sportId = sport->objectId();
    onWorker([&] {
        Context worker(coordinator);
        // Without a context object the slot runs directly on the worker's thread, so note is
        // filled before onWorker returns.
        QObject::connect(&worker, &Context::didSave, [&note](const SaveNotification &saved) { note = saved; });
        ManagedObject *folder = worker.objectWithId(newsId);
        ManagedObject *moved = fetchId(worker, "Entry", "a");
        folder->removeObject("entries", moved);
        worker.objectWithId(sportId)->addObject("entries", moved);
        for (const char *id : {"c", "gone"}) {
            ManagedObject *entry = worker.insertObject("Entry");
            entry->setValue("id", id);
            folder->addObject("entries", entry);
        }
        // gone is inserted and removed in the same save, so the merge must not show it anywhere.
        folder->removeObject("entries", fetchId(worker, "Entry", "gone")); // added and removed: no trace
        ASSERT_TRUE(worker.save());
    });
    main.mergeChangesFromSave(note);

    // b stays, c arrives, and a has left for sport.
    EXPECT_EQ(idsOf(news->objects("entries")), (QStringList{"b", "c"}));
    EXPECT_EQ(idsOf(a->objects("folders")), QStringList{"sport"});
    EXPECT_EQ(idsOf(sport->objects("entries")), QStringList{"a"});
    Context fresh(coordinator);
    // A fresh context reads the store and agrees with what the merge built in memory.
    EXPECT_EQ(idsOf(fresh.objectWithId(newsId)->objects("entries")), (QStringList{"b", "c"})) << "as stored";
}

TEST(ContextThreadTest, LocalUnsavedChangesWinOverAMergedSave)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("conflict.sqlite"));
    Context main(coordinator);
    ManagedObject *news = main.insertObject("Folder");
    news->setValue("id", "news");
    ASSERT_TRUE(main.save());
    // Unsaved in main when the worker's save is merged.
    news->setValue("title", "mine");

    SaveNotification note;
    const ObjectId id = news->objectId();
    onWorker([&] {
        Context worker(coordinator);
        QObject::connect(&worker, &Context::didSave, [&note](const SaveNotification &saved) { note = saved; });
        ManagedObject *tag = worker.objectWithId(id);
        tag->setValue("title", "theirs");
        tag->setValue("unread", 7);
        worker.save();
    });
    main.mergeChangesFromSave(note);
    EXPECT_EQ(news->value("title").toString(), "mine");
    // title keeps main's "mine", while unread, which main did not touch, takes the worker's 7.
    EXPECT_EQ(news->value("unread").toInt(), 7);
    // Main can still save its edit after the merge.
    ASSERT_TRUE(main.save());
}

TEST(ContextThreadTest, TrySaveGivesUpWhileAnotherThreadSavesAndSafeSaveWaits)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("lock.sqlite"));
    Context main(coordinator);
    main.insertObject("Folder")->setValue("id", "pending");

    QSemaphore holding;
    QSemaphore release;
    // The saver holds the save lock inside safeSave until release is signalled.
    std::unique_ptr<QThread> saver(QThread::create([&] {
        SaveLock::safeSave([&] {
            holding.release();
            release.acquire();
        });
    }));
    saver->start();
    // Continues only once the saver is inside the lock.
    holding.acquire();

    bool ran = false;
    // trySave returns false without running its work, so main's changes stay pending.
    EXPECT_FALSE(SaveLock::trySave([&] { ran = main.save(); }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(main.hasChanges());

    release.release();
    // Signals the saver to leave, then blocks in safeSave until it has.
    SaveLock::safeSave([&] { ran = main.save(); });
    saver->wait();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(main.hasChanges());
    EXPECT_TRUE(SaveLock::trySave([] {}));
}

TEST(ContextThreadTest, ObjectIdsCrossThreadsAndNewRowsNeverShareKeys)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("ids.sqlite"));
    QList<ObjectId> ids[2];
    std::unique_ptr<QThread> threads[2];
    // Two workers each insert 200 entries into the same store at once, 400 in all.
    for (int t = 0; t < 2; ++t) {
        threads[t].reset(QThread::create([&, t] {
            Context worker(coordinator);
            for (int i = 0; i < 200; ++i) {
                ManagedObject *entry = worker.insertObject("Entry");
                entry->setValue("id", QString("%1-%2").arg(t).arg(i));
                // The id is taken before the save, and the main context later looks the row up by
                // it.
                ids[t].append(entry->objectId());
            }
            EXPECT_TRUE(worker.save());
        }));
        threads[t]->start();
    }
    for (auto &thread : threads)
        thread->wait();

    Context main(coordinator);
    EXPECT_EQ(main.count({main.entity("Entry")}), 400);
    ManagedObject *entry = main.existingObjectWithId(ids[1].at(17));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value("id").toString(), "1-17");
    // A primary key that neither worker made; the lookup must find nothing.
    const ObjectId missing(coordinator->identifier(), main.entity("Entry"), 99999);
    EXPECT_EQ(main.existingObjectWithId(missing), nullptr);
    EXPECT_EQ(main.existingObjectWithId(missing), nullptr) << "asking again finds no empty stand-in";
}

// An import leaves a long write-ahead log behind, not copied into the store file while a reader
// still looks at an older state. The main thread's next small save must not copy it (a copy
// syncs the file: hundreds of milliseconds), yet the log must not grow without end.
TEST(ContextThreadTest, TheMainThreadsSavesLeaveCheckpointsToAnotherThread)
{
    StoreFileWrites writes;
    QTemporaryDir dir;
    const QString path = dir.filePath("checkpoint.sqlite");
    auto coordinator = openTestStore(path);
    ASSERT_TRUE(coordinator);
    Context main(coordinator);
    ManagedObject *news = main.insertObject("Folder");
    news->setValue("id", "news");
    ASSERT_TRUE(main.save());

    {
        // A second connection on the same file with an open transaction.
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "checkpoint-reader");
        reader.setDatabaseName(path);
        ASSERT_TRUE(reader.open());
        ASSERT_TRUE(reader.transaction());
        QSqlQuery snapshot(reader);
        // The read starts the transaction's snapshot, so the store keeps an older state visible to
        // it during the import.
        ASSERT_TRUE(snapshot.exec("SELECT count(*) FROM sqlite_master") && snapshot.next());
        onWorker([&] {
            Context worker(coordinator);
            // 2000 entries, each with a 3000-character title: about 6 million characters of text
            // go into the log.
            const QString text(3000, 'x');
            for (int i = 0; i < 2000; ++i) {
                ManagedObject *entry = worker.insertObject("Entry");
                entry->setValue("id", QString::number(i));
                entry->setValue("title", text);
            }
            ASSERT_TRUE(worker.save());
        });
        // The reader lets go only after the import, so the log is left for a later checkpoint.
        snapshot.finish();
        reader.rollback();
        reader.close();
    }
    QSqlDatabase::removeDatabase("checkpoint-reader");
    ASSERT_GT(writes.lastLogWriteEnd(), WalCheckpointer::Threshold * 4096) << "the import is still in the log";

    writes.reset();
    news->setValue("title", "read");
    ASSERT_TRUE(main.save()); // the log is past the threshold: a checkpoint is asked for
    EXPECT_EQ(writes.storeWritesOnMainThread(), 0);

    // Once the log is copied, the checkpoint's thread starts it again from its beginning and
    // syncs its new header: the main thread's next save follows that header. (A save made while
    // the copy ends could still restart the log itself; none is made meanwhile.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return writes.lastLogWriteEnd() < 64 * 1024; }, 20000));
    news->setValue("title", "read again");
    ASSERT_TRUE(main.save());
    EXPECT_LT(writes.lastLogWriteEnd(), 64 * 1024);
    // The checkpoint's copy into the store file ran on another thread.
    EXPECT_GT(writes.storeWritesElsewhere(), 0);
    EXPECT_EQ(writes.storeWritesOnMainThread(), 0);
    EXPECT_EQ(writes.syncsOnMainThread(), 0);
    Context fresh(coordinator);
    EXPECT_EQ(fresh.count({fresh.entity("Entry")}), 2000);
}

TEST(ContextThreadTest, TheInMemoryStoreRunsTheSameCodeAndIsSharedByItsContexts)
{
    // An empty path opens an in-memory store.
    auto coordinator = openTestStore({});
    ASSERT_TRUE(coordinator);
    Context first(coordinator);
    Context second(coordinator);
    first.insertObject("Feed")->setValue("id", "feed/x");
    ASSERT_TRUE(first.save());
    // Fetching Folder finds the Feed inserted through the other context, which also shows that a
    // Feed answers a Folder fetch.
    ManagedObject *seen = fetchId(second, "Folder", "feed/x");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->entity()->name(), "Feed");

    // A second in-memory store shares nothing with the first.
    auto other = openTestStore({});
    Context stranger(other);
    EXPECT_EQ(stranger.count({stranger.entity("Folder")}), 0) << "each in-memory store is its own";
}

TEST(ContextThreadTest, WorkerContextsShareAnIdleConnectionThatReadsTheStoreAsItIsNow)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("shared.sqlite"));
    ASSERT_TRUE(coordinator);
    Context main(coordinator);
    ManagedObject *news = main.insertObject("Folder");
    news->setValue("id", "news");
    news->setValue("unread", 1);
    ASSERT_TRUE(main.save());

    // Each call runs a fresh worker context on its own thread and returns the unread value it
    // sees.
    const auto unreadSeenByAWorker = [&coordinator] {
        QVariant unread;
        onWorker([&] {
            Context worker(coordinator);
            if (ManagedObject *folder = fetchId(worker, "Folder", "news"))
                unread = folder->value("unread");
        });
        return unread;
    };
    const qsizetype before = QSqlDatabase::connectionNames().size();
    EXPECT_EQ(unreadSeenByAWorker(), 1);
    const QStringList connectionsAfterTheFirst = QSqlDatabase::connectionNames();
    // After the worker's thread ends, its connection stays open and idle for the next worker.
    EXPECT_EQ(connectionsAfterTheFirst.size(), before + 1) << "the worker's connection waits for the next";

    news->setValue("unread", 2);
    ASSERT_TRUE(main.save());
    // The second worker, on the shared connection, sees main's latest save.
    EXPECT_EQ(unreadSeenByAWorker(), 2) << "a shared connection holds no read of the store as it was";
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsAfterTheFirst) << "the second worker opened none of its own";
}

TEST(ContextThreadTest, AConnectionHandedBackMidReadOrMidTransactionIsClosedNotShared)
{
    QTemporaryDir dir;
    auto coordinator = openTestStore(dir.filePath("handed.sqlite"));
    ASSERT_TRUE(coordinator);
    Context main(coordinator);
    for (const char *id : {"a", "b"})
        main.insertObject("Folder")->setValue("id", id);
    ASSERT_TRUE(main.save());
    const QString readFolders = "SELECT Z_PK FROM " + StoreSchema::tableName(coordinator->model().entity("Folder"));

    struct Case {
        const char *name;
        std::function<void(StatementCache &)> leave;
        bool shared;
    };
    // Only a connection that finished its read is kept. Leaving a query mid-read or a transaction
    // open makes the hand-back close it.
    const QList<Case> cases{
        {"read to its end", [&](StatementCache &statements) {
             QSqlQuery &query = statements.prepared(readFolders);
             query.exec();
             while (query.next()) {}
             query.finish();
         }, true},
        {"left mid-read", [&](StatementCache &statements) {
             QSqlQuery &query = statements.prepared(readFolders);
             query.exec();
             query.next();
         }, false},
        {"left in a transaction", [](StatementCache &statements) {
             // Takes the write lock. Kept and shared, that connection would block the save below.
             QSqlQuery(statements.database()).exec("BEGIN IMMEDIATE");
         }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = QSqlDatabase::connectionNames().size();
        onWorker([&] {
            std::unique_ptr<StoreConnection> connection = coordinator->checkOutConnection();
            c.leave(connection->statements());
            coordinator->checkInConnection(std::move(connection));
        });
        // A kept connection stays among the open names; a closed one does not.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + (c.shared ? 1 : 0));
        Context writer(coordinator);
        writer.insertObject("Folder")->setValue("id", c.name);
        EXPECT_TRUE(writer.save()) << "nothing holds the store";
        // Reopening the store between cases closes any kept connection, so each case starts with
        // none idle.
        coordinator->removeStore();
        ASSERT_TRUE(coordinator->addStore(StoreCoordinator::StoreType::SQLite, dir.filePath("handed.sqlite")));
    }
}

TEST(ContextThreadTest, ClosingTheStoreClosesItsIdleConnectionsAndTheNextOpeningHasItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reopened.sqlite");
    auto coordinator = openTestStore(path);
    ASSERT_TRUE(coordinator);
    const qsizetype closed = QSqlDatabase::connectionNames().size();
    {
        Context main(coordinator);
        main.insertObject("Folder")->setValue("id", "old");
        ASSERT_TRUE(main.save());
    }
    // Leaves one idle connection behind after the worker.
    onWorker([&] { Context(coordinator).count({coordinator->model().entity("Folder")}); });
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), closed + 1) << "the worker's connection waits for the next";

    coordinator->removeStore();
    // Removing the store closes its idle connection.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), closed);
    // The store file and its -wal and -shm companions are deleted, so the reopened store starts
    // empty.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + suffix);
    ASSERT_TRUE(coordinator->addStore(StoreCoordinator::StoreType::SQLite, path));
    {
        Context main(coordinator);
        main.insertObject("Folder")->setValue("id", "new");
        ASSERT_TRUE(main.save());
    }
    QStringList seen;
    onWorker([&] {
        Context worker(coordinator);
        for (ManagedObject *folder : worker.fetch({worker.entity("Folder")}))
            seen.append(folder->value("id").toString());
    });
    // A worker after reopening reads only the new store, so the connection to the deleted file was
    // not reused.
    EXPECT_EQ(seen, QStringList{"new"});
}

} // namespace
