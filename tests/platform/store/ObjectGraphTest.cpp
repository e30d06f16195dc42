/*
 * Exercises a store context's object graph: relationship inverses, delete rules, values of many
 * types round-tripping through SQLite, one object per row, lazy and batched loading, refresh,
 * context teardown and saves that fail. Each test builds objects in the fixture's context, saves,
 * then opens a fresh context over the same coordinator to see what actually reached the store. The
 * failure tests open a side SQL connection through the coordinator to drop a table, add a trigger
 * or drop a column, then check that the save writes nothing and keeps the context's changes.
 */
#include "TestModel.h"

#include "platform/foundation/Log.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ValueTransformer.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace store;

namespace {

class ObjectGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        coordinator = openTestStore(dir.filePath("graph.sqlite"));
        ASSERT_TRUE(coordinator);
        context = std::make_unique<Context>(coordinator);
    }

    // Passing "Feed" makes an object of the sub-entity, which Folder fetches also return.
    ManagedObject *folder(const QString &id, const QString &entity = "Folder")
    {
        ManagedObject *object = context->insertObject(entity);
        object->setValue("id", id);
        return object;
    }

    // Each entry gets its own Body, so Body counts follow Entry counts in the delete tests.
    ManagedObject *entry(const QString &id)
    {
        ManagedObject *object = context->insertObject("Entry");
        object->setValue("id", id);
        ManagedObject *body = context->insertObject("Body");
        body->setValue("text", "text of " + id);
        object->setObject("body", body);
        return object;
    }

    // A second context over the same store sees only what was saved.
    std::unique_ptr<Context> freshContext() { return std::make_unique<Context>(coordinator); }

    // Returns null both when nothing matches and when more than one object does, so a duplicate id
    // reads as missing.
    ManagedObject *fetchOne(Context &in, const QString &entity, const QString &id)
    {
        FetchRequest request{in.entity(entity), Predicate::equals("id", id)};
        const QList<ManagedObject *> found = in.fetch(request);
        return found.size() == 1 ? found.first() : nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<StoreCoordinator> coordinator;
    std::unique_ptr<Context> context;
};

TEST_F(ObjectGraphTest, InversesFollowEveryKindOfRelationshipAndSurviveASave)
{
    ManagedObject *news = folder("news");
    ManagedObject *blog = folder("blog", "Feed");
    ManagedObject *first = entry("e1");
    ManagedObject *second = entry("e2");

    news->addObject("entries", first);
    blog->addObject("entries", first);
    second->addObject("folders", blog); // from the other side
    first->setObject("source", blog);   // to-one with a to-many inverse
    news->addObject("children", blog);  // many-to-many within one table

    // Each check reads a relationship from the side that was not written: first joined news and
    // blog only through the folders' "entries", and e2 joined blog only through its own "folders".
    EXPECT_EQ(idsOf(first->objects("folders")), (QStringList{"blog", "news"}));
    EXPECT_EQ(idsOf(blog->objects("entries")), (QStringList{"e1", "e2"}));
    // "spare" on blog holds e1 because e1's "source" is blog, and "parents" mirrors news's
    // "children".
    EXPECT_EQ(idsOf(blog->objects("spare")), QStringList{"e1"});
    EXPECT_EQ(idsOf(blog->objects("parents")), QStringList{"news"});
    EXPECT_EQ(first->object("body")->object("entry"), first);

    // Moving the to-one leaves the old owner's set.
    first->setObject("source", news);
    // Moving e1's source to news must take e1 out of blog's "spare" and put it in news's.
    EXPECT_TRUE(blog->objects("spare").isEmpty());
    EXPECT_EQ(idsOf(news->objects("spare")), QStringList{"e1"});

    ASSERT_TRUE(context->save());
    auto other = freshContext();
    ManagedObject *storedBlog = fetchOne(*other, "Folder", "blog");
    ASSERT_NE(storedBlog, nullptr);
    // blog was fetched as a Folder but comes back as a Feed, so the stored row keeps its concrete
    // entity.
    EXPECT_EQ(storedBlog->entity()->name(), "Feed");
    EXPECT_EQ(idsOf(storedBlog->objects("entries")), (QStringList{"e1", "e2"}));
    EXPECT_EQ(idsOf(storedBlog->objects("parents")), QStringList{"news"});
    ManagedObject *storedFirst = fetchOne(*other, "Entry", "e1");
    EXPECT_EQ(storedFirst->object("source")->value("id").toString(), "news");
    EXPECT_EQ(storedFirst->object("body")->value("text").toString(), "text of e1");
    // The reloaded body's inverse must be the very object the fresh context already registered for
    // e1.
    EXPECT_EQ(storedFirst->object("body")->object("entry"), storedFirst);
}

