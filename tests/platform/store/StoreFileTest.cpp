/*
 * Tests SQLite store files opened through openTestStore. Saved rows survive a reopen, and the file
 * and its write-ahead log grant no read to group or others. The store runs in WAL mode with
 * synchronous NORMAL, and versions are migrated or refused. A foreign or unreadable file is
 * refused and can be moved aside. Damage met in use is told once and then blocks new connections,
 * and a killed save leaves nothing behind. For the crash test, this binary runs itself as a child
 * filtered to StoreCrashChild and passes the path in an environment variable; without that
 * variable the child skips.
 */
#include "TestModel.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ValueTransformer.h"
#include "support/DamagedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace store;

namespace {

// Counts Entry rows through a fresh Context bound to the coordinator.
int countEntries(const std::shared_ptr<StoreCoordinator> &coordinator)
{
    Context context(coordinator);
    return context.count({context.entity("Entry")});
}

// Inserts entries with ids prefix0, prefix1, and so on, then saves them all in one save. A failed
// ASSERT here returns only from this helper, not from the calling test.
void addEntries(const std::shared_ptr<StoreCoordinator> &coordinator, int count, const QString &prefix)
{
    Context context(coordinator);
    for (int i = 0; i < count; ++i)
        context.insertObject("Entry")->setValue("id", prefix + QString::number(i));
    ASSERT_TRUE(context.save());
}

TEST(StoreFileTest, AReopenedStoreHoldsWhatWasSavedAndNumbersNewRowsAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reopen.sqlite");
    {
        auto coordinator = openTestStore(path);
        ASSERT_TRUE(coordinator);
        addEntries(coordinator, 3, "first");
    }
    auto coordinator = openTestStore(path);
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(countEntries(coordinator), 3);
    addEntries(coordinator, 2, "second");
    EXPECT_EQ(countEntries(coordinator), 5);

    Context open(coordinator); // keeps the journal in place
    open.insertObject("Entry");
    ASSERT_TRUE(open.save());
    // Both the database and its "-wal" file must exist and have neither the group nor the other
    // read bit set.
    for (const QString &file : {path, path + "-wal"}) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(QFile(file).permissions() & others, QFileDevice::Permissions()) << file.toStdString() << " holds a password";
    }

    QSqlDatabase check = coordinator->openConnection("journal-check", nullptr);
    QSqlQuery query(check);
    ASSERT_TRUE(query.exec("PRAGMA journal_mode") && query.next());
    EXPECT_EQ(query.value(0).toString(), "wal");
    ASSERT_TRUE(query.exec("PRAGMA synchronous") && query.next());
    // In SQLite, synchronous=1 means NORMAL.
    EXPECT_EQ(query.value(0).toInt(), 1) << "NORMAL";
    // The query is finished, the connection closed and the handle dropped before removeDatabase,
    // because Qt expects no live handle when a connection is removed.
    query.finish();
    check.close();
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("journal-check");
}

// A version-1 file is opened by version-2 models. With no migration it gets Incompatible, and with
// a failing one MigrationFailed. A working one opens the file with its 2 entries kept, and after
// that the version-1 model is refused the upgraded file.
TEST(StoreFileTest, AnOlderStoreIsMigratedAndAnUnknownOneRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("versions.sqlite");
    {
        auto coordinator = openTestStore(path, makeTestModel(1));
        addEntries(coordinator, 2, "v1-");
    }

    auto withoutMigration = makeTestModel(2);
    foundation::Error error;
    EXPECT_EQ(openTestStore(path, withoutMigration, &error), nullptr);
    EXPECT_EQ(error.code(), StoreCoordinator::Incompatible);

    auto failing = makeTestModel(2);
    // A migration keyed to version 1 that returns false makes the open fail with MigrationFailed
    // rather than Incompatible.
    failing->addMigration({1, [](QSqlDatabase &) { return false; }});
    EXPECT_EQ(openTestStore(path, failing, &error), nullptr);
    EXPECT_EQ(error.code(), StoreCoordinator::MigrationFailed);

    auto migrating = makeTestModel(2);
    migrating->addMigration({1, [](QSqlDatabase &database) {
        // The migration adds the author column that the version-2 model gives Entry, so the
        // migrated file matches the new shape.
        return QSqlQuery(database).exec("ALTER TABLE \"Entry\" ADD COLUMN \"author\" TEXT");
    }});
    auto coordinator = openTestStore(path, migrating, &error);
    ASSERT_TRUE(coordinator) << error.toString().toStdString();
    EXPECT_EQ(countEntries(coordinator), 2);
    // The coordinator is released before the older model opens the same file.
    coordinator.reset();

    EXPECT_EQ(openTestStore(path, makeTestModel(1), &error), nullptr) << "a newer store is never opened by an older model";
    EXPECT_EQ(error.code(), StoreCoordinator::Incompatible);
}

