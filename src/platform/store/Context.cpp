/*
 * Keeps the managed objects of one SQLite store for one thread, on a connection it checks out from
 * the coordinator for its whole life. Objects are registered by primary key under their root
 * entity. They start as faults and are filled by row queries (batched when the entity allows),
 * fetches or member queries. Relationship setters keep both sides of an inverse in step, record
 * join-table pairs and member changes, and mark slots dirty. save writes the inserted, updated and
 * deleted sets in one transaction under the coordinator's write mutex, then emits a notification
 * that other contexts apply through mergeChangesFromSave.
 */
#include "platform/store/Context.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/store/ColumnValue.h"
#include "platform/store/FetchStatement.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreCoordinator.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QThread>
#include <algorithm>

namespace store {

namespace {

// Keys per row query when an entity's faults fire together.
constexpr int FaultBatch = 100;

// The driver reports SQLite's result code as a string; one that does not parse as a number gives
// 0.
int sqliteResult(const QSqlError &sql)
{
    return sql.nativeErrorCode().toInt();
}

// The message is the caller's text followed by the driver's, and the SQLite result code travels
// with it, so isDamage checks can see it later.
foundation::Error storeError(int code, const QString &what, const QSqlError &sql)
{
    return StoreCoordinator::errorFromSqlite(code, what + ": " + sql.text(), sqliteResult(sql));
}

void setError(foundation::Error *error, const foundation::Error &value)
{
    if (error)
        *error = value;
}

// Descriptors are tried in order and the first one that does not tie decides; a descending
// descriptor inverts it. If every key ties, the lower primary key comes first, so the order is
// total. Example: with name ascending, "a" before "b" gives order -1, so a sorts first.
bool lessBy(const QList<SortDescriptor> &descriptors, ManagedObject *a, ManagedObject *b)
{
    for (const SortDescriptor &sort : descriptors) {
        const QVariant left = a->value(sort.key);
        const QVariant right = b->value(sort.key);
        int order = 0;
        const bool leftNull = !left.isValid() || left.isNull();
        const bool rightNull = !right.isValid() || right.isNull();
        if (leftNull || rightNull) {
            order = leftNull == rightNull ? 0 : (leftNull ? -1 : 1); // nulls first, as in SQLite
        } else if (left.typeId() == QMetaType::QString) {
            order = QString::compare(left.toString(), right.toString(),
                                     sort.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            // Values that cannot be ordered against each other count as equal here, so the next
            // descriptor decides.
            const QPartialOrdering compared = QVariant::compare(left, right);
            order = compared == QPartialOrdering::Less ? -1 : (compared == QPartialOrdering::Greater ? 1 : 0);
        }
        if (order != 0)
            return sort.ascending ? order < 0 : order > 0;
    }
    return a->objectId().primaryKey() < b->objectId().primaryKey();
}

} // namespace

// The connection stays checked out until the destructor returns it, so every prepared query of
// this context runs on the same connection.
Context::Context(std::shared_ptr<StoreCoordinator> coordinator, QObject *parent)
    : QObject(parent),
      m_coordinator(std::move(coordinator)),
      m_connection(m_coordinator->checkOutConnection())
{
}

Context::~Context()
{
    m_coordinator->checkInConnection(std::move(m_connection));
}

void Context::assertThread() const
{
    QF_ASSERT(QThread::currentThread() == thread());
}

const ManagedObjectModel &Context::model() const
{
    return m_coordinator->model();
}

const EntityDescription *Context::entity(const QString &name) const
{
    const EntityDescription *found = model().entity(name);
    QF_ASSERT(found != nullptr);
    return found;
}

const EntityDescription *Context::entityWithId(int entityId) const
{
    const auto &entities = model().entities();
    // Entity ids are 1-based positions in the model's entity list: id 3 is entities[2]. Zero, a
    // negative id, or one past the end gives nullptr.
    if (entityId < 1 || size_t(entityId) > entities.size())
        return nullptr;
    return entities[size_t(entityId - 1)].get();
}

// Registration and faults

ManagedObject *Context::attach(ManagedObject *object, const EntityDescription *entity, qint64 key)
{
    // Objects are keyed under the root entity, so a row of any subentity is found with the same
    // lookup as its parent's rows.
    object->m_entity = entity;
    object->m_context = this;
    object->m_id = ObjectId(m_coordinator->identifier(), entity, key);
    m_owned.emplace_back(object);
    m_registered[entity->root()].insert(key, object);
    return object;
}

void Context::unregister(ManagedObject *object)
{
    // The object leaves the registry and every pending set, but it stays in m_owned.
    m_registered[object->entity()->root()].remove(object->objectId().primaryKey());
    m_inserted.remove(object);
    m_updated.remove(object);
    m_memberChanges.forget(object);
}

ManagedObject *Context::objectForRow(const EntityDescription *entity, qint64 key, bool exact)
{
    // The registry wins over the store, so one row always maps to one object per context.
    if (ManagedObject *known = m_registered.value(entity->root()).value(key))
        return known;
    // When the caller does not know the stored entity and subentities exist, Z_ENT is read so the
    // most specific entity is instantiated. An unknown Z_ENT or a failed read keeps the entity
    // that was asked for.
    if (!exact && !entity->subentities().isEmpty()) {
        QSqlQuery &query = prepared(QStringLiteral("SELECT Z_ENT FROM %1 WHERE Z_PK = ?").arg(StoreSchema::tableName(entity)));
        query.bindValue(0, key);
        if (query.exec() && query.next()) {
            if (const EntityDescription *stored = entityWithId(query.value(0).toInt()))
                entity = stored;
        }
        endRead(query);
    }
    return attach(entity->instantiate(), entity, key);
}

void Context::fill(ManagedObject *object, const QSqlQuery &query, int firstColumn)
{
    // Columns start at firstColumn. A negative position means the property has no column, and
    // dirty slots are skipped so unsaved edits survive a reload. awakeFromFetch runs only on the
    // fill that ends a fault.
    const bool wasFault = object->isFault();
    const EntityDescription *entity = object->entity();
    const StoreSchema &schema = m_coordinator->schema();
    for (int i = 0; i < entity->propertyCount(); ++i) {
        const int position = schema.columnPosition(entity, i);
        ManagedObject::Slot &slot = object->slot(i);
        if (position < 0 || slot.dirty)
            continue;
        const QVariant column = query.value(firstColumn + position);
        if (entity->isAttribute(i)) {
            slot.value = ColumnValue::fromColumn(entity->attribute(i), column);
        } else {
            const qint64 key = column.isNull() ? 0 : column.toLongLong();
            // A to-one slot holds the destination key, 0 for none. The cached target is kept only
            // while the key is unchanged.
            if (!slot.loaded || slot.value.toLongLong() != key)
                slot.target = nullptr;
            slot.value = key;
        }
        slot.loaded = true;
    }
    if (wasFault)
        object->awakeFromFetch();
}

bool Context::fireFault(ManagedObject *object)
{
    bool found = false;
    // Inserted objects and objects whose deletion was saved have no row to read. When the root
    // entity allows it, registered objects that still miss attribute values join the batch, so one
    // fault can fill up to 100 objects per query.
    if (!object->m_inserted && !object->m_deletionSaved) {
        const EntityDescription *root = object->entity()->root();
        QList<ManagedObject *> batch{object};
        if (root->faultsFireTogether()) {
            // Faults, and objects a merged save left values to reload of.
            for (ManagedObject *other : std::as_const(m_registered[root])) {
                if (other != object && !other->m_inserted && !other->m_deleted && !other->m_deletionSaved &&
                    hasUnloadedAttribute(other))
                    batch.append(other);
            }
        }
        found = fillRows(root, batch).contains(object);
    }
    if (!found) {
        // A row that is gone reads as empty rather than failing every accessor.
        object->allocateSlots();
        for (ManagedObject::Slot &slot : object->allSlots())
            slot.loaded = true;
    }
    return found;
}

bool Context::hasUnloadedAttribute(const ManagedObject *object)
{
    // Only the first attributes().size() slots are checked; an object without slots counts as
    // unloaded.
    if (!object->m_slots)
        return true;
    const qsizetype attributes = object->entity()->attributes().size();
    return std::any_of(object->m_slots, object->m_slots + attributes,
                       [](const ManagedObject::Slot &slot) { return !slot.loaded; });
}

QSet<ManagedObject *> Context::fillRows(const EntityDescription *root, const QList<ManagedObject *> &objects)
{
    // One statement for a single row, another for batches.
    const int width = objects.size() > 1 ? FaultBatch : 1;
    QString &statement = m_rowStatements[{root, width}];
    if (statement.isEmpty())
        statement = FetchStatement::selectRows(m_coordinator->schema(), root, width);
    QSqlQuery &query = prepared(statement);
    const RowMap &rows = m_registered[root];
    QSet<ManagedObject *> filled;
    for (qsizetype first = 0; first < objects.size(); first += width) {
        // Places past the end repeat the batch's first key.
        for (int i = 0; i < width; ++i) {
            const qsizetype at = first + i < objects.size() ? first + i : first;
            query.bindValue(i, objects.at(at)->objectId().primaryKey());
        }
        if (!query.exec()) {
            endRead(query);
            break;
        }
        while (query.next()) {
            // Column 0 is the row key; property columns start at 2.
            if (ManagedObject *object = rows.value(query.value(0).toLongLong())) {
                fill(object, query, 2);
                filled.insert(object);
            }
        }
        endRead(query);
    }
    return filled;
}

// Relationship bookkeeping

void Context::markChanged(ManagedObject *object, int index)
{
    ManagedObject::Slot &slot = object->slot(index);
    // m_dirtyCount counts distinct dirty slots. Inserted and deleted objects are tracked by their
    // own sets, so only the rest join m_updated.
    if (!slot.dirty) {
        slot.dirty = true;
        ++object->m_dirtyCount;
    }
    if (!object->m_inserted && !object->m_deleted)
        m_updated.insert(object);
}

ManagedObject *Context::resolveTarget(ManagedObject *object, int index)
{
    ManagedObject::Slot &slot = object->loadedSlot(index);
    if (slot.target)
        return slot.target;
    const qint64 key = slot.value.toLongLong();
    if (key == 0)
        return nullptr;
    // The destination is resolved non-exactly, so a key may give a subentity object. It is cached
    // in the slot until the key changes.
    slot.target = objectForRow(object->entity()->relationship(index).destination, key, false);
    return slot.target;
}

const QSet<ManagedObject *> &Context::members(ManagedObject *object, int index)
{
    ManagedObject::Slot &slot = object->slot(index);
    if (slot.membersLoaded)
        return slot.members;
    // The set is marked loaded before the query, so a failed query is not retried and leaves the
    // set as it was. Inserted objects and objects whose deletion was saved get an empty set
    // without a query.
    slot.membersLoaded = true;
    if (object->m_inserted || object->m_deletionSaved)
        return slot.members;

    const EntityDescription *entity = object->entity();
    const RelationshipDescription &relationship = entity->relationship(index);
    const EntityDescription *destination = relationship.destination;
    QString statement;
    // Relationships that use a join table join through it on this object's column; the others
    // select destination rows whose inverse column holds this object's key.
    if (StoreSchema::usesJoinTable(relationship)) {
        const StoreSchema::JoinTable join = m_coordinator->schema().joinTable(entity, relationship);
        statement = QStringLiteral("SELECT d.Z_PK, d.Z_ENT FROM %1 j JOIN %2 d ON d.Z_PK = j.%3 WHERE j.%4 = ?")
                        .arg(join.table, StoreSchema::tableName(destination), join.otherColumn, join.ownColumn);
    } else {
        statement = QStringLiteral("SELECT d.Z_PK, d.Z_ENT FROM %1 d WHERE d.%2 = ?")
                        .arg(StoreSchema::tableName(destination), StoreSchema::columnName(relationship.inverse->name));
    }
    QSqlQuery &query = prepared(statement);
    query.bindValue(0, object->objectId().primaryKey());
    if (query.exec()) {
        while (query.next()) {
            const EntityDescription *stored = entityWithId(query.value(1).toInt());
            // Rows with an unknown Z_ENT or an entity outside the destination's kind are skipped,
            // and objects deleted in this context are left out.
            if (!stored || !stored->isKindOf(destination))
                continue;
            ManagedObject *member = objectForRow(stored, query.value(0).toLongLong(), true);
            if (!member->m_deleted)
                slot.members.insert(member);
        }
    } else {
        foundation::log(QStringLiteral("Store cannot load %1.%2: %3")
                            .arg(entity->name(), relationship.name, query.lastError().text()));
    }
    endRead(query);
    return slot.members;
}

void Context::mergeMembers(ManagedObject *object, int index, const SaveNotification::MemberChanges &changes,
                           const QHash<ObjectId, ManagedObject *> &leaving)
{
    // The members in memory move as the store's rows did, so a long list is not read again.
    QSet<ManagedObject *> &set = object->slot(index).members;
    // Removed ids map through leaving, which was filled before deletions unregistered those
    // objects; members from another store are not added.
    for (const ObjectId &id : changes.removed)
        set.remove(leaving.value(id));
    const QString &store = m_coordinator->identifier();
    for (const ObjectId &id : changes.added) {
        if (id.storeIdentifier() != store)
            continue;
        ManagedObject *member = objectForRow(id.entity(), id.primaryKey(), true);
        if (!member->m_deleted)
            set.insert(member);
    }
}

int Context::inverseIndex(const ManagedObject *object, int index, const ManagedObject *target) const
{
    const RelationshipDescription &relationship = object->entity()->relationship(index);
    if (!relationship.inverse || !target)
        return -1;
    // The inverse is looked up by name on the target's own entity. A missing inverse or target
    // gives -1.
    return target->entity()->propertyIndex(relationship.inverse->name);
}

void Context::assignToOne(ManagedObject *object, int index, ManagedObject *target)
{
    // Only this side changes; callers update the inverse side themselves.
    ManagedObject::Slot &slot = object->loadedSlot(index);
    slot.value = target ? target->objectId().primaryKey() : 0;
    slot.target = target;
    markChanged(object, index);
}

void Context::insertIntoSet(ManagedObject *object, int index, ManagedObject *member)
{
    // members is called first so the set is loaded before the insert, and a later load cannot
    // replace it. Member changes are recorded only for saved owners, because an inserted owner's
    // whole set is new. The slot is marked changed even when the member was already present.
    members(object, index);
    QSet<ManagedObject *> &set = object->slot(index).members;
    if (!set.contains(member)) {
        set.insert(member);
        if (!object->m_inserted)
            m_memberChanges.record(object, index, member, true);
    }
    markChanged(object, index);
}

void Context::removeFromSet(ManagedObject *object, int index, ManagedObject *member)
{
    members(object, index);
    if (object->slot(index).members.remove(member) && !object->m_inserted)
        m_memberChanges.record(object, index, member, false);
    markChanged(object, index);
}

void Context::recordJoin(ManagedObject *object, int index, ManagedObject *target, bool added)
{
    const RelationshipDescription &relationship = object->entity()->relationship(index);
    if (!StoreSchema::usesJoinTable(relationship))
        return;
    const StoreSchema::JoinTable join = m_coordinator->schema().joinTable(object->entity(), relationship);
    const qint64 own = object->objectId().primaryKey();
    const qint64 other = target->objectId().primaryKey();
    // The pair is always ordered (Z_SRC, Z_DST), whichever side this object is on.
    const QPair<qint64, qint64> pair = join.ownColumn == QLatin1String("Z_SRC") ? qMakePair(own, other) : qMakePair(other, own);
    JoinChanges &changes = m_joinChanges[join.table];
    // Opposite pending changes cancel: adding (5, 9) and then removing (5, 9) leaves the pair in
    // neither set, so nothing is written for it.
    if (added) {
        if (!changes.removed.remove(pair))
            changes.added.insert(pair);
    } else if (!changes.added.remove(pair)) {
        changes.removed.insert(pair);
    }
}

void Context::setToOne(ManagedObject *object, int index, ManagedObject *target)
{
    assertThread();
    QF_ASSERT(!target || target->context() == this);
    // Setting the current target again returns before anything is marked changed.
    ManagedObject *old = resolveTarget(object, index);
    if (old == target)
        return;
    assignToOne(object, index, target);
    const RelationshipDescription &relationship = object->entity()->relationship(index);
    if (!relationship.inverse)
        return;
    // With a to-many inverse, this object moves from the old target's set to the new one's.
    if (relationship.inverse->toMany) {
        if (old)
            removeFromSet(old, inverseIndex(object, index, old), object);
        if (target)
            insertIntoSet(target, inverseIndex(object, index, target), object);
        return;
    }
    // One-to-one example: A.partner = B while B.partner is C. A's old partner loses its link,
    // C.partner is cleared, and B.partner becomes A.
    if (old)
        assignToOne(old, inverseIndex(object, index, old), nullptr);
    if (target) {
        const int back = inverseIndex(object, index, target);
        ManagedObject *previous = resolveTarget(target, back);
        if (previous && previous != object)
            assignToOne(previous, index, nullptr);
        assignToOne(target, back, object);
    }
}

void Context::addMember(ManagedObject *object, int index, ManagedObject *target)
{
    assertThread();
    QF_ASSERT(target && target->context() == this);
    // An existing member returns early, so no duplicate join pair or member change is recorded.
    if (members(object, index).contains(target))
        return;
    insertIntoSet(object, index, target);
    recordJoin(object, index, target, true);
    const RelationshipDescription &relationship = object->entity()->relationship(index);
    if (!relationship.inverse)
        return;
    const int back = inverseIndex(object, index, target);
    if (relationship.inverse->toMany) {
        insertIntoSet(target, back, object);
        return;
    }
    // With a to-one inverse, the target first leaves its previous owner's set, which is found by
    // this relationship's name on that owner's entity, and then points at this object.
    ManagedObject *old = resolveTarget(target, back);
    if (old == object)
        return;
    if (old)
        removeFromSet(old, old->entity()->propertyIndex(relationship.name), target);
    assignToOne(target, back, object);
}

void Context::removeMember(ManagedObject *object, int index, ManagedObject *target)
{
    assertThread();
    // A missing target or a non-member returns before anything is recorded.
    if (!target || !members(object, index).contains(target))
        return;
    removeFromSet(object, index, target);
    recordJoin(object, index, target, false);
    const RelationshipDescription &relationship = object->entity()->relationship(index);
    if (!relationship.inverse)
        return;
    const int back = inverseIndex(object, index, target);
    // A to-one inverse is cleared only while it still points at this object.
    if (relationship.inverse->toMany)
        removeFromSet(target, back, object);
    else if (resolveTarget(target, back) == object)
        assignToOne(target, back, nullptr);
}

// Life of objects

ManagedObject *Context::insertObject(const QString &entityName)
{
    assertThread();
    const EntityDescription *description = entity(entityName);
    // The coordinator hands out the primary key at insertion, so the object id does not change
    // when it is saved.
    ManagedObject *object = attach(description->instantiate(), description,
                                   m_coordinator->allocatePrimaryKey(description));
    object->m_inserted = true;
    // Every slot is loaded, and to-many members count as loaded, so no query runs for a row that
    // does not exist yet.
    for (int i = 0; i < description->propertyCount(); ++i) {
        ManagedObject::Slot &slot = object->slot(i);
        slot.loaded = true;
        if (!description->isAttribute(i) && description->relationship(i).toMany)
            slot.membersLoaded = true;
    }
    m_inserted.insert(object);
    object->awakeFromInsert();
    return object;
}

void Context::deleteObject(ManagedObject *object)
{
    assertThread();
    // The m_deleted check ends the recursion when cascades meet an object again.
    if (!object || object->m_deleted)
        return;
    QF_ASSERT(object->context() == this);
    object->prepareForDeletion();
    object->m_deleted = true;
    m_updated.remove(object);
    if (!object->m_inserted)
        m_deleted.insert(object);

    const EntityDescription *description = object->entity();
    // Each relationship is unlinked through the public setters, so inverse sides and join pairs
    // change with it. Cascade then deletes the related objects, which were gathered before
    // unlinking.
    for (int i = 0; i < description->propertyCount(); ++i) {
        if (description->isAttribute(i))
            continue;
        const RelationshipDescription &relationship = description->relationship(i);
        QList<ManagedObject *> related;
        if (relationship.toMany) {
            related = members(object, i).values();
            for (ManagedObject *member : std::as_const(related))
                removeMember(object, i, member);
        } else if (ManagedObject *target = resolveTarget(object, i)) {
            related.append(target);
            setToOne(object, i, nullptr);
        }
        if (relationship.deleteRule == DeleteRule::Cascade) {
            for (ManagedObject *member : std::as_const(related))
                deleteObject(member);
        }
    }
    // A deleted object that was never saved counts as a saved deletion, so later lookups treat it
    // as gone.
    if (object->m_inserted) {
        // Never written: it simply leaves the context.
        unregister(object);
        object->m_inserted = false;
        object->m_deletionSaved = true;
    }
}

ManagedObject *Context::registeredObject(const ObjectId &id) const
{
    // Looks in the registry only and never creates an object. Ids from another store give nullptr.
    if (id.isNull() || id.storeIdentifier() != m_coordinator->identifier())
        return nullptr;
    return m_registered.value(id.entity()->root()).value(id.primaryKey());
}

ManagedObject *Context::objectWithId(const ObjectId &id)
{
    assertThread();
    if (id.isNull() || id.storeIdentifier() != m_coordinator->identifier())
        return nullptr;
    // This can return a new fault without checking that the row exists; existingObjectWithId
    // checks that.
    return objectForRow(id.entity(), id.primaryKey(), false);
}

ManagedObject *Context::existingObjectWithId(const ObjectId &id)
{
    ManagedObject *object = objectWithId(id);
    if (!object || object->m_deletionSaved)
        return nullptr;
    // Only a fault needs the store to confirm its row.
    if (object->m_inserted || !object->isFault())
        return object;
    if (fireFault(object))
        return object;
    // The row is gone from the store: the object stays known as deleted, not as an empty live one.
    object->m_deletionSaved = true;
    return nullptr;
}

QList<ManagedObject *> Context::registeredObjects(const QString &entityName) const
{
    QList<ManagedObject *> objects;
    // An empty name lists every registered object; a name also matches objects of its subentities.
    const EntityDescription *kind = entityName.isEmpty() ? nullptr : entity(entityName);
    for (const RowMap &rows : m_registered) {
        for (ManagedObject *object : rows) {
            if (!kind || object->entity()->isKindOf(kind))
                objects.append(object);
        }
    }
    return objects;
}

int Context::registeredObjectCount(const QString &entityName) const
{
    // The count is taken from the full list that registeredObjects builds.
    return int(registeredObjects(entityName).size());
}

// Fetching

bool Context::hasPendingChanges(const EntityDescription *root) const
{
    // True when any inserted, updated or deleted object shares this root.
    auto touches = [root](const QSet<ManagedObject *> &objects) {
        return std::any_of(objects.begin(), objects.end(),
                           [root](const ManagedObject *object) { return object->entity()->root() == root; });
    };
    return touches(m_inserted) || touches(m_updated) || touches(m_deleted);
}

QList<ManagedObject *> Context::fetchRows(const FetchRequest &request, bool useWindow, foundation::Error *error)
{
    const EntityDescription *entity = request.entity;
    QVariantList bindings;
    const QString statement = FetchStatement::select(m_coordinator->schema(), request, useWindow, bindings);
    QList<ManagedObject *> results;
    QSqlQuery &query = prepared(statement);
    for (int i = 0; i < bindings.size(); ++i)
        query.bindValue(i, bindings.at(i));
    const bool ran = query.exec();
    while (ran && query.next()) {
        const EntityDescription *stored = entityWithId(query.value(1).toInt());
        if (!stored)
            continue;
        ManagedObject *object = objectForRow(stored, query.value(0).toLongLong(), true);
        if (object->m_deleted)
            continue;
        fill(object, query, 2);
        results.append(object);
    }
    // A fetch that stops part way, on a page it cannot read, has failed too.
    if (query.lastError().isValid())
        setError(error, storeError(StoreCoordinator::FetchFailed, "Fetch of " + entity->name() + " failed", query.lastError()));
    endRead(query);
    return results;
}

QList<ManagedObject *> Context::fetch(const FetchRequest &request, foundation::Error *error)
{
    assertThread();
    QF_ASSERT(request.entity != nullptr);
    if (!hasPendingChanges(request.entity->root()))
        return fetchRows(request, true, error);

    // Unsaved changes count: the store's rows are corrected by what this context changed.
    foundation::Error fetchError;
    // The store is read with useWindow false here, because the merged list below is sorted and cut
    // in memory.
    QList<ManagedObject *> rows = fetchRows(request, false, &fetchError);
    if (fetchError) {
        setError(error, fetchError);
        return {};
    }
    QSet<ManagedObject *> seen(rows.begin(), rows.end());
    QList<ManagedObject *> results;
    for (ManagedObject *object : std::as_const(rows)) {
        // A store row whose object changed in memory stays only if it still matches the predicate.
        // Updated or inserted objects that the store did not return join when they are of the
        // requested kind and match. Example: offset 10 with 7 results gives an empty list, and
        // limit 0 means no limit.
        if (!m_updated.contains(object) || request.predicate.evaluate(object))
            results.append(object);
    }
    for (const QSet<ManagedObject *> *pending : {&m_updated, &m_inserted}) {
        for (ManagedObject *object : *pending) {
            if (!seen.contains(object) && object->entity()->isKindOf(request.entity) && request.predicate.evaluate(object))
                results.append(object);
        }
    }
    std::sort(results.begin(), results.end(),
              [&request](ManagedObject *a, ManagedObject *b) { return lessBy(request.sortDescriptors, a, b); });
    const qsizetype offset = qMin<qsizetype>(request.offset, results.size());
    results = results.mid(offset, request.limit > 0 ? request.limit : -1);
    return results;
}

int Context::count(const FetchRequest &request, foundation::Error *error)
{
    assertThread();
    QF_ASSERT(request.entity != nullptr);
    const EntityDescription *root = request.entity->root();
    // Pending changes force a count of the corrected fetch without limit, offset or sort;
    // otherwise SQL counts. A failed count returns 0 and sets the error.
    if (hasPendingChanges(root)) {
        FetchRequest all = request;
        all.limit = 0;
        all.offset = 0;
        all.sortDescriptors.clear();
        return int(fetch(all, error).size());
    }
    QVariantList bindings;
    const QString statement = FetchStatement::count(m_coordinator->schema(), request, bindings);
    QSqlQuery &query = prepared(statement);
    for (int i = 0; i < bindings.size(); ++i)
        query.bindValue(i, bindings.at(i));
    int result = 0;
    if (query.exec() && query.next())
        result = query.value(0).toInt();
    else
        setError(error, storeError(StoreCoordinator::FetchFailed, "Count of " + request.entity->name() + " failed", query.lastError()));
    endRead(query);
    return result;
}

// Failures

void Context::endRead(QSqlQuery &query)
{
    // The damage check reads the last error before finish resets the query, so the coordinator
    // learns of a damaged store from any read.
    if (StoreCoordinator::isDamage(sqliteResult(query.lastError())))
        m_coordinator->noteDamage();
    query.finish();
}

void Context::noteFailure(const foundation::Error &failure)
{
    // Only the Damaged code is passed to the coordinator.
    if (failure.code() == StoreCoordinator::Damaged)
        m_coordinator->noteDamage();
}

// Saving

bool Context::hasChanges() const
{
    if (!m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty())
        return true;
    // Pending join pairs count as changes too.
    return std::any_of(m_joinChanges.begin(), m_joinChanges.end(),
                       [](const JoinChanges &changes) { return !changes.added.isEmpty() || !changes.removed.isEmpty(); });
}

void Context::finishSave()
{
    // Inserted flags are cleared first, then dirty state is reset for every saved object. Deleted
    // objects become saved deletions and leave the registry before the pending sets and records
    // are cleared.
    for (ManagedObject *object : std::as_const(m_inserted))
        object->m_inserted = false;
    for (const QSet<ManagedObject *> *changed : {&m_inserted, &m_updated}) {
        for (ManagedObject *object : *changed) {
            for (ManagedObject::Slot &slot : object->allSlots())
                slot.dirty = false;
            object->m_dirtyCount = 0;
        }
    }
    for (ManagedObject *object : std::as_const(m_deleted)) {
        object->m_deletionSaved = true;
        unregister(object);
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_joinChanges.clear();
    m_memberChanges.clear();
}

bool Context::save(foundation::Error *error)
{
    assertThread();
    if (!hasChanges())
        return true;
    const QList<ManagedObject *> saving = (m_inserted + m_updated).values();
    // willSave runs before the transaction opens, on the objects pending at that moment.
    for (ManagedObject *object : saving)
        object->willSave();

    SaveNotification notification;
    {
        // The mutex serialises saves across contexts that share the coordinator. BEGIN IMMEDIATE
        // takes SQLite's write lock at the start. If it fails, the pending changes stay as they
        // were.
        QMutexLocker writer(&m_coordinator->writeMutex());
        QSqlQuery control(m_connection->database());
        if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            const foundation::Error failure = storeError(StoreCoordinator::SaveFailed, "Cannot start a save", control.lastError());
            noteFailure(failure);
            setError(error, failure);
            return false;
        }
        foundation::Error failure;
        ChangeWriter changes(m_coordinator->schema(), m_connection->statements());
        bool written = changes.write(m_inserted, m_updated, m_deleted, m_joinChanges, &failure);
        // The commit runs only after every write succeeded.
        if (written && !control.exec(QStringLiteral("COMMIT"))) {
            failure = storeError(StoreCoordinator::SaveFailed, "Cannot commit a save", control.lastError());
            written = false;
        }
        if (!written) {
            // On a write or commit failure the transaction is rolled back, and the pending sets
            // still hold every change.
            control.exec(QStringLiteral("ROLLBACK"));
            noteFailure(failure);
            setError(error, failure);
            return false;
        }
    }

    // didSave runs and the notification is built before finishSave clears the sets and member
    // changes they read.
    for (const QSet<ManagedObject *> *saved : {&m_inserted, &m_updated, &m_deleted}) {
        for (ManagedObject *object : *saved)
            object->didSave();
    }
    for (ManagedObject *object : std::as_const(m_inserted))
        notification.inserted.append(object->objectId());
    for (ManagedObject *object : std::as_const(m_updated)) {
        notification.updated.insert(object->objectId(), object->changedKeys());
        const auto members = m_memberChanges.changesOf(object);
        if (!members.isEmpty())
            notification.members.insert(object->objectId(), members);
    }
    for (ManagedObject *object : std::as_const(m_deleted))
        notification.deleted.append(object->objectId());
    finishSave();
    // Other contexts can pass this notification to mergeChangesFromSave.
    emit didSave(notification);
    return true;
}

void Context::refreshObject(ManagedObject *object, bool mergeChanges)
{
    assertThread();
    // Inserted objects and objects whose deletion was saved have nothing in the store to go back
    // to.
    if (!object || object->m_inserted || object->m_deletionSaved)
        return;
    // Without merging, unsaved changes are dropped: the object leaves m_updated and its member
    // changes are forgotten. With merging, dirty slots are kept.
    if (!mergeChanges) {
        object->willTurnIntoFault();
        if (object->m_dirtyCount > 0)
            m_updated.remove(object);
        object->m_dirtyCount = 0;
        m_memberChanges.forget(object);
    }
    for (ManagedObject::Slot &slot : object->allSlots()) {
        if (mergeChanges && slot.dirty)
            continue;
        // Reset slots are empty again, so the next access reloads them from the store.
        slot = ManagedObject::Slot();
    }
}

void Context::mergeChangesFromSave(const SaveNotification &notification)
{
    assertThread();
    const QString &store = m_coordinator->identifier();
    // Members leaving a relationship are found before a deletion below unregisters them.
    QHash<ObjectId, ManagedObject *> leaving;
    for (const auto &byKey : notification.members) {
        for (const SaveNotification::MemberChanges &changes : byKey) {
            for (const ObjectId &id : changes.removed) {
                if (ManagedObject *member = registeredObject(id))
                    leaving.insert(id, member);
            }
        }
    }
    for (const ObjectId &id : notification.deleted) {
        if (id.storeIdentifier() != store)
            continue;
        // Objects deleted elsewhere become saved deletions here and leave every pending set.
        if (ManagedObject *object = registeredObject(id)) {
            object->m_deleted = true;
            object->m_deletionSaved = true;
            m_deleted.remove(object);
            unregister(object);
        }
    }
    QList<QPair<ManagedObject *, QStringList>> merged;
    for (auto it = notification.updated.begin(); it != notification.updated.end(); ++it) {
        ManagedObject *object = it.key().storeIdentifier() == store ? registeredObject(it.key()) : nullptr;
        if (object)
            merged.append({object, it.value()});
    }
    // Every willMergeChanges call comes before any slot changes, and every didMergeChanges call
    // comes after all of them.
    for (const auto &[object, keys] : std::as_const(merged))
        object->willMergeChanges(keys);
    for (const auto &[object, keys] : std::as_const(merged)) {
        const auto members = notification.members.value(object->objectId());
        for (const QString &key : keys) {
            const int index = object->entity()->propertyIndex(key);
            // Objects without slots are still faults, so there is nothing to reset.
            if (index < 0 || !object->m_slots)
                continue;
            ManagedObject::Slot &slot = object->slot(index);
            // A local unsaved edit wins over the other save's value.
            if (slot.dirty)
                continue;
            const auto changes = members.constFind(key);
            // A loaded to-many set with recorded member changes is patched in place; any other
            // changed slot is reset so it reloads.
            if (slot.membersLoaded && changes != members.cend())
                mergeMembers(object, index, *changes, leaving);
            else
                slot = ManagedObject::Slot();
        }
    }
    for (const auto &[object, keys] : std::as_const(merged))
        object->didMergeChanges(keys);
}

} // namespace store
