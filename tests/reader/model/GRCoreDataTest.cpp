/*
 * Tests GRCoreData, the static holder of the data stack. It opens one store file per e-mail in the
 * documents folder, with the file name escaped from the e-mail. A damaged store is moved aside,
 * and a failed open is reported. It also covers saves under the shared save lock, the single
 * in-memory stack, and the fetch, count and delete helpers and model templates. The shared and
 * in-memory instances are process-wide, so TearDown closes both and deletes the documents folder.
 * That way no test sees another's stack or files.
 */
#include "reader/model/GRCoreData.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SaveLock.h"
#include "platform/store/StoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

using store::ManagedObject;

namespace {

class GRCoreDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every log line is collected so tests can count specific messages.
        foundation::setLogSink([this](const QString &line) { logged.append(line); });
    }

    void TearDown() override
    {
        GRCoreData::closeDataBase();
        GRCoreData::releaseMemoryInstance();
        foundation::setLogSink({});
        QDir documents(foundation::StandardPaths::documentsPath());
        documents.removeRecursively();
    }

    static QString documentsFile(const QString &name)
    {
        return QDir(foundation::StandardPaths::documentsPath()).filePath(name);
    }

    QStringList logged;
};

TEST_F(GRCoreDataTest, OpeningKeepsTheSameAccountsStackAndSwitchesForAnother)
{
    // An empty e-mail fails and opens nothing.
    EXPECT_FALSE(GRCoreData::openCoreData(""));
    EXPECT_EQ(GRCoreData::sharedInstance(), nullptr);

    ASSERT_TRUE(GRCoreData::openCoreData("reader@example.com"));
    GRCoreData *first = GRCoreData::sharedInstance();
    store::Context *context = first->managedObjectContext();
    EXPECT_EQ(first->storeName(), "reader@example.com.sqlite");
    EXPECT_EQ(first->storePath(), documentsFile("reader@example.com.sqlite"));
    EXPECT_TRUE(QFile::exists(first->storePath()));

    EXPECT_FALSE(GRCoreData::openCoreData(""));
    // Opening the same e-mail again keeps the same instance and context. A different e-mail
    // switches to its own store, and closing clears the shared instance.
    EXPECT_EQ(GRCoreData::sharedInstance(), first) << "an empty e-mail changes nothing";
    ASSERT_TRUE(GRCoreData::openCoreData("reader@example.com"));
    EXPECT_EQ(GRCoreData::sharedInstance(), first);
    EXPECT_EQ(GRCoreData::sharedInstance()->managedObjectContext(), context);

    ASSERT_TRUE(GRCoreData::openCoreData("other@example.com"));
    EXPECT_EQ(GRCoreData::sharedInstance()->storeName(), "other@example.com.sqlite");
    GRCoreData::closeDataBase();
    EXPECT_EQ(GRCoreData::sharedInstance(), nullptr);
}

