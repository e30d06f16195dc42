/*
 * Helpers shared by the store tests. makeTestModel builds the model, and openTestStore puts it
 * behind a coordinator with either an SQLite file at a path or, for an empty path, an in-memory
 * store. idsOf turns a set of objects into sorted ids for comparisons.
 */
#pragma once

#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreCoordinator.h"

#include <QTemporaryDir>
#include <memory>

// A small model shaped like the reader's: folders and feeds in one table (their faults fire
// together), entries held by many folders, each entry's body deleted with it.
inline std::shared_ptr<store::ManagedObjectModel> makeTestModel(int version = 1)
{
    using namespace store;
    auto model = std::make_shared<ManagedObjectModel>(version);
    EntityDescription &folder = model->addEntity("Folder");
    folder.addAttribute({"id", AttributeType::String, {}, true});
    folder.addAttribute({"title", AttributeType::String});
    folder.addAttribute({"unread", AttributeType::Integer});
    folder.addAttribute({"open", AttributeType::Boolean});
    folder.addAttribute({"updated", AttributeType::Date});
    folder.addRelationship({"entries", "Entry", true, "folders"});
    folder.addRelationship({"spare", "Entry", true, "source"});
    folder.addRelationship({"children", "Folder", true, "parents"});
    folder.addRelationship({"parents", "Folder", true, "children"});
    folder.setFaultsFireTogether(true);
    EntityDescription &feed = model->addEntity("Feed", "Folder");
    feed.addAttribute({"link", AttributeType::String});
    // The icon attribute uses the transformer named testIcon, which the crash test registers to
    // kill its process mid-save.
    feed.addAttribute({"icon", AttributeType::Transformable, "testIcon"});
    EntityDescription &entry = model->addEntity("Entry");
    entry.addAttribute({"id", AttributeType::String, {}, true});
    entry.addAttribute({"title", AttributeType::String});
    entry.addAttribute({"published", AttributeType::Decimal});
    entry.addAttribute({"labels", AttributeType::Transformable});
    entry.addRelationship({"folders", "Folder", true, "entries"});
    entry.addRelationship({"source", "Folder", false, "spare"});
    entry.addRelationship({"body", "Body", false, "entry", DeleteRule::Cascade});
    EntityDescription &body = model->addEntity("Body");
    body.addAttribute({"text", AttributeType::String});
    body.addRelationship({"entry", "Entry", false, "body"});
    // Only version 2 has Entry.author, the column the migration in the store file tests adds.
    // Without that migration, a version-1 file does not fit the version-2 model.
    if (version >= 2)
        entry.addAttribute({"author", AttributeType::String});
    // The folderById template matches Folder.id against the variable ID.
    model->addFetchTemplate("folderById", "Folder", store::Predicate::equals("id", store::Predicate::variable("ID")));
    // finalise comes after every entity, attribute and template has been added.
    model->finalise();
    return model;
}

inline std::shared_ptr<store::StoreCoordinator> openTestStore(const QString &path,
                                                            std::shared_ptr<store::ManagedObjectModel> model = makeTestModel(),
                                                            foundation::Error *error = nullptr)
{
    auto coordinator = std::make_shared<store::StoreCoordinator>(std::move(model));
    // An empty path opens an in-memory store named "test", and any other path an SQLite file. On
    // failure nullptr is returned, and error, when given, is filled by addStore.
    if (!coordinator->addStore(path.isEmpty() ? store::StoreCoordinator::StoreType::InMemory
                                              : store::StoreCoordinator::StoreType::SQLite,
                               path.isEmpty() ? QStringLiteral("test") : path, error))
        return nullptr;
    return coordinator;
}

// The sorted ids of a set of objects, for comparing memberships.
inline QStringList idsOf(const QSet<store::ManagedObject *> &objects)
{
    QStringList ids;
    for (const store::ManagedObject *object : objects)
        ids.append(object->value("id").toString());
    // Sorting makes the list independent of the set's iteration order.
    ids.sort();
    return ids;
}
