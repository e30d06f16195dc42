/*
 * Checks that fetch requests over one small fixed graph give the same ids, counts, sort orders and
 * windows whether the matching objects are still unsaved in the context or already saved to the
 * SQLite store. SetUp inserts four tags (two Folder, two Feed) and two Entry objects and links
 * them. ids() runs a request and reduces the result to plain id strings, so each case compares
 * string lists. The table test runs every case once before a save and once after it; the other
 * tests cover unsaved edits over saved rows and named fetch templates.
 */
#include "TestModel.h"

#include "platform/store/ManagedObject.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// Every predicate must mean the same in SQL (saved rows) and in memory (unsaved objects).
class FetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        coordinator = openTestStore(dir.filePath("fetch.sqlite"));
        ASSERT_TRUE(coordinator);
        context = std::make_unique<Context>(coordinator);
        struct Row {
            const char *id;
            const char *entity;
            const char *title;
            int unread;
        };
        // Row "c" has no title, so the missing-value cases have something to match; "a" and "d"
        // share unread 3, so any sort on unread needs a tiebreaker.
        const Row rows[] = {{"a", "Folder", "apple", 3}, {"b", "Feed", "Banana", 0},
                            {"c", "Feed", nullptr, 12}, {"d", "Folder", "cherry", 3}};
        for (const Row &row : rows) {
            ManagedObject *object = context->insertObject(row.entity);
            object->setValue("id", row.id);
            // The title is left unset rather than set empty, so "c" holds a truly missing value.
            if (row.title)
                object->setValue("title", row.title);
            object->setValue("unread", row.unread);
            tags.insert(row.id, object);
        }
        for (const char *id : {"x", "y"}) {
            ManagedObject *object = context->insertObject("Entry");
            object->setValue("id", id);
            entries.insert(id, object);
        }
        // x sits in folders a and b and y in c; y's source is also c, which is what the "spare"
        // case finds from the Folder side.
        entries["x"]->addObject("folders", tags["a"]);
        entries["x"]->addObject("folders", tags["b"]);
        entries["y"]->addObject("folders", tags["c"]);
        entries["y"]->setObject("source", tags["c"]);
    }

    // Ids keep the order the fetch returns, so each case's sort descriptors decide the order being
    // compared.
    QStringList ids(const FetchRequest &request)
    {
        QStringList result;
        for (const ManagedObject *object : context->fetch(request))
            result.append(object->value("id").toString());
        return result;
    }

    QTemporaryDir dir;
    std::shared_ptr<StoreCoordinator> coordinator;
    std::unique_ptr<Context> context;
    QHash<QString, ManagedObject *> tags;
    QHash<QString, ManagedObject *> entries;
};

