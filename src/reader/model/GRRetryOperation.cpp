/*
 * Creates stored edit records in the shared stack's main context and fills one from an operation.
 */
#include "reader/model/GRRetryOperation.h"

#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoreData.h"
#include "reader/edits/GROperation.h"

GRRetryOperation *GRRetryOperation::createNewRetryOperation()
{
    GRCoreData *stack = GRCoreData::sharedInstance();
    // The record is only inserted: no save is made here, and nothing is created without the shared
    // stack.
    return stack ? stack->managedObjectContext()->insert<GRRetryOperation>(QStringLiteral("RetryOperation")) : nullptr;
}

GRRetryOperation *GRRetryOperation::storeOperation(const GROperation &operation)
{
    GRRetryOperation *record = createNewRetryOperation();
    // The caller gets nullptr, and the edit remains only in the log line.
    if (!record) {
        foundation::log(QStringLiteral("No store for the edit, it is dropped: ") + operation.description());
        return nullptr;
    }
    record->setFunctionURL(operation.functionURL());
    record->setParams(operation.params());
    record->setExecuteTime(operation.executeTime());
    record->setPriorityLevel(operation.priority());
    record->setRetryTimes(operation.retryCount());
    return record;
}
