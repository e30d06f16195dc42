/*
 * Keeps the process-wide stacks in one record built on first use, and builds each stack. The
 * constructor adds the store on a new coordinator and then makes the context and its coalesced
 * save. If that fails, it moves the store file aside and starts fresh. openCoreData swaps the
 * current account's stack and records the last open error, while the memory stack is made once
 * under a mutex and later removed with its store. The static saves layer the save lock and
 * coalescing over one logging save, and damage reports post a notification only for the current
 * stack.
 */
#include "reader/model/GRCoreData.h"

#include "core/GRUtility.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SaveLock.h"
#include "platform/store/StoreCoordinator.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRPictureFolders.h"
#include "reader/model/GRStoreModel.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

const QString GRCoreData::SQLiteStoreType = QStringLiteral("SQLite");
const QString GRCoreData::InMemoryStoreType = QStringLiteral("InMemory");

namespace {

// Process-wide state; memoryCreation guards only the creation of the memory stack, and nothing
// else here takes it.
struct Stacks {
    std::unique_ptr<GRCoreData> current;
    std::unique_ptr<GRCoreData> memory;
    foundation::Error lastOpenError;
    QString beingReplaced;
    QMutex memoryCreation;
};

Stacks &stacks()
{
    static Stacks instance;
    return instance;
}

// The error's text, then its user info as "key = value" pairs joined by commas inside braces on a
// second line.
QString describe(const foundation::Error &error)
{
    QStringList info;
    for (auto it = error.userInfo().begin(); it != error.userInfo().end(); ++it)
        info.append(it.key() + " = " + it.value().toString());
    return QStringLiteral("%1 \n{%2}").arg(error.toString(), info.join(", "));
}

} // namespace

// The stacks

bool GRCoreData::openCoreData(const QString &email)
{
    if (email.isEmpty())
        return false;
    Stacks &all = stacks();
    const QString name = storeNameForEmail(email);
    // The same account opened again keeps its stack and its context.
    if (all.current && all.current->storeName() == name)
        return true;
    // Any other account's stack closes before the new one is tried, so a failed open leaves no
    // current stack at all.
    all.current.reset();
    // The store name always ends in ".sqlite", so an empty beingReplaced never matches.
    if (name == all.beingReplaced) {
        all.lastOpenError = foundation::Error(store::StoreCoordinator::ErrorDomain, store::StoreCoordinator::CannotOpen,
                                              QStringLiteral("The store is being made again"));
        return false;
    }
    auto stack = std::make_unique<GRCoreData>(name, SQLiteStoreType);
    // Recorded whether or not the open works; a store recreated by the constructor leaves a null
    // error here.
    all.lastOpenError = stack->openError();
    // No context means that both the first open and the recreation failed; the half-built stack is
    // dropped as this returns.
    if (!stack->managedObjectContext())
        return false;
    GRPictureFolders::registerStore(stack->persistentStoreCoordinator()->path(), email);
    all.current = std::move(stack);
    return true;
}

void GRCoreData::setStoreBeingReplaced(const QString &storeName)
{
    stacks().beingReplaced = storeName;
}

void GRCoreData::closeDataBase()
{
    stacks().current.reset();
}

GRCoreData *GRCoreData::sharedInstance()
{
    return stacks().current.get();
}

GRCoreData *GRCoreData::memoryInstance()
{
    return stacks().memory.get();
}

void GRCoreData::newMemoryInstance()
{
    Stacks &all = stacks();
    if (all.memory)
        return;
    // Checked again under the lock, so that two callers who both pass the first check still make
    // only one memory stack.
    QMutexLocker creation(&all.memoryCreation);
    if (!all.memory)
        all.memory = std::make_unique<GRCoreData>(QStringLiteral("Quillfeed.memory"), InMemoryStoreType);
}

void GRCoreData::releaseMemoryInstance()
{
    Stacks &all = stacks();
    if (!all.memory)
        return;
    // The store is removed before the stack goes, so that its objects are gone along with it.
    all.memory->removeStore();
    all.memory.reset();
}

foundation::Error GRCoreData::lastOpenError()
{
    return stacks().lastOpenError;
}

// Saves

bool GRCoreData::save(store::Context *context)
{
    // A null context, or one without changes, counts as saved.
    if (!context || !context->hasChanges())
        return true;
    foundation::Error error;
    if (context->save(&error))
        return true;
    foundation::log(QStringLiteral("%1 failed to save to data store, error=%2")
                        .arg(foundation::isMainThread() ? QStringLiteral("Main thread") : QStringLiteral("User thread"),
                             error.toString()));
    return false;
}

void GRCoreData::safeSave(store::Context *context)
{
    store::SaveLock::safeSave([context] { save(context); });
}

bool GRCoreData::trySave(store::Context *context)
{
    bool saved = false;
    // True only when the lock was taken, so the block ran, and the save inside it also succeeded.
    return store::SaveLock::trySave([context, &saved] { saved = save(context); }) && saved;
}

void GRCoreData::saveCurrentSoon()
{
    // Does nothing without a current account, or when its stack never got a context and so has no
    // coalesced save.
    if (GRCoreData *stack = sharedInstance(); stack && stack->coalescedSave())
        stack->coalescedSave()->saveSoon();
}

void GRCoreData::saveCurrentNow()
{
    if (GRCoreData *stack = sharedInstance(); stack && stack->coalescedSave())
        stack->coalescedSave()->saveNow();
}

