#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/StoreConnection.h"
#include "platform/store/StoreSchema.h"
#include "platform/store/WalCheckpointer.h"

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace store {

class EntityDescription;
class ManagedObjectModel;

// One store (a SQLite file, or an in-memory database) over one model. It creates or migrates
// the schema on opening, hands each context a connection of its own, numbers new rows and
// serialises writes. Shared by every context over the store, on any thread.
class StoreCoordinator {
public:
    enum class StoreType { SQLite, InMemory };

    // Error codes in domain "store". Damaged: SQLite found the store file malformed, or no
    // database at all, while it was in use.
    enum ErrorCode { CannotOpen = 1, Incompatible = 2, MigrationFailed = 3, SaveFailed = 4, FetchFailed = 5, Damaged = 6 };
    static const QString ErrorDomain;

    // Whether a SQLite result code says the store file is damaged.
    static bool isDamage(int sqliteResult);
    // An error of domain "store" with that code, or Damaged when the SQLite result says so.
    static foundation::Error errorFromSqlite(int code, const QString &description, int sqliteResult);

    explicit StoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~StoreCoordinator();
    StoreCoordinator(const StoreCoordinator &) = delete;
    StoreCoordinator &operator=(const StoreCoordinator &) = delete;

    // Opens the store: a new store file is readable by its owner only; creates the schema in an empty store, runs the model's migrations on an
    // older one, refuses one of another version or shape (Incompatible). For InMemory the path
    // is only a name.
    bool addStore(StoreType type, const QString &path, foundation::Error *error = nullptr);
    // Closes the store; an in-memory store's data is gone once its last context is released.
    void removeStore();
    bool hasStore() const { return !m_identifier.isEmpty(); }

    StoreType storeType() const { return m_type; }
    const QString &path() const { return m_path; }
    // Unique to this opening of the store; part of every ObjectId.
    const QString &identifier() const { return m_identifier; }
    const ManagedObjectModel &model() const { return *m_model; }
    const StoreSchema &schema() const { return m_schema; }

    // A new connection named name for the calling thread, set up like every other. One made on
    // the main thread never checkpoints the store file itself: that runs on another thread.
    QSqlDatabase openConnection(const QString &name, foundation::Error *error) const;
    // A connection for a context of the calling thread. Contexts of worker threads come and go
    // with each job: one of them hands its connection back for the next, as a new connection
    // reads the schema and prepares every statement again. Logs when the store cannot be opened.
    std::unique_ptr<StoreConnection> checkOutConnection();
    // Kept for the next worker context when it is idle and of this opening of the store; else
    // closed.
    void checkInConnection(std::unique_ptr<StoreConnection> connection);
    qint64 allocatePrimaryKey(const EntityDescription *entity);
    // Held for the whole of a save's transaction.
    QMutex &writeMutex() { return m_writeMutex; }

    // Runs once, on the thread of the statement that found the store file damaged. Set before
    // the store is used.
    void setDamageHandler(std::function<void()> handler) { m_damageHandler = std::move(handler); }
    // Told by a context whose statement found the file damaged. From then on no connection is
    // opened by the file's path: the file is to be moved aside, and a connection opened later
    // would reach the store made in its place.
    void noteDamage();

    // Renames a store file and its journals aside ("<path>.damaged-<time>", logged with the
    // reason) so that a fresh store can be made in its place without losing what it held.
    // Answers the new name, or empty when there was nothing to move or it could not be moved.
    static QString moveAside(const QString &path, const QString &reason);

private:
    bool protectFile(foundation::Error *error);
    bool prepareSchema(QSqlDatabase &database, foundation::Error *error);
    bool migrate(QSqlDatabase &database, int fromVersion, foundation::Error *error);
    void loadPrimaryKeys(QSqlDatabase &database);
    QString databaseName() const;
    void checkpoint() const;
    void closeIdleConnections();

    std::shared_ptr<const ManagedObjectModel> m_model;
    StoreSchema m_schema;
    StoreType m_type = StoreType::SQLite;
    QString m_path;
    QString m_identifier;
    QString m_anchorConnection; // keeps an in-memory database alive; checks the file at opening
    QHash<const EntityDescription *, std::shared_ptr<std::atomic<qint64>>> m_lastKeys;
    QMutex m_writeMutex;
    std::function<void()> m_damageHandler;
    std::atomic<bool> m_damaged = false;
    // Idle, so closed wherever the store goes: the thread that opened one may be gone. Workers
    // hand theirs back while the store may be going: the opening they belong to is read under
    // the same lock.
    QMutex m_idleMutex;
    std::vector<std::unique_ptr<StoreConnection>> m_idleConnections;
    QString m_idleOpening;
    // Last: it waits for its checkpoint before the rest is gone. Behind a pointer, as connections
    // are opened and watched through const methods.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};

} // namespace store