TEST_F(ObjectGraphTest, DeletingNullifiesInversesCascadesAndClearsRowsNobodyLoaded)
{
    ManagedObject *news = folder("news");
    ManagedObject *blog = folder("blog", "Feed");
    ManagedObject *kept = entry("kept");
    ManagedObject *gone = entry("gone");
    for (ManagedObject *tag : {news, blog}) {
        tag->addObject("entries", kept);
        tag->addObject("entries", gone);
    }
    gone->setObject("source", blog);
    ASSERT_TRUE(context->save());

    // Delete through a context that never loaded the folders' sets.
    auto other = freshContext();
    // This context has never loaded the folders' entry sets, so clearing gone from them must
    // happen in the store rows, not only in loaded objects.
    other->deleteObject(fetchOne(*other, "Entry", "gone"));
    // kept's body remains, so the count of 1 shows gone's body was deleted in the context already.
    EXPECT_EQ(other->count({other->entity("Body")}), 1) << "the body goes with its entry before the save";
    ASSERT_TRUE(other->save());

    auto reader = freshContext();
    EXPECT_EQ(reader->count({reader->entity("Entry")}), 1);
    EXPECT_EQ(reader->count({reader->entity("Body")}), 1);
    EXPECT_EQ(idsOf(fetchOne(*reader, "Folder", "news")->objects("entries")), QStringList{"kept"});
    // gone's source was blog, so blog's "spare" must now be empty.
    EXPECT_TRUE(fetchOne(*reader, "Folder", "blog")->objects("spare").isEmpty());

    // Deleting a folder keeps the entries (nullify) and forgets it in their sets.
    ManagedObject *readerKept = fetchOne(*reader, "Entry", "kept");
    EXPECT_EQ(readerKept->objects("folders").size(), 2);
    // Deleting blog leaves kept alive and removes blog from kept's loaded "folders" straight away.
    reader->deleteObject(fetchOne(*reader, "Folder", "blog"));
    EXPECT_EQ(idsOf(readerKept->objects("folders")), QStringList{"news"});
    ASSERT_TRUE(reader->save());
    EXPECT_EQ(idsOf(fetchOne(*freshContext(), "Entry", "kept")->objects("folders")), QStringList{"news"});
}

TEST_F(ObjectGraphTest, AnObjectInsertedAndDeletedBeforeASaveLeavesNoTrace)
{
    ManagedObject *news = folder("news");
    ManagedObject *draft = entry("draft");
    news->addObject("entries", draft);
    context->deleteObject(draft);
    // The draft and its body never reach the store, and news's set forgets the draft before any
    // save.
    EXPECT_TRUE(news->objects("entries").isEmpty());
    ASSERT_TRUE(context->save());
    auto reader = freshContext();
    EXPECT_EQ(reader->count({reader->entity("Entry")}), 0);
    EXPECT_EQ(reader->count({reader->entity("Body")}), 0);
    EXPECT_TRUE(fetchOne(*reader, "Folder", "news")->objects("entries").isEmpty());
}

