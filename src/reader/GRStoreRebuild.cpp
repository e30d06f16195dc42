#include "reader/GRStoreRebuild.h"

#include "platform/store/Context.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreCoordinator.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"

#include <QFile>
#include <utility>

namespace {

using namespace std::chrono_literals;

const QString EditEntity = QStringLiteral("RetryOperation");

// How often the rebuild looks whether an import still holds the old store.
constexpr auto ClosingCheckInterval = 10ms;

// The stored edits a context can read: the records it holds, saved or not (the save that found
// the damage may have failed to write them), and those the file still gives. A record that is
// deleted belongs to an edit already sent; one whose row cannot be read has no endpoint.
QList<QVariantMap> readableEdits(store::Context *context)
{
    GRCoreData::fetchObjectsInContext(context, EditEntity);
    QList<QVariantMap> edits;
    for (const store::ManagedObject *record : context->registeredObjects(EditEntity)) {
        if (record->isDeleted())
            continue;
        QVariantMap values;
        for (const store::AttributeDescription &attribute : record->entity()->attributes())
            values.insert(attribute.name, record->value(attribute.name));
        if (!values.value(QStringLiteral("functionURL")).toString().isEmpty())
            edits.append(values);
    }
    return edits;
}

void storeEdits(store::Context *context, const QList<QVariantMap> &edits)
{
    for (const QVariantMap &values : edits) {
        store::ManagedObject *record = context->insertObject(EditEntity);
        for (auto it = values.begin(); it != values.end(); ++it)
            record->setValue(it.key(), it.value());
    }
    GRCoreData::safeSave(context);
}

} // namespace

void GRStoreRebuild::start(Done done)
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    if (isRunning() || !stack)
        return;
    m_done = std::move(done);
    GRAccount::endCurrentAccount();
    store::Context *context = stack->managedObjectContext();
    m_edits = readableEdits(context);
    m_storeName = stack->storeName();
    m_path = stack->storePath();
    m_closing = context->sharedCoordinator();
    GRCoreData::closeDataBase();
    GRCoreData::setStoreBeingReplaced(m_storeName);
    finishOnceClosed();
}

void GRStoreRebuild::finishOnceClosed()
{
    m_wait.cancel();
    // SQLite removes a store's journals by name when it closes the store's last connection: one
    // closed after the new store is made would take the new store's journals with it.
    if (m_closing.expired())
        finish();
    else
        m_wait = foundation::Timer::singleShot(ClosingCheckInterval, [this] { finishOnceClosed(); });
}

void GRStoreRebuild::finish()
{
    if (!QFile::exists(m_path)) {
        end({}); // the account was removed meanwhile
        return;
    }
    Result result;
    result.keptPath = store::StoreCoordinator::moveAside(m_path, QStringLiteral("the store is damaged"));
    if (result.keptPath.isEmpty()) {
        result.error = foundation::Error(store::StoreCoordinator::ErrorDomain, store::StoreCoordinator::CannotOpen,
                                         "The damaged store " + m_path + " cannot be moved aside");
        end(result);
        return;
    }
    GRCoreData fresh(m_storeName, GRCoreData::SQLiteStoreType);
    if (store::Context *context = fresh.managedObjectContext())
        storeEdits(context, m_edits);
    else
        result.error = fresh.openError();
    end(result);
}

void GRStoreRebuild::end(const Result &result)
{
    GRCoreData::setStoreBeingReplaced({});
    m_edits.clear();
    std::exchange(m_done, {})(result);
}
