/*
 * Tests of per-account files: cache folders named from an address, removal of one account's files,
 * moving an older single-account layout into the per-account one, and failures that are logged
 * rather than stopping the program. The fixture collects log lines through the log sink. TearDown
 * waits for the global thread pool, so background removals finish before the cache and document
 * folders and the configuration's account entries are cleared.
 */
#include "reader/GRAccountFiles.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

class GRAccountFilesTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::setLogSink([this](const QString &line) { logged.append(line); }); }

    void TearDown() override
    {
        // Some removals run on the thread pool; they must end before the folders are deleted under
        // them.
        QThreadPool::globalInstance()->waitForDone();
        foundation::setLogSink({});
        QDir(GRUtility::cachesPath()).removeRecursively();
        QDir(GRUtility::documentPath()).removeRecursively();
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        for (const QVariant &account : configuration->accounts())
            configuration->removeAccount(account.toMap());
        configuration->setCurrentAccountEmail({});
        configuration->setAccountEmail({});
        configuration->setVersionString({});
    }

    static QString cache(const QString &relative) { return QDir(GRUtility::cachesPath()).filePath(relative); }
    static QString document(const QString &name) { return QDir(GRUtility::documentPath()).filePath(name); }
    static void touch(const QString &path)
    {
        // Creates the parent folders first, then writes a one-byte file. A failed open ends only
        // this helper, not the calling test.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QStringList logged;
};

TEST_F(GRAccountFilesTest, CacheFoldersAreMadeWithTheirParentsUnderOneSafeName)
{
    // The images folder for a full address sits under download/images and is created when asked
    // for.
    const QString images = GRAccountFiles::cachedDirectoryWithSubDirectory(
        GRAccountFiles::imagesSubDirectoryForEmail("ada@example.com"));
    EXPECT_EQ(images, cache("download/images/ada@example.com"));
    EXPECT_TRUE(QFileInfo(images).isDir());

    // The short and the full address share the folder.
    EXPECT_EQ(GRAccountFiles::imagesSubDirectoryForEmail("ada"), "download/images/ada@gmail.com");
    EXPECT_EQ(GRAccountFiles::thumbsSubDirectoryForEmail("ada@gmail.com"), "download/thumbs/ada@gmail.com");

    // An address is never a path: no separator and no ".." survive.
    for (const char *hostile : {"../../etc@x", "a/b@example.com", ".."}) {
        const QString folder = GRAccountFiles::imagesSubDirectoryForEmail(hostile);
        const QString name = folder.mid(QStringLiteral("download/images/").size());
        EXPECT_FALSE(name.contains('/')) << hostile;
        EXPECT_FALSE(name.startsWith('.')) << hostile;
    }
}

TEST_F(GRAccountFilesTest, RemovingAnAccountTakesItsCachesStoreAndJournalsOnly)
{
    // Two accounts each get an image, a thumb, and a store file with its -wal and -shm journals.
    for (const char *email : {"ada@example.com", "bob@example.com"}) {
        touch(cache(GRAccountFiles::imagesSubDirectoryForEmail(email) + "/a.jpg"));
        touch(cache(GRAccountFiles::thumbsSubDirectoryForEmail(email) + "/a.jpg"));
        for (const char *suffix : {"", "-wal", "-shm"})
            touch(document(QString(email) + ".sqlite" + suffix));
    }

    // The store files are checked at once; the cache folders are polled, since they can be removed
    // in the background.
    GRAccountFiles::removeAccountFiles("ada@example.com");
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(document(QString("ada@example.com.sqlite") + suffix))) << suffix;
    ASSERT_TRUE(QTest::qWaitFor([] {
        return !QFileInfo::exists(cache("download/images/ada@example.com"))
            && !QFileInfo::exists(cache("download/thumbs/ada@example.com"));
    }));
    // The other account's store, journal and cached image remain.
    EXPECT_TRUE(QFile::exists(document("bob@example.com.sqlite")));
    EXPECT_TRUE(QFile::exists(document("bob@example.com.sqlite-wal")));
    EXPECT_TRUE(QFileInfo::exists(cache("download/images/bob@example.com/a.jpg")));
}

TEST_F(GRAccountFilesTest, OlderLayoutMovesOncePerVersion)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // An older configuration: a short address with a password, a single store file, and a
    // downloadImages folder.
    configuration->setAccountEmail("ada");
    configuration->setAccountPassword("secret");
    touch(document("Quillfeed.sqlite"));
    touch(cache("downloadImages/old.jpg"));

    configuration->setVersionString("2.0");
    // Migrating to the version already stored adds nothing.
    GRAccountFiles::migrateAccount("2.0");
    EXPECT_TRUE(configuration->accounts().isEmpty()) << "this version started before";

    // A newer version adds one entry with the expanded address and renames the store after it. It
    // also creates download and removes downloadImages in the background.
    GRAccountFiles::migrateAccount("2.1");
    ASSERT_EQ(configuration->accounts().size(), 1);
    const QVariantMap entry = configuration->accounts().first().toMap();
    EXPECT_EQ(entry.value("AccountEmail"), "ada@gmail.com");
    EXPECT_EQ(entry.value("AccountPassword"), "secret");
    EXPECT_TRUE(QFile::exists(document("ada@gmail.com.sqlite")));
    EXPECT_FALSE(QFile::exists(document("Quillfeed.sqlite")));
    EXPECT_TRUE(QFileInfo(cache("download")).isDir());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QFileInfo::exists(cache("downloadImages")); }));

    // A further version finds the entry already there and adds no second one.
    GRAccountFiles::migrateAccount("2.2");
    EXPECT_EQ(configuration->accounts().size(), 1) << "the entry is not added twice";
}

TEST_F(GRAccountFilesTest, FailuresAreLoggedNotFatal)
{
    // A file where a folder is needed makes creation fail. The path is still returned, and the
    // failure is logged.
    touch(cache("blocker"));
    const QString path = GRAccountFiles::cachedDirectoryWithSubDirectory("blocker/inner");
    EXPECT_EQ(path, cache("blocker/inner"));
    EXPECT_TRUE(logged.contains("Failed to create dictory: " + path));

    // Removing a missing path logs the failure with its error and lets the test go on.
    GRAccountFiles::removeItemAtPathProcess(cache("missing"));
    EXPECT_TRUE(logged.last().startsWith("Failed remove dictory: " + cache("missing") + ", error: "));
}

} // namespace
