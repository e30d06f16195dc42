/*
 * Checks UserDefaults, a key-value store kept in a property-list file. Registered defaults sit
 * beneath stored values, and setters change memory at once. synchronize hands the values to the
 * shared SerialFileWriter, while synchronizeAndWait also waits for the write and reports whether
 * it worked. Files are written owner-only. A file that cannot be parsed is moved aside, and the
 * next save replaces it. A failed write keeps the old file, the values stay in memory, and a later
 * save writes them. The fixture captures log lines so tests can count warnings, and DiskWrites
 * counts syncs per thread or forces writes to fail.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "support/DiskWrites.h"
#include "support/FileMode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using foundation::PropertyList;
using foundation::UserDefaults;
using testsupport::unixMode;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        foundation::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override { foundation::setLogSink({}); }

    QString path() const { return dir.filePath("Quillfeed.plist"); }

    QTemporaryDir dir;
    QStringList logged;
};

} // namespace

TEST_F(UserDefaultsTest, StoredValuesOverlayRegisteredOnes)
{
    UserDefaults defaults(path());
    // Registered values live only in memory and show through wherever nothing is stored under the
    // key.
    defaults.registerDefaults({{"GRAccounts", QVariantList{}}, {"GRCurrentAccountEmail", ""}, {"flag", true}});
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.objectForKey("GRAccounts"), QVariant(QVariantList{}));

    defaults.setBool(false, "flag");
    defaults.setObject(QString("me@example.com"), "GRCurrentAccountEmail");
    EXPECT_FALSE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.stringForKey("GRCurrentAccountEmail"), "me@example.com");

    // The representation merges both layers: flag comes from storage as false, and GRAccounts
    // comes from registration.
    const QVariantMap all = defaults.dictionaryRepresentation();
    EXPECT_EQ(all["flag"], QVariant(false));
    EXPECT_EQ(all["GRAccounts"], QVariant(QVariantList{}));

    // Removing a stored value uncovers the registered one; null removes like a missing value.
    defaults.removeObject("flag");
    EXPECT_TRUE(defaults.boolForKey("flag"));
    // Setting the null marker removes the stored value, so the registered "" shows again.
    defaults.setObject(foundation::nullValue(), "GRCurrentAccountEmail");
    EXPECT_EQ(defaults.stringForKey("GRCurrentAccountEmail"), "");
    // A key with neither a stored nor a registered value gives an invalid QVariant.
    EXPECT_FALSE(defaults.objectForKey("unknown").isValid());
}

TEST_F(UserDefaultsTest, SynchronizeStoresEveryTypeInAPrivateFile)
{
    const QVariantMap account{{"AccountEmail", "a@b.c"}, {"AccountPassword", "secret"}};
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1300000000123, Qt::UTC);
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{"registered", 5}});
        defaults.setObject(QVariantList{account}, "GRAccounts");
        defaults.setInteger(-12, "integer");
        defaults.setDouble(2.5, "double");
        defaults.setFloat(1.25f, "float");
        defaults.setBool(true, "bool");
        // Two bytes, the first a zero byte, so data must keep embedded NULs and its length.
        defaults.setObject(QByteArray("\0x", 2), "data");
        defaults.setObject(when, "date");
        defaults.setObject(QVariantMap{{"k", "v"}}, "dictionary");
        // The defaults are destroyed before the reread, so reread has to parse the file.
        ASSERT_TRUE(defaults.synchronizeAndWait());
    }
    // The file is readable and writable by its owner only.
    EXPECT_EQ(unixMode(path()), 0600);

    UserDefaults reread(path());
    EXPECT_EQ(reread.arrayForKey("GRAccounts"), QVariantList{account});
    EXPECT_EQ(reread.integerForKey("integer"), -12);
    EXPECT_EQ(reread.doubleForKey("double"), 2.5);
    EXPECT_EQ(reread.floatForKey("float"), 1.25f);
    EXPECT_TRUE(reread.boolForKey("bool"));
    EXPECT_EQ(reread.dataForKey("data"), QByteArray("\0x", 2));
    EXPECT_EQ(reread.objectForKey("date").toDateTime(), when);
    EXPECT_EQ(reread.dictionaryForKey("dictionary"), (QVariantMap{{"k", "v"}}));
    // Registered values are never written.
    EXPECT_FALSE(reread.objectForKey("registered").isValid());
    // Typed getters of another kind give empty values.
    EXPECT_TRUE(reread.arrayForKey("dictionary").isEmpty());
    // An integer read as data gives an empty array.
    EXPECT_TRUE(reread.dataForKey("integer").isEmpty());
}

TEST_F(UserDefaultsTest, SavesLeaveTheDiskToAnotherThreadAndReleasingWaitsForThem)
{
    testsupport::DiskWrites disk;
    {
        UserDefaults defaults(path());
        defaults.setObject(QString("first"), "key");
        // synchronize does not wait, so the write below may land before or after the disk work.
        defaults.synchronize();
        // Read from memory at once, whatever the disk does.
        defaults.setObject(QString("kept"), "key");
        EXPECT_EQ(defaults.stringForKey("key"), "kept");
    }
    // The file is complete as soon as the defaults are gone, as the next launch reads it.
    EXPECT_EQ(PropertyList::readFile(path()).toMap().value("key"), QVariant("kept"));
    // The disk work, including the write finished while the defaults were destroyed, synced on
    // another thread.
    EXPECT_EQ(disk.syncsOnMainThread(), 0);
    EXPECT_GE(disk.syncsElsewhere(), 1);
}

TEST_F(UserDefaultsTest, RefusesValuesWithoutAPropertyListForm)
{
    UserDefaults defaults(path());
    defaults.setObject(QString("old"), "key");
    // QPoint has no property-list form, and neither does a list holding the null marker. Both are
    // refused and logged, leaving "old" and giving two log lines.
    defaults.setObject(QPoint(1, 1), "key");
    defaults.setObject(QVariantList{foundation::nullValue()}, "key");
    EXPECT_EQ(defaults.stringForKey("key"), "old");
    EXPECT_EQ(logged.size(), 2);
    // The refused values never reached memory, so the stored "old" still writes.
    EXPECT_TRUE(defaults.synchronizeAndWait());
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsMovedAsideAndLaterWritesAreKept)
{
    // Three damaged forms: truncated XML, a binary list where a dictionary must be the root, and a
    // binary dictionary missing its last five bytes.
    const QList<QByteArray> damaged = {
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>GRAccounts</key><array>"),
        PropertyList::write(QVariantList{1, 2}, PropertyList::Format::Binary), // not a dictionary
        PropertyList::write(QVariantMap{{"a", 1}}, PropertyList::Format::Binary).chopped(5),
    };
    for (const QByteArray &bytes : damaged) {
        // Each form gets its own folder, so exactly one moved-aside file can be expected.
        QTemporaryDir folder;
        const QString file = folder.filePath("Quillfeed.plist");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // Cleared so that the count covers only this load.
        logged.clear();

        UserDefaults defaults(file);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().contains("moved it aside")) << logged.first().toStdString();

        // The damaged bytes are kept unchanged under the file name with a "damaged-" suffix.
        const QStringList aside = QDir(folder.path()).entryList({"Quillfeed.plist.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(folder.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);

        defaults.setObject(QString("new"), "key");
        ASSERT_TRUE(defaults.synchronizeAndWait());
        // A fresh UserDefaults on the same path reads what the save wrote over the damaged file.
        EXPECT_EQ(UserDefaults(file).stringForKey("key"), "new");
    }
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheOldFileAndTheValuesAndIsTriedAgain)
{
    testsupport::DiskWrites disk;
    UserDefaults defaults(path());
    defaults.setObject(QString("old"), "key");
    ASSERT_TRUE(defaults.synchronizeAndWait());

    defaults.setObject(QString("new"), "key");
    disk.setFailing(true);
    EXPECT_FALSE(defaults.synchronizeAndWait());
    disk.setFailing(false);
    // The failed save leaves the old file on disk, while memory still holds "new".
    EXPECT_EQ(PropertyList::readFile(path()).toMap().value("key"), QVariant("old"));
    EXPECT_EQ(defaults.stringForKey("key"), "new");
    EXPECT_EQ(logged.size(), 1);

    // Nothing changed since, yet the next save writes what the failed one could not.
    defaults.synchronize();
    // synchronize does not wait, so the shared writer is flushed before the file is read.
    ASSERT_TRUE(foundation::SerialFileWriter::sharedInstance().flush());
    EXPECT_EQ(PropertyList::readFile(path()).toMap().value("key"), QVariant("new"));
}

TEST_F(UserDefaultsTest, AFolderThatCannotBeMadeFailsTheWriteUntilItCan)
{
    const QString blocked = dir.filePath("blocked");
    UserDefaults defaults(blocked + "/Quillfeed.plist");
    defaults.setObject(QString("v"), "key");
    // A file where the folder should be makes the write fail.
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(defaults.synchronizeAndWait());
    EXPECT_EQ(defaults.stringForKey("key"), "v");

    // Once the blocking file is gone, the folder can be made and a retry with no changes in
    // between writes.
    ASSERT_TRUE(QFile::remove(blocked));
    EXPECT_TRUE(defaults.synchronizeAndWait());
    EXPECT_EQ(UserDefaults(blocked + "/Quillfeed.plist").stringForKey("key"), "v");
}

TEST_F(UserDefaultsTest, ConcurrentReadersAndWritersSeeWholeValues)
{
    UserDefaults defaults(path());
    std::vector<std::thread> threads;
    // Four threads, each making 500 rounds of writes, reads and snapshots on the same defaults.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 500; ++i) {
                defaults.setInteger(i, QStringLiteral("k%1").arg(t));
                // Every value written under "shared" is a two-element list, so a read of any other
                // size would be a partial value.
                defaults.setObject(QVariantList{t, i}, "shared");
                const QVariantList shared = defaults.arrayForKey("shared");
                if (shared.size() != 2)
                    ADD_FAILURE() << "torn value";
                defaults.dictionaryRepresentation();
                // Rounds 0, 100, 200, 300 and 400 save, so each thread queues five snapshots.
                if (i % 100 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("k%1").arg(t)), 499);
    // The snapshots reached the writer in the order taken: the file ends with the last one.
    ASSERT_TRUE(defaults.synchronizeAndWait());
    EXPECT_EQ(PropertyList::readFile(path()).toMap(), defaults.dictionaryRepresentation());
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInTheConfigFolder)
{
    // The same instance is returned on each call.
    UserDefaults &standard = UserDefaults::standardUserDefaults();
    EXPECT_EQ(&standard, &UserDefaults::standardUserDefaults());
    EXPECT_EQ(standard.path(),
              QDir(foundation::StandardPaths::configPath()).filePath("Quillfeed.plist"));
    standard.setObject(QString("x"), "StandardDefaultsTest");
    ASSERT_TRUE(standard.synchronizeAndWait());
    EXPECT_TRUE(QFile::exists(standard.path()));
    // The key is removed and saved again, so the standard file does not keep it.
    standard.removeObject("StandardDefaultsTest");
    ASSERT_TRUE(standard.synchronizeAndWait());
}
