#pragma once

#include "platform/store/ObservableObject.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class GROperation;

// A stored edit call, entity "RetryOperation" in the account's store: kept until the edit has
// been sent or given up, and replayed after the next edit token.
class GRRetryOperation : public store::ObservableObject {
public:
    // A new record in the current account's store (written by its next save); nullptr while
    // no account store is open.
    static GRRetryOperation *createNewRetryOperation();
    // A new record holding the operation's endpoint, fields, time, priority and retry count.
    static GRRetryOperation *storeOperation(const GROperation &operation);

    QString functionURL() const { return value("functionURL").toString(); }
    void setFunctionURL(const QString &functionURL) { setValue("functionURL", functionURL); }
    QVariantMap params() const { return value("params").toMap(); }
    void setParams(const QVariantMap &params) { setValue("params", params); }
    QDateTime executeTime() const { return value("executeTime").toDateTime(); }
    void setExecuteTime(const QDateTime &executeTime) { setValue("executeTime", executeTime); }
    int priorityLevel() const { return value("priorityLevel").toInt(); }
    void setPriorityLevel(int priorityLevel) { setValue("priorityLevel", priorityLevel); }
    // The retry count of the operation when it was stored; kept across launches so that an edit
    // the service keeps refusing is given up in the end.
    int retryTimes() const { return value("retryTimes").toInt(); }
    void setRetryTimes(int retryTimes) { setValue("retryTimes", retryTimes); }
};
