/*
 * Builds and hands out the process-wide stream ids of the user's item states. withUserID fills
 * each field from a fixed state name through stateId, and the recommended id from the localized
 * language code. current builds a snapshot with an empty user id on first use.
 * setStateFullIDWithUserID swaps in a new snapshot under the same mutex, so anyone still holding
 * an earlier pointer keeps that whole set.
 */
#include "reader/model/GRItemStateIDs.h"

#include "platform/foundation/StringsTable.h"
#include "reader/model/GRStreamId.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Snapshot {
    QMutex mutex;
    std::shared_ptr<const GRItemStateIDs> ids;
};

Snapshot &snapshot()
{
    static Snapshot instance;
    return instance;
}

QString stateId(const QString &state, const QString &userId)
{
    // With user id 123, "starred" gives "user/123/state/com.google/starred"; an empty user id
    // keeps "user/-/".
    return GRStreamId::fullIDWithShortIDAndUserID(QStringLiteral("user/-/state/com.google/") + state, userId);
}

} // namespace

GRItemStateIDs GRItemStateIDs::withUserID(const QString &userId)
{
    GRItemStateIDs ids;
    ids.recommended = GRStreamId::fullIDWithShortIDAndLanguage(
        QStringLiteral("pop/topic/top/language/"),
        foundation::localizedString(QStringLiteral("languageCode"), QStringLiteral("en")));
    ids.readingList = stateId(QStringLiteral("reading-list"), userId);
    ids.read = stateId(QStringLiteral("read"), userId);
    ids.keptUnread = stateId(QStringLiteral("kept-unread"), userId);
    ids.starred = stateId(QStringLiteral("starred"), userId);
    ids.broadcast = stateId(QStringLiteral("broadcast"), userId);
    ids.like = stateId(QStringLiteral("like"), userId);
    ids.fresh = stateId(QStringLiteral("fresh"), userId);
    ids.created = stateId(QStringLiteral("created"), userId);
    ids.broadcastFriends = stateId(QStringLiteral("broadcast-friends"), userId);
    ids.broadcastFriendsComments = stateId(QStringLiteral("broadcast-friends-comments"), userId);
    return ids;
}

std::shared_ptr<const GRItemStateIDs> GRItemStateIDs::current()
{
    Snapshot &shared = snapshot();
    QMutexLocker lock(&shared.mutex);
    // Built lazily with no user id, so every id keeps "-" until setStateFullIDWithUserID is
    // called.
    if (!shared.ids)
        shared.ids = std::make_shared<const GRItemStateIDs>(withUserID({}));
    return shared.ids;
}

void GRItemStateIDs::setStateFullIDWithUserID(const QString &userId)
{
    // Built before locking, so the lock is held only for the swap of the pointer.
    auto ids = std::make_shared<const GRItemStateIDs>(withUserID(userId));
    Snapshot &shared = snapshot();
    QMutexLocker lock(&shared.mutex);
    shared.ids = std::move(ids);
}
