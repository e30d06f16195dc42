#include "reader/model/GRCoreData.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

using store::ManagedObject;

namespace {

constexpr int FeedCount = 50;
constexpr int ItemCount = 50000;
constexpr int PageSize = 5000;

// Fills the account's store from a worker context in pages, as an import does; every page is
// merged into the main context on the main thread.
TEST(GRStoreScaleTest, WorkerImportsMergeAndWalkingTagsOfALargeStoreLoadsNoItem)
{
    ASSERT_TRUE(GRCoreData::openCoreData("large@example.com"));
    store::Context *main = GRCoreData::sharedInstance()->managedObjectContext();
    QList<store::ObjectId> feedIds;
    QList<ManagedObject *> feeds;
    for (int f = 0; f < 5; ++f) {
        ManagedObject *folder = main->insertObject("Tag");
        folder->setValue("id", QString("user/1/label/%1").arg(f));
        folder->setValue("type", 2);
        for (int i = 0; i < FeedCount / 5; ++i) {
            ManagedObject *feed = main->insertObject("Feed");
            feed->setValue("id", QString("feed/http://example.com/%1/%2").arg(f).arg(i));
            feed->setValue("type", 3);
            folder->addObject("children", feed);
            feeds.append(feed);
            feedIds.append(feed->objectId());
        }
    }
    GRCoreData::safeSave(main);
    EXPECT_EQ(feeds.first()->objects("items").size(), 0);

    int merges = 0;
    std::unique_ptr<QThread> importer(QThread::create([&] {
        store::Context worker(main->sharedCoordinator());
        QObject::connect(&worker, &store::Context::didSave, main, [&](const store::SaveNotification &note) {
            main->mergeChangesFromSave(note);
            ++merges;
        }, Qt::QueuedConnection);
        QList<ManagedObject *> tags;
        for (const store::ObjectId &id : feedIds)
            tags.append(worker.objectWithId(id));
        for (int i = 0; i < ItemCount; ++i) {
            ManagedObject *item = worker.insertObject("Item");
            item->setValue("id", QString("tag:google.com,2005:reader/item/%1").arg(i, 16, 16, QChar('0')));
            item->setValue("title", QString("Item %1").arg(i));
            ManagedObject *content = worker.insertObject("Content");
            content->setValue("summary", QString("<p>Summary of item %1</p>").arg(i));
            item->setObject("content", content);
            tags.at(i % FeedCount)->addObject("items", item);
            if ((i + 1) % PageSize == 0)
                GRCoreData::safeSave(&worker);
        }
    }));
    importer->start();
    importer->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(merges, ItemCount / PageSize);
    EXPECT_EQ(feeds.first()->objects("items").size(), ItemCount / FeedCount);

    GRCoreData::closeDataBase();
    ASSERT_TRUE(GRCoreData::openCoreData("large@example.com"));
    main = GRCoreData::sharedInstance()->managedObjectContext();
    EXPECT_EQ(GRCoreData::countForObjectsInContext(main, "Item"), unsigned(ItemCount));

    int walked = 0;
    for (ManagedObject *tag : GRCoreData::fetchObjectsInContext(main, "Tag", {}, {{"id"}})) {
        EXPECT_FALSE(tag->value("id").toString().isEmpty());
        tag->value("unreadCount");
        for (ManagedObject *child : tag->objects("children"))
            child->value("title");
        walked += int(tag->objects("parents").size());
    }
    EXPECT_EQ(walked, FeedCount);
    EXPECT_EQ(main->registeredObjectCount("Item"), 0);
    EXPECT_EQ(main->registeredObjectCount("Content"), 0);

    GRCoreData::closeDataBase();
    QDir(foundation::StandardPaths::documentsPath()).removeRecursively();
}

} // namespace