TEST_F(ObjectGraphTest, ValuesOfEveryTypeComeBackAsTheyWereStored)
{
    // Encodes the string as UTF-8 and decodes it upper-cased, so reading "PNG" back proves the
    // value went through the transformer.
    ValueTransformer::registerTransformer(
        "testIcon", [](const QVariant &value) { return value.toString().toUtf8(); },
        [](const QByteArray &data) { return QVariant(QString::fromUtf8(data).toUpper()); });
    // Millisecond precision in UTC, so any loss of the 123 ms or of the time zone shows.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1300000000123, Qt::UTC);
    ManagedObject *feed = folder("feed", "Feed");
    feed->setValue("title", QString::fromUtf8("Caf\u00e9 \U0001F600"));
    // 2^40 does not fit in 32 bits, so it checks that integers are stored at 64 bits.
    feed->setValue("unread", qint64(1) << 40);
    feed->setValue("open", true);
    feed->setValue("updated", when);
    feed->setValue("icon", "png");
    ManagedObject *whole = entry("whole");
    whole->setValue("published", 1300000000);
    whole->setValue("title", QStringLiteral(""));
    // "labels" is given a QStringList, a QSet and a QVariantMap in three entries, and each must
    // come back as the type it was given.
    whole->setValue("labels", QVariant::fromValue(QStringList{"user/1/label/a", "user/1/state/read"}));
    ManagedObject *fraction = entry("fraction");
    fraction->setValue("published", 12.5);
    const QSet<QString> labelSet{"user/1/label/a", "user/1/state/starred"};
    fraction->setValue("labels", QVariant::fromValue(labelSet));
    ManagedObject *stamped = entry("stamped");
    const QVariantMap stamps{{"feed/x", "1300000000123"}, {"user/1/label/a", "1300000000456"}};
    stamped->setValue("labels", stamps);
    ASSERT_TRUE(context->save());

    auto reader = freshContext();
    ManagedObject *stored = fetchOne(*reader, "Feed", "feed");
    EXPECT_EQ(stored->value("title").toString(), QString::fromUtf8("Caf\u00e9 \U0001F600"));
    EXPECT_EQ(stored->value("unread").toLongLong(), qint64(1) << 40);
    EXPECT_EQ(stored->value("open").toBool(), true);
    EXPECT_EQ(stored->value("updated").toDateTime(), when);
    EXPECT_EQ(stored->value("icon").toString(), "PNG") << "read back through the named transformer";
    // "link" was never set, so it reads as null.
    EXPECT_TRUE(stored->value("link").isNull());
    EXPECT_EQ(fetchOne(*reader, "Entry", "whole")->value("labels").toStringList(),
              (QStringList{"user/1/label/a", "user/1/state/read"}));
    EXPECT_EQ(fetchOne(*reader, "Entry", "whole")->value("published").toLongLong(), 1300000000);
    const QVariant emptyTitle = fetchOne(*reader, "Entry", "whole")->value("title");
    // The empty title set at 286 must come back valid and empty, unlike fraction's title, which
    // was never set.
    EXPECT_TRUE(emptyTitle.isValid() && emptyTitle.toString().isEmpty()) << "an empty text is not a missing one";
    EXPECT_TRUE(fetchOne(*reader, "Entry", "fraction")->value("title").isNull());
    EXPECT_DOUBLE_EQ(fetchOne(*reader, "Entry", "fraction")->value("published").toDouble(), 12.5);
    EXPECT_EQ(fetchOne(*reader, "Entry", "fraction")->value("labels").value<QSet<QString>>(), labelSet);
    EXPECT_EQ(fetchOne(*reader, "Entry", "stamped")->value("labels").toMap(), stamps);
}

// Has no stream operators of its own, so it is the value that saving cannot archive.
struct Unstreamable {
    int value = 0;
};

TEST_F(ObjectGraphTest, AValueThatCannotBeArchivedIsStoredAsMissingAndSaid)
{
    QStringList logged;
    // Captures log lines so the test can count the archive warning.
    foundation::setLogSink([&logged](const QString &line) { logged.append(line); });
    entry("opaque")->setValue("labels", QVariant::fromValue(Unstreamable{7}));
    EXPECT_TRUE(context->save());
    // The sink is reset before the assertions so nothing logs into the local list after it goes
    // out of scope.
    foundation::setLogSink({});
    EXPECT_TRUE(fetchOne(*freshContext(), "Entry", "opaque")->value("labels").isNull());
    // The save still succeeds; the value is stored as missing and exactly one warning is logged.
    EXPECT_EQ(logged.filter("cannot archive a value of type").size(), 1) << logged.join('\n').toStdString();
}

