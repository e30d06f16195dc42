#pragma once

#include <QString>
#include <memory>

// The full stream ids of the current user's item states and of the recommended stream. The
// process holds one immutable snapshot, replaced as a whole when the user id changes, so an
// import thread that took a snapshot reads a consistent set while the main thread replaces it.
class GRItemStateIDs {
public:
    QString recommended;
    QString readingList;
    QString read;
    QString keptUnread;
    QString starred;
    QString broadcast;
    QString like;
    QString fresh;
    QString created;
    QString broadcastFriends;
    QString broadcastFriendsComments;

    // The ids with the user id in place of "-" (kept as "-" for an empty user id).
    static GRItemStateIDs withUserID(const QString &userId);

    // The current snapshot; safe from any thread.
    static std::shared_ptr<const GRItemStateIDs> current();
    // Replaces the snapshot (main thread).
    static void setStateFullIDWithUserID(const QString &userId);
};

// The process-wide state ids, as the item records and the merges read them.
inline std::shared_ptr<const GRItemStateIDs> gGRItemStateIDs()
{
    return GRItemStateIDs::current();
}