TEST(StoreFileTest, AStoreOfAnotherShapeOrNoStoreAtAllIsRefusedAndCanBeMovedAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.sqlite");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "other-shape");
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        // The table has only Z_PK, and the user_version matches the model's version 1. The shape
        // still differs, so a matching version alone does not get a file opened.
        QSqlQuery(database).exec("CREATE TABLE \"Entry\" (Z_PK INTEGER PRIMARY KEY)");
        QSqlQuery(database).exec("PRAGMA user_version=1");
        database.close();
    }
    QSqlDatabase::removeDatabase("other-shape");
    foundation::Error error;
    EXPECT_EQ(openTestStore(path, makeTestModel(), &error), nullptr);
    EXPECT_EQ(error.code(), StoreCoordinator::Incompatible);

    const QString garbage = dir.filePath("garbage.sqlite");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' carry no SQLite header, which gives CannotOpen rather than Incompatible.
    file.write(QByteArray(8192, 'x'));
    file.close();
    EXPECT_EQ(openTestStore(garbage, makeTestModel(), &error), nullptr);
    EXPECT_EQ(error.code(), StoreCoordinator::CannotOpen);

    const QString aside = StoreCoordinator::moveAside(garbage, "test");
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_FALSE(QFile::exists(garbage));
    EXPECT_EQ(QFile(aside).size(), 8192) << "moved, not deleted";
    // Once the damaged file has been moved aside, a new empty store opens at the old path.
    EXPECT_TRUE(openTestStore(garbage));
}

// A store file with 64 KB in its middle overwritten, as a failing disk would leave it: it opens,
// and whatever first meets the damage, on the main thread or another, fails (a save or a fetch
// with Damaged) and tells the store, once. From then on no connection is opened on the file.
TEST(StoreFileTest, DamageMetInUseIsToldOnceAndNothingMoreIsOpenedOnTheFile)
{
    // 3000 entries with 200-character titles make the file large enough that 64 KB overwritten in
    // its middle lies past what opening reads.
    constexpr int Entries = 3000;
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.sqlite");
    {
        auto coordinator = openTestStore(whole);
        Context context(coordinator);
        for (int i = 0; i < Entries; ++i) {
            ManagedObject *entry = context.insertObject("Entry");
            entry->setValue("id", QString("entry%1").arg(i));
            entry->setValue("title", QString(200, QChar('a' + i % 26)));
        }
        ASSERT_TRUE(context.save());
    }
    ASSERT_TRUE(testsupport::overwriteMiddle(whole));

    // Builds objects by ObjectId alone for keys 1 to Entries, the keys the inserted rows are
    // expected to carry, without a fetch.
    const auto everyEntry = [](Context &context) {
        QList<ManagedObject *> entries;
        for (int key = 1; key <= Entries; ++key)
            entries.append(context.objectWithId(ObjectId(context.coordinator().identifier(), context.entity("Entry"), key)));
        return entries;
    };
    // Each case meets the damage a different way. When fails is set the call must return Damaged;
    // otherwise it must return code 0 and still tell the store.
    const struct {
        const char *meeting;
        bool onWorker;
        bool fails; // else it goes on with what it could read
        std::function<foundation::Error(Context &)> meet;
    } cases[] = {
        {"a count by an attribute of every row", false, true, [](Context &context) {
             foundation::Error error;
             // Filtering on title makes the count look at every row, so it reaches the overwritten
             // pages.
             context.count({context.entity("Entry"), Predicate::equals("title", "none")}, &error);
             return error;
         }},
        {"a fetch on another thread", true, true, [](Context &context) {
             foundation::Error error;
             context.fetch({context.entity("Entry")}, &error);
             return error;
         }},
        {"a save of rows never read", false, true, [&](Context &context) {
             for (ManagedObject *entry : everyEntry(context))
                 entry->setValue("title", "renamed");
             foundation::Error error;
             context.save(&error);
             return error;
         }},
        {"values read one row at a time", false, false, [&](Context &context) {
             // Reading row by row gives the caller no error, yet the handler must still fire, as
             // checked below.
             for (ManagedObject *entry : everyEntry(context))
                 entry->value("title");
             return foundation::Error();
         }},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.meeting);
        // Every case works on its own copy of the damaged file, so one case's damage notice cannot
        // carry into the next.
        const QString path = dir.filePath(QString("%1.sqlite").arg(test.meeting));
        ASSERT_TRUE(QFile::copy(whole, path));
        auto coordinator = openTestStore(path);
        ASSERT_TRUE(coordinator) << "the damage lies past what opening reads";
        // Atomic because the handler may run on the worker thread while the main thread reads it
        // afterwards.
        std::atomic<int> told = 0;
        Qt::HANDLE toldOn = nullptr;
        coordinator->setDamageHandler([&] {
            ++told;
            toldOn = QThread::currentThreadId();
        });

        Qt::HANDLE metOn = nullptr;
        const auto meet = [&] {
            Context context(coordinator);
            metOn = QThread::currentThreadId();
            // The damage is met twice. The second meeting must fail the same way while the handler
            // count stays at one.
            for (int time = 0; time < 2; ++time) {
                const foundation::Error error = test.meet(context);
                EXPECT_EQ(error.code(), test.fails ? StoreCoordinator::Damaged : 0) << error.toString().toStdString();
            }
        };
        if (test.onWorker) {
            // QThread::create runs meet on a new thread, and wait joins it before told and toldOn
            // are read.
            std::unique_ptr<QThread> worker(QThread::create(meet));
            worker->start();
            worker->wait();
        } else {
            meet();
        }
        EXPECT_EQ(told, 1) << "told once, however often it is met";
        // The handler runs on the thread that met the damage; it is not moved to the main thread.
        EXPECT_EQ(toldOn, metOn);

        foundation::Error error;
        // After damage, openConnection returns a handle that is not open and reports Damaged. The
        // handle is dropped before removeDatabase.
        QSqlDatabase refused = coordinator->openConnection("after-damage", &error);
        EXPECT_FALSE(refused.isOpen());
        EXPECT_EQ(error.code(), StoreCoordinator::Damaged);
        refused = QSqlDatabase();
        QSqlDatabase::removeDatabase("after-damage");
    }
}