TEST_F(FetchTest, PredicatesSortsAndWindowsAgreeBeforeAndAfterSaving)
{
    using Op = Predicate::Operator;
    const auto objectList = [this](std::initializer_list<const char *> names) {
        QVariantList list;
        for (const char *name : names)
            list.append(QVariant::fromValue(tags[name]));
        return QVariant(list);
    };
    // Used as the last sort key so ties come out fixed: sorting descending on unread gives c (12),
    // then a and d (both 3) by id, then b (0).
    const SortDescriptor byId{"id"};
    struct Case {
        const char *name;
        FetchRequest request;
        QStringList expected;
    };
    // c has no title, yet NotEqual "apple" matches it while Greater "a" does not. The
    // case-insensitive sort puts "apple", "Banana", "cherry" as a, b, d. Limit 2 with offset 1
    // over a, b, c, d skips a and yields b, c.
    const QList<Case> cases = {
        {"all tags, sub-entities included", {context->entity("Folder"), {}, {byId}}, {"a", "b", "c", "d"}},
        {"only the sub-entity", {context->entity("Feed"), {}, {byId}}, {"b", "c"}},
        {"equal", {context->entity("Folder"), Predicate::equals("unread", 3), {byId}}, {"a", "d"}},
        {"not equal counts a missing value", {context->entity("Folder"), Predicate::compare("title", Op::NotEqual, "apple"), {byId}}, {"b", "c", "d"}},
        {"missing value", {context->entity("Folder"), Predicate::equals("title", QVariant()), {byId}}, {"c"}},
        {"greater never matches a missing value", {context->entity("Folder"), Predicate::compare("title", Op::Greater, "a"), {byId}}, {"a", "d"}},
        {"in", {context->entity("Folder"), Predicate::in("id", QStringList{"b", "d", "zz"}), {byId}}, {"b", "d"}},
        {"empty in", {context->entity("Folder"), Predicate::in("id", QStringList{}), {byId}}, {}},
        {"and, or, not", {context->entity("Folder"), (Predicate::equals("unread", 3) || Predicate::equals("id", "c")) && !Predicate::equals("id", "a"), {byId}}, {"c", "d"}},
        {"any of a many-to-many", {context->entity("Entry"), Predicate::anyIn("folders", objectList({"b", "d"})), {byId}}, {"x"}},
        {"any of a to-many with a to-one inverse", {context->entity("Folder"), Predicate::anyIn("spare", QVariantList{QVariant::fromValue(entries["y"])}), {byId}}, {"c"}},
        {"to-one equal", {context->entity("Entry"), Predicate::equals("source", QVariant::fromValue(tags["c"])), {byId}}, {"y"}},
        {"to-one missing", {context->entity("Entry"), Predicate::equals("source", QVariant()), {byId}}, {"x"}},
        {"sort descending", {context->entity("Folder"), {}, {{"unread", false}, byId}}, {"c", "a", "d", "b"}},
        {"case-insensitive sort", {context->entity("Folder"), Predicate::compare("title", Op::NotEqual, QVariant()), {{"title", true, true}}}, {"a", "b", "d"}},
        {"limit and offset", {context->entity("Folder"), {}, {byId}, 2, 1}, {"b", "c"}},
    };
    // Pass 0 sees only unsaved objects; the save at the end of that pass makes pass 1 read saved
    // rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case &test : cases) {
            EXPECT_EQ(ids(test.request), test.expected) << test.name << (pass ? " (saved)" : " (unsaved)");
            // count is given only the entity and predicate, so the windowed case counts all four
            // tags rather than its two.
            EXPECT_EQ(context->count({test.request.entity, test.request.predicate}),
                      test.request.limit ? 4 : test.expected.size())
                << test.name;
        }
        ASSERT_TRUE(context->save());
    }
}

// After the save, a's unsaved unread 0 must beat its saved 3, deleted b must drop out though its
// saved row matches, and unsaved e must show up.
TEST_F(FetchTest, UnsavedChangesMoveObjectsInAndOutOfResults)
{
    ASSERT_TRUE(context->save());
    tags["a"]->setValue("unread", 0);
    context->deleteObject(tags["b"]);
    ManagedObject *added = context->insertObject("Feed");
    added->setValue("id", "e");
    added->setValue("unread", 0);
    const FetchRequest zero{context->entity("Folder"), Predicate::equals("unread", 0), {{"id"}}};
    EXPECT_EQ(ids(zero), (QStringList{"a", "e"}));
    EXPECT_EQ(context->count(zero), 2);
}

TEST_F(FetchTest, TemplatesBindTheirVariables)
{
    ASSERT_TRUE(context->save());
    const ManagedObjectModel &model = context->model();
    // The template's ID variable is bound to "c", so the request finds only that folder.
    FetchRequest request = model.fetchRequestFromTemplate("folderById", {{"ID", "c"}});
    EXPECT_EQ(ids(request), QStringList{"c"});
    EXPECT_FALSE(model.hasFetchTemplate("missing"));
    // An unknown template gives a request with a null entity instead of failing.
    EXPECT_EQ(model.fetchRequestFromTemplate("missing", {}).entity, nullptr);
}

} // namespace