TEST_F(ObjectGraphTest, OneObjectPerRowAndValuesLoadOnlyWhenUsed)
{
    ManagedObject *news = folder("news");
    for (int i = 0; i < 20; ++i)
        news->addObject("entries", entry(QString::number(i)));
    ASSERT_TRUE(context->save());

    auto reader = freshContext();
    ManagedObject *stored = fetchOne(*reader, "Folder", "news");
    // Fetching the same row twice, or looking it up by id, must give the same object; ids match
    // across contexts.
    EXPECT_EQ(stored, fetchOne(*reader, "Folder", "news"));
    EXPECT_EQ(stored, reader->objectWithId(news->objectId()));
    EXPECT_EQ(stored->objectId(), news->objectId());
    // Fetching news registers no entries until its "entries" relationship is read.
    EXPECT_EQ(reader->registeredObjectCount("Entry"), 0);
    EXPECT_FALSE(stored->hasLoadedRelationship("entries"));

    // Reading the set registers all twenty entries, still as faults, and none of their bodies.
    const QSet<ManagedObject *> entries = stored->objects("entries");
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(reader->registeredObjectCount("Entry"), 20);
    EXPECT_EQ(reader->registeredObjectCount("Body"), 0) << "a body loads only when asked for";
    ManagedObject *one = *entries.begin();
    EXPECT_TRUE(one->isFault());
    // Reading one value fills the fault from its row.
    EXPECT_FALSE(one->value("id").toString().isEmpty());
    EXPECT_FALSE(one->isFault());

    // Refreshing without merge turns news back into a fault and forgets its loaded set; the next
    // value read reloads the row.
    reader->refreshObject(stored, false);
    EXPECT_TRUE(stored->isFault());
    EXPECT_FALSE(stored->hasLoadedRelationship("entries"));
    EXPECT_EQ(stored->value("id").toString(), "news");
}

TEST_F(ObjectGraphTest, FaultsThatFireTogetherFillEveryUnloadedObjectWithItsOwnRow)
{
    QList<ObjectId> ids;
    // Odd numbers become Feeds with a link, so rows of two entities with different columns share
    // one batch.
    for (int i = 0; i < 230; ++i) { // more than one batch of keys
        ManagedObject *made = folder(QString::number(i), i % 2 ? "Feed" : "Folder");
        made->setValue("title", QStringLiteral("Folder %1").arg(i));
        if (i % 2)
            made->setValue("link", QStringLiteral("http://feed%1.example/").arg(i));
        ids.append(made->objectId());
    }
    const ObjectId entryId = entry("e")->objectId();
    ASSERT_TRUE(context->save());

    auto reader = freshContext();
    // Object 7 is loaded and given an unsaved title before the faults are taken, so filling the
    // batch must not overwrite it.
    ManagedObject *changed = reader->existingObjectWithId(ids.at(7));
    changed->setValue("title", "Unsaved");
    QList<ManagedObject *> faults;
    for (const ObjectId &id : ids)
        faults.append(reader->objectWithId(id));
    ManagedObject *entryFault = reader->objectWithId(entryId);
    // Row 100 is deleted through the first context after the reader registered its fault, so the
    // reader still expects a row that is gone.
    context->deleteObject(context->objectWithId(ids.at(100)));
    ASSERT_TRUE(context->save()); // not merged into the reader: its fault stays registered

    // Firing this one fault must fill every other Folder-family fault in the same pass, which the
    // loop then checks.
    EXPECT_EQ(faults.at(5)->value("title").toString(), "Folder 5");
    for (int i = 0; i < faults.size(); ++i) {
        if (i == 7 || i == 100)
            continue;
        ASSERT_FALSE(faults.at(i)->isFault()) << i;
        EXPECT_EQ(faults.at(i)->value("title").toString(), QStringLiteral("Folder %1").arg(i));
        if (i % 2) {
            EXPECT_EQ(faults.at(i)->value("link").toString(), QStringLiteral("http://feed%1.example/").arg(i));
        }
    }
    EXPECT_EQ(changed->value("title").toString(), "Unsaved");
    EXPECT_TRUE(faults.at(100)->isFault()) << "a row gone meanwhile leaves its object alone";
    EXPECT_TRUE(faults.at(100)->value("title").isNull());
    // The entry fault is left alone by the Folder-family batch.
    EXPECT_TRUE(entryFault->isFault()) << "other entities' faults fire one by one";
}