// The child half of the crash test: it saves a little, then dies in the middle of a large save.
constexpr const char *CrashStoreVariable = "QUILLFEED_STORE_CRASH_PATH";

TEST(StoreCrashChild, DiesInTheMiddleOfALargeSave)
{
    const QString path = qEnvironmentVariable(CrashStoreVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "run by StoreFileTest.AKilledSaveLeavesAllOrNothing";
    auto coordinator = openTestStore(path);
    ASSERT_TRUE(coordinator);
    addEntries(coordinator, 100, "before");

    // A static counter lets the transformer lambda count its calls without capturing anything.
    static int archived = 0;
    ValueTransformer::registerTransformer(
        "testIcon",
        [](const QVariant &value) {
            // The 15000th of the 20000 icon transforms raises SIGKILL. That signal cannot be
            // caught, so the process dies mid-save with no cleanup.
            if (++archived == 15000)
                std::raise(SIGKILL); // the write is well under way
            return value.toString().toUtf8();
        },
        [](const QByteArray &data) { return QVariant(QString::fromUtf8(data)); });
    Context context(coordinator);
    const QString filler(2000, QChar('x'));
    for (int i = 0; i < 20000; ++i) {
        ManagedObject *feed = context.insertObject("Feed");
        feed->setValue("id", QString("big%1").arg(i));
        feed->setValue("title", filler);
        feed->setValue("icon", "icon");
    }
    // Reaching the FAIL below means the kill never fired.
    context.save();
    FAIL() << "the save should not have finished";
}

// The parent half runs the child and expects it to crash. It then checks that the 100 entries
// saved before the crash remain, that no Feed row exists and that SQLite's integrity check says
// ok.
TEST(StoreFileTest, AKilledSaveLeavesAllOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("crash.sqlite");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(CrashStoreVariable, path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StoreCrashChild.*"});
    // Waits up to 120 seconds. If the child exited normally, its output is shown in the failure.
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

    auto coordinator = openTestStore(path);
    ASSERT_TRUE(coordinator);
    {
        Context context(coordinator);
        EXPECT_EQ(context.count({context.entity("Entry")}), 100);
        // Zero Feed rows out of 20000 inserted shows that the interrupted save was written
        // all-or-nothing, not partly.
        EXPECT_EQ(context.count({context.entity("Feed")}), 0) << "none of the interrupted save";
    }
    QSqlDatabase check = coordinator->openConnection("integrity", nullptr);
    {
        QSqlQuery query(check);
        ASSERT_TRUE(query.exec("PRAGMA integrity_check") && query.next());
        EXPECT_EQ(query.value(0).toString(), "ok");
    }
    check.close();
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("integrity");
}

} // namespace
