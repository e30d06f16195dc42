#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class GRCoalescedSave;

namespace store {
class Context;
class ManagedObject;
class ManagedObjectModel;
class StoreCoordinator;
} // namespace store

// One store stack: the model, a coordinator over one store and the stack's context, used on
// the main thread. The process has at most two: the current account's SQLite store and the
// in-memory store of the feed search. The class also holds the process-wide save lock and the
// fetch, count and delete helpers the reader uses.
class GRCoreData {
public:
    static const QString SQLiteStoreType;
    static const QString InMemoryStoreType;
    // Posted on the main thread, without an object, once a statement has found the current
    // account's store file damaged (GRStoreRebuild makes the store again).
    static inline const QString StoreDamagedNotification = QStringLiteral("GRCoreDataStoreDamagedNotification");

    // Opens the current account's stack on "<e-mail>.sqlite" in the documents folder. NO and
    // no change for an empty e-mail; the open stack is kept when it already has that store;
    // NO (and no current stack) when no store could be opened or made for the account, or while
    // its store is being replaced.
    static bool openCoreData(const QString &email);
    // While a store is being replaced (GRStoreRebuild moves its damaged file aside once nothing
    // holds it open), no stack opens on it. Empty: none.
    static void setStoreBeingReplaced(const QString &storeName);
    static void closeDataBase();
    static GRCoreData *sharedInstance();
    static GRCoreData *memoryInstance();
    static void newMemoryInstance();
    static void releaseMemoryInstance();
    // The error of the last openCoreData: that failed, or null.
    static foundation::Error lastOpenError();

    // Saves a context that has changes; a failure is logged and the changes stay (NO).
    static bool save(store::Context *context);
    // save under the process-wide save lock, waiting for it as long as needed.
    static void safeSave(store::Context *context);
    // save under the save lock when it is free; NO when the lock was taken (nothing saved) or the
    // save failed (the changes stay): only then may the caller let go of what it changed.
    static bool trySave(store::Context *context);
    // The current account's main context saved GRCoalescedSave::Delay after the first of a burst
    // of calls, once for the burst; or at once, with what waited. Nothing without an account.
    static void saveCurrentSoon();
    static void saveCurrentNow();

    static unsigned countForObjectsInContext(store::Context *context, const QString &entityName,
                                             const store::Predicate &predicate = {});
    // The matching objects in order, at most limit of them (0: all) after skipping offset;
    // empty (and logged) when the fetch fails.
    static QList<store::ManagedObject *> fetchObjectsInContext(store::Context *context, const QString &entityName,
                                                               const store::Predicate &predicate = {},
                                                               const QList<store::SortDescriptor> &sortDescriptors = {},
                                                               int limit = 0, int offset = 0);
    static void deleteObject(store::ManagedObject *object);
    static void deleteObjects(const QList<store::ManagedObject *> &objects);

    // The store file name of an account: the e-mail with every character that could leave the
    // documents folder or hide the file escaped, then ".sqlite".
    static QString storeNameForEmail(const QString &email);

    GRCoreData(const QString &storeName, const QString &storeType);
    ~GRCoreData();
    GRCoreData(const GRCoreData &) = delete;
    GRCoreData &operator=(const GRCoreData &) = delete;

    // Releases the context, then the store; for the in-memory stack its objects are gone.
    void removeStore();
    // Moves the store file aside and opens a fresh store in its place; NO when even that fails.
    bool recreatePersistentStoreCoordinator();

    const QString &storeName() const { return m_storeName; }
    const QString &storeType() const { return m_storeType; }
    // nullptr when no store could be opened.
    store::Context *managedObjectContext() const { return m_context.get(); }
    store::StoreCoordinator *persistentStoreCoordinator() const { return m_coordinator.get(); }
    const store::ManagedObjectModel &managedObjectModel() const;
    QString storePath() const;
    QUrl storePathURL() const;
    const foundation::Error &openError() const { return m_openError; }

    GRCoalescedSave *coalescedSave() const { return m_coalescedSave.get(); }

private:
    bool addStore(foundation::Error *error);
    void makeContext();
    // From the thread that found the damage.
    static void announceDamage(const std::weak_ptr<store::StoreCoordinator> &damaged);

    QString m_storeName;
    QString m_storeType;
    std::shared_ptr<store::StoreCoordinator> m_coordinator;
    std::unique_ptr<store::Context> m_context;
    std::unique_ptr<GRCoalescedSave> m_coalescedSave; // goes before the context
    foundation::Error m_openError;
};