TEST_F(ObjectGraphTest, RefreshingWithoutMergeDropsUnsavedChangesAndWithMergeKeepsThem)
{
    folder("news")->setValue("title", "News");
    ASSERT_TRUE(context->save());
    auto reader = freshContext();
    ManagedObject *stored = fetchOne(*reader, "Folder", "news");

    stored->setValue("title", "Local");
    // Refreshing with merge keeps the local edit, so the context still has changes.
    reader->refreshObject(stored, true);
    EXPECT_EQ(stored->value("title").toString(), "Local");
    EXPECT_TRUE(reader->hasChanges());

    // Without merge the edit is dropped, the saved title returns and the context has no changes
    // left.
    reader->refreshObject(stored, false);
    EXPECT_EQ(stored->value("title").toString(), "News");
    EXPECT_FALSE(reader->hasChanges());
}

// Objects' values live in memory their context hands on to the next one: they must be let go
// of when the context goes, and the next context's objects must start empty.
TEST_F(ObjectGraphTest, AContextThatGoesLetsGoOfItsValuesAndTheNextOneStartsFromTheStore)
{
    // The saved folder and the unsaved one both share this string's data.
    const QString title = QString("a title long enough for the heap ").repeated(2);
    ManagedObject *news = folder("news");
    news->setValue("title", title);
    news->addObject("entries", entry("e1"));
    ASSERT_TRUE(context->save());
    folder("unsaved")->setValue("title", title);
    // Not detached means the objects still hold references to the title's data.
    ASSERT_FALSE(title.isDetached());

    context.reset();
    // Once the context is gone only the local string holds the data, so the saved and the unsaved
    // objects alike have released their values.
    EXPECT_TRUE(title.isDetached());

    context = freshContext();
    ManagedObject *stored = fetchOne(*context, "Folder", "news");
    ASSERT_NE(stored, nullptr);
    // The new context starts from the store: relationships unloaded, the saved title read back,
    // and the unsaved folder absent.
    EXPECT_FALSE(stored->hasLoadedRelationship("entries"));
    EXPECT_EQ(idsOf(stored->objects("entries")), QStringList{"e1"});
    EXPECT_EQ(stored->value("title").toString(), title);
    EXPECT_EQ(fetchOne(*context, "Folder", "unsaved"), nullptr);
}

TEST_F(ObjectGraphTest, AFailedSaveWritesNothingAndKeepsTheChanges)
{
    ManagedObject *news = folder("news");
    ASSERT_TRUE(context->save());
    news->setValue("title", "changed");
    entry("new");
    {
        // The handle is scoped so it is destroyed before removeDatabase, which Qt requires for the
        // connection to close cleanly.
        QSqlDatabase saboteur = coordinator->openConnection("saboteur", nullptr);
        // With the Body table gone, inserting the new entry's body must fail the whole save.
        QSqlQuery(saboteur).exec("DROP TABLE \"Body\"");
    }
    QSqlDatabase::removeDatabase("saboteur");

    foundation::Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_EQ(error.domain(), "store");
    EXPECT_EQ(error.code(), StoreCoordinator::SaveFailed);
    EXPECT_TRUE(context->hasChanges());
    auto reader = freshContext();
    EXPECT_EQ(reader->count({reader->entity("Entry")}), 0);
    // The title update could have been written on its own, so its absence shows the save was
    // rolled back as a whole.
    EXPECT_TRUE(fetchOne(*reader, "Folder", "news")->value("title").isNull());
}