TEST_F(GRCoreDataTest, AnEmailNeverReachesOutsideTheDocumentsFolder)
{
    const struct {
        const char *email;
        const char *storeName;
    } cases[] = {
        {"plain.name+tag@example.com", "plain.name+tag@example.com.sqlite"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd.sqlite"},
        {".hidden@x", "%2Ehidden@x.sqlite"},
        {"sp ace/\xc3\xa9@x", "sp%20ace%2F%C3%A9@x.sqlite"},
    };
    for (const auto &test : cases) {
        // Every slash is escaped as %2F and a leading dot as %2E, so a store name can neither
        // start with a dot nor climb out of the folder. Spaces and non-ASCII UTF-8 bytes are
        // percent-encoded, while "+" and "@" stay as they are.
        EXPECT_EQ(GRCoreData::storeNameForEmail(QString::fromUtf8(test.email)), test.storeName) << test.email;
    }
    ASSERT_TRUE(GRCoreData::openCoreData("../escape@x"));
    EXPECT_EQ(QFileInfo(GRCoreData::sharedInstance()->storePath()).absolutePath(),
              QDir(foundation::StandardPaths::documentsPath()).absolutePath());
}

TEST_F(GRCoreDataTest, AStoreThatCannotBeOpenedIsMovedAsideAndAFreshOneMade)
{
    const QString path = documentsFile("broken@example.com.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four kilobytes of one repeated byte cannot be opened as a store.
    file.write(QByteArray(4096, 'z'));
    file.close();

    ASSERT_TRUE(GRCoreData::openCoreData("broken@example.com"));
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    EXPECT_EQ(GRCoreData::countForObjectsInContext(context, "Tag"), 0u);
    // The open still succeeds with an empty store and no error. The bad file is renamed to
    // "<store>.damaged-<suffix>" with its bytes intact, and one migration failure is logged.
    EXPECT_TRUE(GRCoreData::lastOpenError().isNull());
    const QStringList aside = QDir(foundation::StandardPaths::documentsPath())
                                  .entryList({"broken@example.com.sqlite.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(documentsFile(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'z')) << "the old store is kept, not deleted";
    EXPECT_TRUE(logged.filter("Migration failed with error:").size() == 1);
}

TEST_F(GRCoreDataTest, WhenNoStoreCanBeMadeTheErrorIsReportedAndNoAccountIsOpen)
{
    ASSERT_TRUE(GRCoreData::openCoreData("before@example.com"));
    const QString tooLong = QString(300, 'a') + "@example.com"; // no file system takes such a name

    // The failed open closes the account that was open before, so the shared instance is null
    // rather than the old one.
    EXPECT_FALSE(GRCoreData::openCoreData(tooLong));
    EXPECT_EQ(GRCoreData::sharedInstance(), nullptr);
    EXPECT_EQ(GRCoreData::lastOpenError().domain(), store::StoreCoordinator::ErrorDomain);
    EXPECT_EQ(logged.filter("Recreate persistentStoreCoordinator failed error:").size(), 1);

    ASSERT_TRUE(GRCoreData::openCoreData("before@example.com")) << "the process goes on and can open an account";
}

TEST_F(GRCoreDataTest, SavesAreSerialisedByTheSaveLock)
{
    ASSERT_TRUE(GRCoreData::openCoreData("lock@example.com"));
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();

    // None of the three save calls logs anything on a context with no changes, and trySave reports
    // true.
    GRCoreData::save(context);
    GRCoreData::safeSave(context);
    EXPECT_TRUE(GRCoreData::trySave(context));
    EXPECT_TRUE(logged.isEmpty()) << "a context without changes saves nothing and logs nothing";

    context->insertObject("Tag")->setValue("id", "user/-/label/a");
    QSemaphore holding;
    QSemaphore release;
    // The thread takes the save lock through safeSave and holds it until release is signalled.
    // Acquiring holding guarantees the lock is taken before trySave runs.
    std::unique_ptr<QThread> importer(QThread::create([&] {
        store::SaveLock::safeSave([&] {
            holding.release();
            release.acquire();
        });
    }));
    importer->start();
    holding.acquire();
    // trySave does not wait for a held lock. It returns false and leaves the changes unsaved.
    EXPECT_FALSE(GRCoreData::trySave(context));
    EXPECT_TRUE(context->hasChanges());
    release.release();
    // After release, safeSave takes the lock and saves, so the context has no changes once the
    // thread is joined.
    GRCoreData::safeSave(context);
    importer->wait();
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(GRCoreDataTest, TheInMemoryStackComesOnceAndGoesWithItsObjects)
{
    GRCoreData::releaseMemoryInstance();
    EXPECT_EQ(GRCoreData::memoryInstance(), nullptr);

    GRCoreData::newMemoryInstance();
    GRCoreData *memory = GRCoreData::memoryInstance();
    ASSERT_NE(memory, nullptr);
    // A second newMemoryInstance keeps the existing stack.
    GRCoreData::newMemoryInstance();
    EXPECT_EQ(GRCoreData::memoryInstance(), memory);
    EXPECT_EQ(memory->storeName(), "Quillfeed.memory");
    EXPECT_EQ(memory->storeType(), GRCoreData::InMemoryStoreType);

    ManagedObject *feed = memory->managedObjectContext()->insertObject("Feed");
    feed->setValue("id", "feed/http://example.com/rss");
    feed->setValue("favicon", QImage(4, 4, QImage::Format_ARGB32));
    GRCoreData::save(memory->managedObjectContext());
    // The object inserted as "Feed" is found by a fetch on "Tag", and its image survives the save.
    // No file with the in-memory name appears in documents.
    const QList<ManagedObject *> found = GRCoreData::fetchObjectsInContext(
        memory->managedObjectContext(), "Tag", store::Predicate::equals("id", "feed/http://example.com/rss"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->value("favicon").value<QImage>().size(), QSize(4, 4));
    EXPECT_FALSE(QFile::exists(documentsFile("Quillfeed.memory")));

    GRCoreData::releaseMemoryInstance();
    EXPECT_EQ(GRCoreData::memoryInstance(), nullptr);
    GRCoreData::newMemoryInstance();
    // After release, a new in-memory stack starts empty.
    EXPECT_EQ(GRCoreData::countForObjectsInContext(GRCoreData::memoryInstance()->managedObjectContext(), "Tag"), 0u);
}

TEST_F(GRCoreDataTest, FetchCountAndDeleteHelpers)
{
    ASSERT_TRUE(GRCoreData::openCoreData("helpers@example.com"));
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    // Priorities alternate 0, 1, 0, 1, 0, with URLs /edit/0 to /edit/4.
    for (int i = 0; i < 5; ++i) {
        ManagedObject *retry = context->insertObject("RetryOperation");
        retry->setValue("priorityLevel", i % 2);
        retry->setValue("functionURL", QString("/edit/%1").arg(i));
    }
    GRCoreData::save(context);

    const QList<ManagedObject *> page = GRCoreData::fetchObjectsInContext(
        context, "RetryOperation", store::Predicate::equals("priorityLevel", 0), {{"functionURL", false}}, 2, 1);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page.at(0)->value("functionURL").toString(), "/edit/2");
    EXPECT_EQ(page.at(1)->value("functionURL").toString(), "/edit/0");
    EXPECT_EQ(GRCoreData::countForObjectsInContext(context, "RetryOperation"), 5u);

    // Deleting takes effect on save, which leaves 3 of the 5.
    GRCoreData::deleteObjects(page);
    GRCoreData::save(context);
    EXPECT_EQ(GRCoreData::countForObjectsInContext(context, "RetryOperation"), 3u);
}

TEST_F(GRCoreDataTest, TheTemplatesFindTagsAndItemsInTags)
{
    ASSERT_TRUE(GRCoreData::openCoreData("templates@example.com"));
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    ManagedObject *folder = context->insertObject("Tag");
    folder->setValue("id", "user/1/label/news");
    ManagedObject *feed = context->insertObject("Feed");
    feed->setValue("id", "feed/x");
    ManagedObject *item = context->insertObject("Item");
    item->setValue("id", "tag:item/1");
    folder->addObject("items", item);
    GRCoreData::save(context);

    const store::ManagedObjectModel &model = GRCoreData::sharedInstance()->managedObjectModel();
    // fetchTagByID finds the Feed by its id. itemsInTags finds the item through the folder in the
    // TAGS list.
    EXPECT_EQ(context->fetch(model.fetchRequestFromTemplate("fetchTagByID", {{"ID", "feed/x"}})), QList<ManagedObject *>{feed});
    const QVariant tags = QVariantList{QVariant::fromValue(feed), QVariant::fromValue(folder)};
    EXPECT_EQ(context->fetch(model.fetchRequestFromTemplate("itemsInTags", {{"TAGS", tags}, {"ITEM_ID", "tag:item/1"}})),
              QList<ManagedObject *>{item});
    // The item belongs to the folder, not the feed, so looking it up with the feed as its source
    // finds nothing.
    EXPECT_TRUE(context->fetch(model.fetchRequestFromTemplate("fetchItemByIDAndSource",
                                                              {{"ID", "tag:item/1"}, {"TAG", QVariant::fromValue(feed)}}))
                    .isEmpty());
}

} // namespace
