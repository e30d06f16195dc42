#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"

#include <QHash>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <vector>

namespace store {

// A schema step from one model version to the next, run inside a transaction. It answers
// false (or leaves an error on the connection) when the store cannot be brought forward.
struct Migration {
    int fromVersion = 0;
    std::function<bool(QSqlDatabase &)> apply;
};

// The entities of a store, its version and its named fetch templates. Built once, then
// finalised and shared read-only by every context over the store, on any thread.
class ManagedObjectModel {
public:
    explicit ManagedObjectModel(int version = 1);
    ManagedObjectModel(const ManagedObjectModel &) = delete;
    ManagedObjectModel &operator=(const ManagedObjectModel &) = delete;

    // Parents are added before their sub-entities. Answers the entity for further set-up.
    EntityDescription &addEntity(const QString &name, const QString &parentName = {});
    // Resolves parents, inherited properties and relationships; call once before use.
    void finalise();

    int version() const { return m_version; }
    const EntityDescription *entity(const QString &name) const;
    const std::vector<std::unique_ptr<EntityDescription>> &entities() const { return m_entities; }
    QList<const EntityDescription *> rootEntities() const;

    // Migrations from older versions, applied in order of fromVersion.
    void addMigration(Migration migration);
    const QList<Migration> &migrations() const { return m_migrations; }

    void addFetchTemplate(const QString &name, const QString &entityName, const Predicate &predicate);
    bool hasFetchTemplate(const QString &name) const { return m_templates.contains(name); }
    // The template with its variables bound, or a request without entity when there is none.
    FetchRequest fetchRequestFromTemplate(const QString &name, const QVariantMap &variables) const;

private:
    int m_version;
    bool m_finalised = false;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QHash<QString, EntityDescription *> m_byName;
    QList<Migration> m_migrations;
    QHash<QString, FetchRequest> m_templates;
};

} // namespace store
