/*
 * Builds the query fields of a stream contents request from a plain tag snapshot and a refresh
 * kind. Tag streams get the count, client, sort and kind-specific start, exclusion and
 * continuation fields, plus the current time as ck. The recommended stream gets a shorter set
 * without sort, start or ck.
 */
#include "reader/sync/GRStreamRequest.h"

#include "core/GRUtility.h"


namespace {

constexpr qint64 ThirtyDaysInSeconds = 2592000;
constexpr qint64 RecommendedItemsType = 7;

// Seconds from a decimal count of milliseconds; false for an empty or non-numeric one.
bool secondsFromMsec(const QString &msec, qint64 &seconds)
{
    bool ok = false;
    // The count is truncated toward zero, so "12345" gives 12 seconds.
    seconds = msec.toLongLong(&ok) / 1000;
    return ok;
}

} // namespace

QString GRStreamRequest::path(const QString &streamId)
{
    return ContentsPath + GRUtility::urlEncode(streamId);
}

QString GRStreamRequest::sortParameter(const Tag &tag)
{
    // The window is the tablet, so the tag's own sort type decides.
    return tag.sortType == 1 ? QStringLiteral("o") : QStringLiteral("n");
}

QVariantMap GRStreamRequest::refreshParam(const Tag &tag, int kind, qint64 recentItemsCount, qint64 nowMsec)
{
    QVariantMap params;
    params.insert("n", recentItemsCount);
    params.insert("client", QStringLiteral("Quillfeed"));
    params.insert("r", sortParameter(tag));

    // Oldest first starts thirty days before the newest item the unread counts reported. A
    // time of fewer than seven digits has no seconds part: no start then, rather than 1970.
    if (tag.sortType == 1 && tag.newestItemTimestampUsec.size() > 6) {
        bool ok = false;
        // Dropping six digits leaves whole seconds: "3000000123456" gives 3000000, so ot is
        // 3000000 - 2592000 = 408000.
        const qint64 seconds = tag.newestItemTimestampUsec.chopped(6).toLongLong(&ok);
        if (ok)
            params.insert("ot", QString::number(seconds - ThirtyDaysInSeconds));
    }

    qint64 firstItem = 0;
    const bool hasFirstItem = tag.isFeed && secondsFromMsec(tag.firstitemmsec, firstItem);
    qint64 latest = 0;
    switch (kind) {
    // For Newest with showNewItemsMode, a feed's first-item time replaces any ot set above,
    // because insert overwrites the key.
    case Newest:
        if (tag.showNewItemsMode) {
            if (hasFirstItem)
                params.insert("ot", QString::number(firstItem));
            if (!tag.isFriend && !tag.isMemoryObject)
                params.insert("xt", ReadStateShortId);
        }
        break;
    case Newer:
        if (secondsFromMsec(tag.latestTimestamp, latest))
            params.insert("ot", QString::number(latest + 1));
        if (tag.showNewItemsMode) {
            params.insert("xt", ReadStateShortId);
            // The feed's first-item time is used only when neither the oldest-first start nor
            // latestTimestamp set ot.
            if (!params.contains("ot") && hasFirstItem)
                params.insert("ot", QString::number(firstItem));
        }
        break;
    case LoadMore:
        if (!tag.continuation.isEmpty())
            params.insert("c", tag.continuation);
        if (tag.showNewItemsMode)
            params.insert("xt", ReadStateShortId);
        break;
    default:
        break;
    }
    // The only field that changes with the time of the call.
    params.insert("ck", nowMsec);
    return params;
}

QVariantMap GRStreamRequest::recommendRefreshParam(const Tag &tag, int kind, qint64 recentItemsCount)
{
    QVariantMap params;
    params.insert("client", QStringLiteral("scroll"));
    params.insert("xt", ReadStateShortId);
    if (kind == LoadMore && !tag.continuation.isEmpty())
        params.insert("c", tag.continuation);
    params.insert("n", recentItemsCount);
    return params;
}

QVariantMap GRStreamRequest::parameters(const Tag &tag, int kind, qint64 recentItemsCount, qint64 nowMsec)
{
    // Only the recommended type takes the shorter set, which has no ck.
    if (tag.type == RecommendedItemsType)
        return recommendRefreshParam(tag, kind, recentItemsCount);
    return refreshParam(tag, kind, recentItemsCount, nowMsec);
}