// Fetches

unsigned GRCoreData::countForObjectsInContext(store::Context *context, const QString &entityName,
                                              const store::Predicate &predicate)
{
    return unsigned(context->count({context->entity(entityName), predicate}));
}

QList<store::ManagedObject *> GRCoreData::fetchObjectsInContext(store::Context *context, const QString &entityName,
                                                               const store::Predicate &predicate,
                                                               const QList<store::SortDescriptor> &sortDescriptors,
                                                               int limit, int offset)
{
    foundation::Error error;
    const QList<store::ManagedObject *> objects =
        context->fetch({context->entity(entityName), predicate, sortDescriptors, limit, offset}, &error);
    if (error)
        foundation::log(QStringLiteral("Fetch of %1 failed: %2").arg(entityName, error.toString()));
    return objects;
}

void GRCoreData::deleteObject(store::ManagedObject *object)
{
    if (object && object->context())
        object->context()->deleteObject(object);
}

void GRCoreData::deleteObjects(const QList<store::ManagedObject *> &objects)
{
    for (store::ManagedObject *object : objects)
        deleteObject(object);
}

QString GRCoreData::storeNameForEmail(const QString &email)
{
    return GRUtility::fileNameForAccount(email) + QStringLiteral(".sqlite");
}

// One stack

GRCoreData::GRCoreData(const QString &storeName, const QString &storeType)
    : m_storeName(storeName), m_storeType(storeType)
{
    // On success the context and its coalesced save are built on the coordinator that was just
    // added.
    if (addStore(&m_openError)) {
        makeContext();
        return;
    }
    // Any failure to add the store is handled by recreating it; m_openError keeps the first error
    // unless the recreation works.
    foundation::log(QStringLiteral("Migration failed with error: %1").arg(describe(m_openError)));
    if (recreatePersistentStoreCoordinator())
        m_openError = foundation::Error();
}

GRCoreData::~GRCoreData()
{
    // The coalesced save points at the context and goes first; the context then goes before the
    // coordinator it was built on.
    m_coalescedSave.reset();
    m_context.reset();
    m_coordinator.reset();
}

void GRCoreData::makeContext()
{
    m_context = std::make_unique<store::Context>(m_coordinator);
    m_coalescedSave = std::make_unique<GRCoalescedSave>(m_context.get());
}

bool GRCoreData::addStore(foundation::Error *error)
{
    m_coordinator = std::make_shared<store::StoreCoordinator>(GRStoreModel::sharedModel());
    // The handler holds only a weak pointer, because a shared one stored in the coordinator would
    // keep its own coordinator alive.
    m_coordinator->setDamageHandler([damaged = std::weak_ptr(m_coordinator)] { announceDamage(damaged); });
    const auto type = m_storeType == InMemoryStoreType ? store::StoreCoordinator::StoreType::InMemory
                                                       : store::StoreCoordinator::StoreType::SQLite;
    if (m_coordinator->addStore(type, storePath(), error))
        return true;
    m_coordinator.reset();
    return false;
}

void GRCoreData::announceDamage(const std::weak_ptr<store::StoreCoordinator> &damaged)
{
    foundation::runOnMainThread([damaged] {
        // Only the open account's store is made again: another is found damaged when it opens.
        const std::shared_ptr<store::StoreCoordinator> coordinator = damaged.lock();
        GRCoreData *current = sharedInstance();
        // A coordinator already destroyed, or one that is not the current stack's (the memory
        // stack, or a replaced account), posts nothing.
        if (coordinator && current && current->m_coordinator == coordinator)
            foundation::NotificationCenter::defaultCenter().post(StoreDamagedNotification);
    });
}

bool GRCoreData::recreatePersistentStoreCoordinator()
{
    // The old store is kept beside the new one, never deleted: the next sync refills the
    // new store, and the old one stays for whoever needs what it held.
    m_coalescedSave.reset();
    m_context.reset();
    m_coordinator.reset();
    // An in-memory store has no file to move aside.
    if (m_storeType != InMemoryStoreType)
        store::StoreCoordinator::moveAside(storePath(), QStringLiteral("the store cannot be opened"));
    foundation::Error error;
    if (!addStore(&error)) {
        foundation::log(QStringLiteral("Recreate persistentStoreCoordinator failed error: %1").arg(describe(error)));
        m_openError = error;
        return false;
    }
    makeContext();
    return true;
}

void GRCoreData::removeStore()
{
    m_coalescedSave.reset();
    m_context.reset();
    // A stack whose store never opened has nothing further to remove.
    if (!m_coordinator)
        return;
    m_coordinator->removeStore();
    m_coordinator.reset();
    foundation::log(QStringLiteral("%1 Remove memory store successfully").arg(QLatin1String(Q_FUNC_INFO)));
}

const store::ManagedObjectModel &GRCoreData::managedObjectModel() const
{
    return *GRStoreModel::sharedModel();
}

QString GRCoreData::storePath() const
{
    // For the in-memory store, the "path" is just its name.
    if (m_storeType == InMemoryStoreType)
        return m_storeName;
    return QDir(foundation::StandardPaths::documentsPath()).filePath(m_storeName);
}

QUrl GRCoreData::storePathURL() const
{
    return QUrl::fromLocalFile(storePath());
}
