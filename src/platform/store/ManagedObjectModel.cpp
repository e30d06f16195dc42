/*
 * Holds an entity model built in two phases: addEntity collects descriptions, owned by m_entities
 * and indexed by name, and finalise links parents and relationships once. Migrations stay sorted
 * by fromVersion, and fetch templates keep a predicate whose variables are bound anew on each
 * fetchRequestFromTemplate call.
 */
#include "platform/store/ManagedObjectModel.h"

#include "platform/foundation/Assert.h"

#include <algorithm>

namespace store {

ManagedObjectModel::ManagedObjectModel(int version) : m_version(version)
{
}

EntityDescription &ManagedObjectModel::addEntity(const QString &name, const QString &parentName)
{
    QF_ASSERT(!m_finalised && !m_byName.contains(name));
    // A parent must exist already, so it sits earlier in m_entities than any of its sub-entities.
    QF_ASSERT(parentName.isEmpty() || m_byName.contains(parentName));
    m_entities.push_back(std::make_unique<EntityDescription>(name, parentName));
    m_byName.insert(name, m_entities.back().get());
    return *m_entities.back();
}

void ManagedObjectModel::finalise()
{
    QF_ASSERT(!m_finalised);
    int entityId = 0;
    // Ids run from 1 in order of addition, and each parent is finalised before its sub-entities
    // because it comes first in the list.
    for (const auto &entity : m_entities)
        entity->finalise(m_byName.value(entity->parentName()), ++entityId);
    // A second pass is needed because a relationship's destination may be added after its source.
    for (const auto &entity : m_entities)
        entity->resolve(m_byName);
    m_finalised = true;
}

const EntityDescription *ManagedObjectModel::entity(const QString &name) const
{
    return m_byName.value(name);
}

QList<const EntityDescription *> ManagedObjectModel::rootEntities() const
{
    QList<const EntityDescription *> roots;
    for (const auto &entity : m_entities) {
        if (!entity->parent())
            roots.append(entity.get());
    }
    return roots;
}

void ManagedObjectModel::addMigration(Migration migration)
{
    m_migrations.append(std::move(migration));
    // Sorting after each append keeps the list ordered, but std::sort is not stable, so migrations
    // sharing a fromVersion keep no set order.
    std::sort(m_migrations.begin(), m_migrations.end(),
              [](const Migration &a, const Migration &b) { return a.fromVersion < b.fromVersion; });
}

void ManagedObjectModel::addFetchTemplate(const QString &name, const QString &entityName,
                                          const Predicate &predicate)
{
    QF_ASSERT(m_byName.contains(entityName));
    FetchRequest request;
    request.entity = m_byName.value(entityName);
    request.predicate = predicate;
    m_templates.insert(name, request);
}

FetchRequest ManagedObjectModel::fetchRequestFromTemplate(const QString &name, const QVariantMap &variables) const
{
    FetchRequest request = m_templates.value(name);
    if (request.entity)
        request.predicate = request.predicate.substitute(variables);
    return request;
}

} // namespace store
