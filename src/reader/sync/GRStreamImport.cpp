#include "reader/sync/GRStreamImport.h"

#include "json/JTJsonParser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "platform/store/SaveLock.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/sync/GRStreamItemMerge.h"
#include "reader/sync/GRStreamRequest.h"
#include "reader/model/GRTag.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// One lock per tag class, so that imports into tags of one class never overlap.
QMutex &classLock(int tagClass)
{
    static QMutex tagLock;
    static QMutex feedLock;
    static QMutex friendLock;
    switch (tagClass) {
    case GRTag::SubscriptionType:
        return feedLock;
    case GRTag::FriendType:
        return friendLock;
    default:
        return tagLock;
    }
}

const std::atomic<bool> &neverCancelled()
{
    static const std::atomic<bool> never{false};
    return never;
}

} // namespace

GRStreamImport::GRStreamImport(Job job) : m_job(std::move(job)) {}

bool GRStreamImport::decode(QVariantMap &reply, Result &result) const
{
    JTJsonParser parser;
    foundation::Error jsonError;
    const QVariant value = parser.objectWithUtf8(m_job.body, &jsonError);
    if (jsonError) {
        result.error = foundation::Error(ErrorDomain, MalformedReply, QStringLiteral("The stream reply is not JSON."))
                           .withUnderlying(jsonError);
        return false;
    }
    // An object without its items ({} or a service's {"error": …}) is no stream: a newest refresh
    // would take it for an empty one and drop every item of the tag.
    if (value.toMap().value("items").typeId() != QMetaType::QVariantList) {
        result.error = foundation::Error(ErrorDomain, MalformedReply, QStringLiteral("The stream reply has no item list."));
        return false;
    }
    reply = value.toMap();
    return true;
}

GRStreamImport::Result GRStreamImport::run()
{
    Result result;
    QVariantMap reply;
    if (isCancelled() || !decode(reply, result)) {
        if (result.error)
            foundation::log("Stream import: " + result.error.toString());
        return result;
    }
    if (isCancelled())
        return result;
    importInto(reply, result);
    return result;
}

void GRStreamImport::importInto(const QVariantMap &reply, Result &result)
{
    store::Context context(m_job.coordinator);
    auto *tag = dynamic_cast<GRTag *>(context.existingObjectWithId(m_job.tagId));
    if (!tag)
        return; // deleted before its reply arrived

    const QVariantList items = reply.value("items").toList();
    result.itemCount = int(items.size());
    const bool hasContinuation = reply.contains("continuation");
    const QString continuation = reply.value("continuation").toString();
    const bool recommendedSource = tag->type() == GRTag::RecommendedSourceType;

    QMutexLocker classLocker(&classLock(m_job.tagClass));
    if (isCancelled())
        return;

    tag->setNeedRefresh(false);
    bool replaced = false;
    switch (m_job.kind) {
    case GRStreamRequest::Newest:
        tag->setContinuation(continuation);
        replaced = !recommendedSource;
        break;
    case GRStreamRequest::Newer:
        // A full page with a continuation means there may be a gap: start over from it.
        if (hasContinuation && items.size() == m_job.recentItemsCount) {
            tag->setContinuation(continuation);
            replaced = !recommendedSource;
        }
        break;
    case GRStreamRequest::LoadMore:
        tag->setContinuation(continuation);
        break;
    default:
        break;
    }
    if (m_job.kind == GRStreamRequest::Newest || m_job.kind == GRStreamRequest::Newer) {
        if (!items.isEmpty())
            tag->setLatestTimestamp(items.first().toMap().value("crawlTimeMsec").toString());
        const qint64 showType = m_job.params.value("xt").toString().isEmpty() ? 0 : 1;
        if (tag->showType() != showType)
            tag->setShowType(showType);
        auto *feed = dynamic_cast<GRFeed *>(tag);
        if (feed && tag->type() == GRTag::SubscriptionType && feed->link().isEmpty() && !items.isEmpty()) {
            const QString site = items.last().toMap().value("origin").toMap().value("htmlUrl").toString();
            if (!site.isEmpty())
                feed->setLink(site);
        }
    }
    tag->setUpdatedDate(foundation::Clock::current().now());
    if (!items.isEmpty())
        tag->setHasUnloadImagesItem(true);

    GRStreamItemMerge merge(tag, m_job.usingItemId, GRItemStateIDs::current());
    const std::atomic<bool> &cancelled = m_job.cancelled ? *m_job.cancelled : neverCancelled();
    if (!merge.dealingWithObjects(items, replaced, cancelled))
        return; // the private context goes with its partial merge

    QObject::connect(&context, &store::Context::didSave, &context,
                     [&result](const store::SaveNotification &note) { result.saved = note; });
    store::SaveLock::safeSave([&] {
        if (isCancelled())
            return;
        foundation::Error saveError;
        if (!context.save(&saveError)) {
            result.error = foundation::Error(ErrorDomain, SaveFailed, QStringLiteral("The stream items could not be stored."))
                               .withUnderlying(saveError);
            foundation::log("User thread failed to save to data store, error=" + saveError.toString());
        }
    });
}
