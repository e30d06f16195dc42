#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ObjectId.h"
#include "platform/store/SaveNotification.h"

#include <QByteArray>
#include <QVariantMap>
#include <atomic>
#include <memory>

namespace store {
class StoreCoordinator;
}

// The import of one stream reply, run on a thread of its own: the JSON is decoded, the tag's
// counterpart in a private context takes the reply's continuation, times and items, and the
// context is saved. Imports into tags of one class (tag, feed, friend) never overlap.
//
// The main thread keeps only ids: it hands in the tag's object id and a cancel flag, and gets
// back the save to merge into its own context.
class GRStreamImport {
public:
    static inline const QString ErrorDomain = QStringLiteral("GRStreamImport");
    enum ErrorCode { MalformedReply = 1, SaveFailed = 2 };

    struct Job {
        std::shared_ptr<store::StoreCoordinator> coordinator;
        store::ObjectId tagId;
        int tagClass = 0;            // GRTag::tagTypeByClass(): picks the lock
        store::ObjectId usingItemId; // the item on screen, never dropped
        int kind = 0;                // the refresh kind
        QVariantMap params;          // the request's query fields
        QByteArray body;
        qint64 recentItemsCount = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    struct Result {
        store::SaveNotification saved; // empty when nothing was stored
        foundation::Error error;       // a reply that was not a stream, or a failed save
        int itemCount = 0;             // items in the reply
    };

    explicit GRStreamImport(Job job);

    // Runs the whole import on the calling thread.
    Result run();

private:
    bool isCancelled() const { return m_job.cancelled && m_job.cancelled->load(); }
    bool decode(QVariantMap &reply, Result &result) const;
    void importInto(const QVariantMap &reply, Result &result);

    Job m_job;
};
