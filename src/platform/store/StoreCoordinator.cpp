/*
 * Opens one store per coordinator: addStore takes a fresh identifier, restricts the file, then
 * through an anchor connection creates, migrates or checks the schema and reads each root table's
 * largest key. Contexts draw connections from checkOutConnection, which reuses idle worker
 * connections of the same opening kept under m_idleMutex, and return them through
 * checkInConnection. Connections opened on the main thread are watched by the WAL checkpointer,
 * which calls checkpoint on its own thread to copy the log into the file. removeStore first waits
 * for that checkpointer, then drops idle connections and the anchor; addStore and the destructor
 * both call it.
 */
#include "platform/store/StoreCoordinator.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SqliteHandle.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

namespace store {

const QString StoreCoordinator::ErrorDomain = QStringLiteral("store");

namespace {

// Idle worker connections kept at most: one per import, list parse or picture worker at once.
constexpr size_t MaximumIdleConnections = 4;

// File-wide and atomic, so connection names stay unique across threads and across coordinators.
QAtomicInteger<quint64> connectionCounter;

foundation::Error sqlError(int code, const QString &what, const QSqlError &sql)
{
    // The driver's text is appended only when there is an error to report.
    return foundation::Error(StoreCoordinator::ErrorDomain, code,
                             sql.isValid() ? what + ": " + sql.text() : what);
}

void setError(foundation::Error *error, const foundation::Error &value)
{
    if (error)
        *error = value;
}

bool exec(QSqlDatabase &database, const QString &statement)
{
    QSqlQuery query(database);
    return query.exec(statement);
}

// Copies the write-ahead log into the store file; true when all of it was copied.
bool copyLog(QSqlDatabase &database)
{
    // PASSIVE copies what it can without waiting on readers or writers.
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !query.next())
        return false;
    const int logPages = query.value(1).toInt();
    // The row holds the log size and the pages copied, in that order. With 120 log pages and all
    // 120 copied the result is true; 80 copied, or an empty log, gives false.
    return logPages > 0 && query.value(2).toInt() == logPages;
}

// The first write after a whole log was copied starts the log again, and syncs its new header.
// Writing the schema version back unchanged makes that write here, not in the main thread's
// next save.
void restartLog(QSqlDatabase &database)
{
    QSqlQuery query(database);
    // Takes the write lock up front; when another writer holds it past the busy timeout, the
    // restart is simply skipped.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return;
    const bool rewritten = query.exec(QStringLiteral("PRAGMA user_version")) && query.next()
        && query.exec(QStringLiteral("PRAGMA user_version=%1").arg(query.value(0).toInt()));
    // Rolls back when reading or rewriting the version failed.
    query.exec(rewritten ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

} // namespace

bool StoreCoordinator::isDamage(int sqliteResult)
{
    // Extended result codes keep the primary code in the low 8 bits: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    const int primary = sqliteResult & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

foundation::Error StoreCoordinator::errorFromSqlite(int code, const QString &description, int sqliteResult)
{
    // The caller's code is kept unless the SQLite result reports damage.
    return foundation::Error(ErrorDomain, isDamage(sqliteResult) ? Damaged : code, description);
}

// The checkpointer's callback captures this coordinator.
StoreCoordinator::StoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : m_model(std::move(model)), m_schema(*m_model),
      m_checkpointer(std::make_unique<WalCheckpointer>([this] { checkpoint(); }))
{
}

StoreCoordinator::~StoreCoordinator()
{
    removeStore();
}

QString StoreCoordinator::databaseName() const
{
    // A shared-cache memory URI: every connection using it reaches the same database, and each
    // opening is its own because the identifier is a new UUID.
    if (m_type == StoreType::InMemory)
        return QStringLiteral("file:quillfeed-%1?mode=memory&cache=shared").arg(m_identifier);
    return m_path;
}

QSqlDatabase StoreCoordinator::openConnection(const QString &name, foundation::Error *error) const
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(databaseName());
    // Waits up to 10 seconds on a locked store rather than failing at once.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (m_type == StoreType::InMemory)
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    database.setConnectOptions(options);
    // A damaged store is never opened, but the connection is still registered under that name so
    // callers can remove it in the usual way.
    if (m_damaged) {
        setError(error, foundation::Error(ErrorDomain, Damaged, "The store " + m_path + " is damaged"));
        return database;
    }
    if (!database.open()) {
        setError(error, sqlError(CannotOpen, "Cannot open " + m_path, database.lastError()));
        return database;
    }
    // WAL keeps readers and the one writer apart; NORMAL keeps every commit whole after a crash.
    if (m_type == StoreType::SQLite) {
        exec(database, QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(database, QStringLiteral("PRAGMA synchronous=NORMAL"));
        // A checkpoint syncs the store file: the main thread's small saves must not pay for
        // the log an import has left.
        if (foundation::isMainThread())
            m_checkpointer->watch(sqliteHandle(database));
    } else {
        // With the shared cache, this lets reads proceed without waiting on other connections'
        // table locks.
        exec(database, QStringLiteral("PRAGMA read_uncommitted=1"));
    }
    return database;
}

std::unique_ptr<StoreConnection> StoreCoordinator::checkOutConnection()
{
    QF_ASSERT(hasStore());
    // Main-thread connections never come from the pool and are never put back in it.
    const bool watched = foundation::isMainThread();
    if (!watched) {
        QMutexLocker locker(&m_idleMutex);
        if (!m_idleConnections.empty()) {
            std::unique_ptr<StoreConnection> idle = std::move(m_idleConnections.back());
            m_idleConnections.pop_back();
            return idle;
        }
    }
    // Each connection needs its own name, since Qt registers connections globally by name.
    const QString name = QStringLiteral("quillfeed-context-%1").arg(++connectionCounter);
    foundation::Error error;
    QSqlDatabase database = openConnection(name, &error);
    // A failure is only logged; the caller still gets a StoreConnection around the unopened
    // database.
    if (error)
        foundation::log(QStringLiteral("Context cannot open its connection: %1").arg(error.toString()));
    return std::make_unique<StoreConnection>(name, database, m_identifier, watched);
}

void StoreCoordinator::checkInConnection(std::unique_ptr<StoreConnection> connection)
{
    // Returning here destroys the connection, which closes and unregisters it.
    if (connection->isWatched() || !connection->isIdle())
        return;
    QMutexLocker locker(&m_idleMutex);
    // A connection of an earlier opening, or one arriving after removeStore cleared the opening,
    // is refused, as is one beyond the bound.
    if (connection->storeIdentifier() == m_idleOpening && m_idleConnections.size() < MaximumIdleConnections)
        m_idleConnections.push_back(std::move(connection));
}

void StoreCoordinator::closeIdleConnections()
{
    QMutexLocker locker(&m_idleMutex);
    // Each idle connection is destroyed here, on the calling thread, while the lock is held.
    m_idleConnections.clear();
    m_idleOpening.clear();
}

bool StoreCoordinator::addStore(StoreType type, const QString &path, foundation::Error *error)
{
    // Any current opening is closed first, so a second addStore replaces it.
    removeStore();
    m_type = type;
    m_path = path;
    // A new UUID per opening, so identifiers and idle connections of an earlier opening never
    // match this one.
    m_identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_anchorConnection = QStringLiteral("quillfeed-store-anchor-%1").arg(m_identifier);

    // Done before SQLite opens the file, so the journals it creates take the owner-only mode.
    if (type == StoreType::SQLite && !protectFile(error))
        return false;

    bool ok = false;
    {
        // The database handle must go out of scope before removeDatabase, otherwise Qt still sees
        // the connection in use.
        QSqlDatabase database = openConnection(m_anchorConnection, error);
        ok = database.isOpen() && prepareSchema(database, error);
        if (ok)
            loadPrimaryKeys(database);
        // A file store's anchor only checks the file and is closed; an in-memory one stays open so
        // the database outlives its contexts.
        if (!ok || type == StoreType::SQLite)
            database.close();
    }
    if (!ok || type == StoreType::SQLite) {
        QSqlDatabase::removeDatabase(m_anchorConnection);
        m_anchorConnection.clear();
    }
    if (!ok) {
        m_identifier.clear();
        return false;
    }
    // Set last, so workers checking in before the store is ready are turned away.
    QMutexLocker locker(&m_idleMutex);
    m_idleOpening = m_identifier;
    return true;
}

bool StoreCoordinator::protectFile(foundation::Error *error)
{
    // The store holds the account's password: only its owner may read it. SQLite gives its
    // journals the mode of the store file.
    QFile file(m_path);
    // A missing file is created empty so its mode can be set before SQLite writes anything; an
    // existing file's mode is reset too.
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
        setError(error, foundation::Error(ErrorDomain, CannotOpen, "Cannot create " + m_path + ": " + file.errorString()));
        m_identifier.clear();
        return false;
    }
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void StoreCoordinator::checkpoint() const
{
    // Runs on the checkpointer's thread: named by this coordinator, whose identifier may change.
    const QString name = QStringLiteral("quillfeed-store-checkpoint-%1").arg(quintptr(this));
    {
        // The checkpointer's thread is not the main thread, so this connection is not itself
        // watched.
        QSqlDatabase database = openConnection(name, nullptr);
        // The log is restarted only after every page of it was copied.
        if (database.isOpen() && copyLog(database))
            restartLog(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void StoreCoordinator::removeStore()
{
    // Waiting first keeps a checkpoint from reading the path and type while they change.
    m_checkpointer->waitUntilIdle();
    closeIdleConnections();
    if (!m_anchorConnection.isEmpty()) {
        // Fetched without opening, then closed before the name is removed.
        QSqlDatabase::database(m_anchorConnection, false).close();
        QSqlDatabase::removeDatabase(m_anchorConnection);
        m_anchorConnection.clear();
    }
    m_identifier.clear();
    m_lastKeys.clear();
}

bool StoreCoordinator::prepareSchema(QSqlDatabase &database, foundation::Error *error)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        setError(error, sqlError(CannotOpen, "Cannot read " + m_path, query.lastError()));
        return false;
    }
    const int version = query.value(0).toInt();
    // An empty schema with version 0 marks a brand-new store; version 0 with tables falls through
    // to the version check below and is refused.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
        setError(error, sqlError(CannotOpen, "Cannot read " + m_path, query.lastError()));
        return false;
    }
    const bool empty = query.value(0).toInt() == 0;
    // Releases the read before the write transaction starts.
    query.finish();

    if (empty && version == 0) {
        // One transaction, so a failed creation leaves the file empty for the next attempt.
        database.transaction();
        for (const QString &statement : m_schema.createStatements()) {
            if (!query.exec(statement)) {
                setError(error, sqlError(CannotOpen, "Cannot create the store", query.lastError()));
                database.rollback();
                return false;
            }
        }
        // Stamped inside the same transaction, so the version appears only with the tables.
        query.exec(QStringLiteral("PRAGMA user_version=%1").arg(m_model->version()));
        if (!database.commit()) {
            setError(error, sqlError(CannotOpen, "Cannot create the store", database.lastError()));
            return false;
        }
        return true;
    }
    // With the model at 5: a store at 3 is migrated, one at 5 only has its shape checked, one at 6
    // is refused.
    if (version < m_model->version() && version > 0) {
        if (!migrate(database, version, error))
            return false;
    } else if (version != m_model->version()) {
        setError(error, foundation::Error(ErrorDomain, Incompatible,
                                          QStringLiteral("The store has version %1, the model %2")
                                              .arg(version)
                                              .arg(m_model->version())));
        return false;
    }
    // Checked after a migration too, so a migration that left the tables short is caught.
    if (!m_schema.matches(database)) {
        setError(error, foundation::Error(ErrorDomain, Incompatible,
                                          QStringLiteral("The store's tables do not match the model")));
        return false;
    }
    return true;
}

bool StoreCoordinator::migrate(QSqlDatabase &database, int fromVersion, foundation::Error *error)
{
    int version = fromVersion;
    // The list is walked once in order, and each migration whose start is the current version
    // advances it by one. Listed 3→4 then 4→5, a store at 3 reaches 5; listed the other way round,
    // it stops at 4 and is refused below.
    for (const Migration &migration : m_model->migrations()) {
        if (migration.fromVersion != version)
            continue;
        // One transaction per step with its version bump, so a failure leaves the store at the
        // last finished version.
        database.transaction();
        const bool applied = migration.apply(database);
        QSqlQuery query(database);
        if (!applied || !query.exec(QStringLiteral("PRAGMA user_version=%1").arg(version + 1))
            || !database.commit()) {
            // Also reached when the commit failed.
            database.rollback();
            setError(error, sqlError(MigrationFailed,
                                     QStringLiteral("Migration from version %1 failed").arg(version),
                                     database.lastError()));
            return false;
        }
        ++version;
    }
    if (version != m_model->version()) {
        setError(error, foundation::Error(ErrorDomain, Incompatible,
                                          QStringLiteral("No migration from version %1").arg(version)));
        return false;
    }
    return true;
}

void StoreCoordinator::loadPrimaryKeys(QSqlDatabase &database)
{
    m_lastKeys.clear();
    for (const EntityDescription *root : m_model->rootEntities()) {
        QSqlQuery query(database);
        qint64 last = 0;
        // max over an empty table is NULL, which reads as 0, so the first key is 1; a failed query
        // also leaves 0.
        if (query.exec(QStringLiteral("SELECT max(Z_PK) FROM %1").arg(StoreSchema::tableName(root))) && query.next())
            last = query.value(0).toLongLong();
        // Behind a pointer because an atomic cannot be copied into a hash value.
        m_lastKeys.insert(root, std::make_shared<std::atomic<qint64>>(last));
    }
}

void StoreCoordinator::noteDamage()
{
    // The exchange lets only the first report log and run the handler, even when several threads
    // report at once.
    if (m_damaged.exchange(true))
        return;
    foundation::log(QStringLiteral("The store %1 is damaged").arg(m_path));
    if (m_damageHandler)
        m_damageHandler();
}

qint64 StoreCoordinator::allocatePrimaryKey(const EntityDescription *entity)
{
    // Atomic increment on the root's counter: concurrent callers get distinct keys, and
    // subentities share their root table's sequence. With a largest key of 41, the next is 42.
    return ++*m_lastKeys.value(entity->root());
}

QString StoreCoordinator::moveAside(const QString &path, const QString &reason)
{
    if (!QFile::exists(path))
        return {};
    const QString aside = foundation::DamagedFile::moveAside(path, reason);
    // Empty when the file could not be moved; its journals are then left where they are.
    if (aside.isEmpty())
        return {};
    // The journals belong to the file: moved with it, they still make a readable copy.
    for (const char *suffix : {"-wal", "-shm"}) {
        if (QFile::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    }
    return aside;
}

} // namespace store
