#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ChangeWriter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/MemberChangeLog.h"
#include "platform/store/SaveNotification.h"
#include "platform/store/SlotArena.h"
#include "platform/store/StoreConnection.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <vector>

namespace store {

class EntityDescription;
class ManagedObject;
class ManagedObjectModel;
class StoreCoordinator;

// A scratch pad of objects over one store, used on the thread that created it, with its own
// connection. It keeps one object per stored row (the identity map), tracks inserted, changed
// and deleted objects, and writes them in one transaction on save(). A save made elsewhere
// reaches this context through mergeChangesFromSave(): objects it holds reload the changed keys
// on next use.
//
// Typical worker use: a private context saves, and its didSave is connected with a queued
// connection to the main context's mergeChangesFromSave.
class Context : public QObject {
    Q_OBJECT

public:
    explicit Context(std::shared_ptr<StoreCoordinator> coordinator, QObject *parent = nullptr);
    ~Context() override;

    StoreCoordinator &coordinator() const { return *m_coordinator; }
    const std::shared_ptr<StoreCoordinator> &sharedCoordinator() const { return m_coordinator; }
    const ManagedObjectModel &model() const;
    // The entity named so in the model (a programming error when there is none).
    const EntityDescription *entity(const QString &name) const;

    // A new object of the entity, registered here and written by the next save.
    ManagedObject *insertObject(const QString &entityName);
    template <class T>
    T *insert(const QString &entityName) { return static_cast<T *>(insertObject(entityName)); }
    // Deletes the object at the next save; its relationships are cut (or cascaded) now.
    void deleteObject(ManagedObject *object);

    // The object for an id: the registered one, or an unloaded one for the row.
    ManagedObject *objectWithId(const ObjectId &id);
    // The object for an id whose row exists in the store (loaded), else nullptr.
    ManagedObject *existingObjectWithId(const ObjectId &id);
    ManagedObject *registeredObject(const ObjectId &id) const;
    // Objects this context holds in memory (of the entity and its sub-entities, or all), saved
    // or not.
    QList<ManagedObject *> registeredObjects(const QString &entityName = {}) const;
    int registeredObjectCount(const QString &entityName = {}) const;

    // Objects matching the request, unsaved changes of this context included. Answers an
    // empty list and an error when the store cannot be read.
    QList<ManagedObject *> fetch(const FetchRequest &request, foundation::Error *error = nullptr);
    int count(const FetchRequest &request, foundation::Error *error = nullptr);

    bool hasChanges() const;
    // Writes every change in one transaction; on failure nothing is written and the changes
    // stay. Emits didSave after a successful save that changed something.
    bool save(foundation::Error *error = nullptr);
    // Unloads an object's values: all of them, dropping its unsaved changes (false), or the
    // unchanged ones only (true).
    void refreshObject(ManagedObject *object, bool mergeChanges);

public slots:
    void mergeChangesFromSave(const store::SaveNotification &notification);

signals:
    // Sent on this context's thread, after the transaction, before save() returns.
    void didSave(const store::SaveNotification &notification);

private:
    friend class ManagedObject;

    using RowMap = QHash<qint64, ManagedObject *>;

    void assertThread() const;
    ManagedObject *objectForRow(const EntityDescription *entity, qint64 key, bool exact);
    ManagedObject *attach(ManagedObject *object, const EntityDescription *entity, qint64 key);
    void unregister(ManagedObject *object);
    const EntityDescription *entityWithId(int entityId) const;
    void fill(ManagedObject *object, const QSqlQuery &query, int firstColumn);
    bool fireFault(ManagedObject *object);
    static bool hasUnloadedAttribute(const ManagedObject *object);
    // Fills the objects (registered, of one root entity) from their rows; answers those found.
    QSet<ManagedObject *> fillRows(const EntityDescription *root, const QList<ManagedObject *> &objects);

    // Used by ManagedObject.
    void markChanged(ManagedObject *object, int index);
    ManagedObject *resolveTarget(ManagedObject *object, int index);
    const QSet<ManagedObject *> &members(ManagedObject *object, int index);
    void setToOne(ManagedObject *object, int index, ManagedObject *target);
    void addMember(ManagedObject *object, int index, ManagedObject *target);
    void removeMember(ManagedObject *object, int index, ManagedObject *target);

    void assignToOne(ManagedObject *object, int index, ManagedObject *target);
    void insertIntoSet(ManagedObject *object, int index, ManagedObject *member);
    void removeFromSet(ManagedObject *object, int index, ManagedObject *member);
    void recordJoin(ManagedObject *object, int index, ManagedObject *target, bool added);
    void mergeMembers(ManagedObject *object, int index, const SaveNotification::MemberChanges &changes,
                      const QHash<ObjectId, ManagedObject *> &leaving);
    int inverseIndex(const ManagedObject *object, int index, const ManagedObject *target) const;

    bool hasPendingChanges(const EntityDescription *root) const;
    QList<ManagedObject *> fetchRows(const FetchRequest &request, bool useWindow, foundation::Error *error);
    QSqlQuery &prepared(const QString &statement) { return m_connection->statements().prepared(statement); }
    // Ends a read. A statement that found the store file damaged, reading or saving, tells the
    // store, whose file is then replaced rather than used further.
    void endRead(QSqlQuery &query);
    void noteFailure(const foundation::Error &failure);
    void finishSave();

    std::shared_ptr<StoreCoordinator> m_coordinator;
    std::unique_ptr<StoreConnection> m_connection;
    QHash<const EntityDescription *, RowMap> m_registered;
    // The text of each root entity's row queries by their number of keys, made once: faults
    // fire in loops.
    QHash<QPair<const EntityDescription *, int>, QString> m_rowStatements;
    // Before the objects: it holds their slots until they are gone.
    SlotArena m_slotArena;
    std::vector<std::unique_ptr<ManagedObject>> m_owned;
    QSet<ManagedObject *> m_inserted;
    QSet<ManagedObject *> m_updated;
    QSet<ManagedObject *> m_deleted;
    QHash<QString, JoinChanges> m_joinChanges;
    MemberChangeLog m_memberChanges;
};

} // namespace store