// The store refuses one kind of row write at a time; the whole save goes, and its changes
// stay for the next save.
TEST_F(ObjectGraphTest, ASaveRefusedAtAnyKindOfWriteLeavesTheStoreAsItWasAndKeepsTheChanges)
{
    for (const char *refused : {"INSERT ON \"Body\"", "UPDATE ON \"Folder\"", "DELETE ON \"Entry\""}) {
        SCOPED_TRACE(refused);
        // The first word (INSERT, UPDATE or DELETE) keeps each round's ids apart from earlier
        // rounds'.
        const QString tag = QString::fromLatin1(refused).section(' ', 0, 0);
        ManagedObject *kept = folder("folder " + tag);
        entry("old " + tag);
        ASSERT_TRUE(context->save());
        kept->setValue("title", "changed");
        context->deleteObject(fetchOne(*context, "Entry", "old " + tag));
        entry("new " + tag);
        {
            QSqlDatabase saboteur = coordinator->openConnection("saboteur", nullptr);
            // RAISE(ABORT, 'refused') aborts the refused statement with that message, which the
            // save's error must carry.
            ASSERT_TRUE(QSqlQuery(saboteur).exec(
                QStringLiteral("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(refused)));
        }
        QSqlDatabase::removeDatabase("saboteur");

        foundation::Error error;
        EXPECT_FALSE(context->save(&error));
        EXPECT_EQ(error.code(), StoreCoordinator::SaveFailed);
        EXPECT_TRUE(error.toString().contains("refused")) << error.toString().toStdString();
        EXPECT_TRUE(context->hasChanges());
        auto reader = freshContext();
        // None of the round's three changes (the title, the deleted old entry, the new entry) may
        // be in the store.
        EXPECT_TRUE(fetchOne(*reader, "Folder", "folder " + tag)->value("title").isNull());
        EXPECT_NE(fetchOne(*reader, "Entry", "old " + tag), nullptr);
        EXPECT_EQ(fetchOne(*reader, "Entry", "new " + tag), nullptr);

        {
            QSqlDatabase mender = coordinator->openConnection("mender", nullptr);
            ASSERT_TRUE(QSqlQuery(mender).exec("DROP TRIGGER refuse"));
        }
        QSqlDatabase::removeDatabase("mender");
        // With the trigger dropped, the same retained changes must now save in full.
        ASSERT_TRUE(context->save());
        reader = freshContext();
        EXPECT_EQ(fetchOne(*reader, "Folder", "folder " + tag)->value("title").toString(), "changed");
        EXPECT_EQ(fetchOne(*reader, "Entry", "old " + tag), nullptr);
        EXPECT_NE(fetchOne(*reader, "Entry", "new " + tag), nullptr);
    }
}

// A store changed behind the contexts' backs: the save says why SQLite would not write, whether
// the statement was made before the change or after it.
TEST_F(ObjectGraphTest, ASaveThatCannotWriteToAChangedStoreSaysWhy)
{
    ManagedObject *news = folder("news");
    ASSERT_TRUE(context->save());
    news->setValue("title", "News");
    {
        QSqlDatabase other = coordinator->openConnection("reshaper", nullptr);
        // Dropping the column under both contexts leaves "title" writes with nowhere to go.
        ASSERT_TRUE(QSqlQuery(other).exec("ALTER TABLE \"Folder\" DROP COLUMN \"title\""));
    }
    QSqlDatabase::removeDatabase("reshaper");
    // This context exists only after the change, while the first one was made before it; both
    // saves must fail.
    auto later = freshContext();
    later->insertObject("Folder")->setValue("title", "Later");

    for (Context *saving : {context.get(), later.get()}) {
        foundation::Error error;
        EXPECT_FALSE(saving->save(&error));
        EXPECT_EQ(error.code(), StoreCoordinator::SaveFailed);
        // Either SQLite message for the missing column is accepted, so the error must carry
        // SQLite's own wording.
        EXPECT_TRUE(error.toString().contains("no column named title") || error.toString().contains("no such column: title"))
            << error.toString().toStdString();
        EXPECT_TRUE(saving->hasChanges());
    }
}

} // namespace
