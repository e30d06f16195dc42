#pragma once

#include <QString>
#include <QVariantMap>

// The address and query fields of one stream contents request, by refresh kind. It reads a
// plain snapshot of the tag (GRStreamRequest::Tag) so that the rules stay free of the store.
class GRStreamRequest {
public:
    // The refresh kinds, also the tag's status while one runs.
    enum Kind { Newest = 17, Newer = 18, LoadMore = 20 };

    static inline const QString ContentsPath = QStringLiteral("/reader/api/0/stream/contents/");
    static inline const QString ReadStateShortId = QStringLiteral("user/-/state/com.google/read");

    // What the query depends on.
    struct Tag {
        QString streamId;            // the tag's id, or the recommended stream's for type 7
        qint64 type = 0;
        bool isFeed = false;         // a GRFeed
        bool isFriend = false;       // a GRFriend
        bool isMemoryObject = false; // lives in the feed search's in-memory store
        bool showNewItemsMode = false;
        qint64 sortType = 0;
        QString newestItemTimestampUsec;
        QString latestTimestamp;
        QString continuation;
        QString firstitemmsec;
    };

    // The path of the tag's stream: the contents path followed by the escaped stream id.
    static QString path(const QString &streamId);

    // The query fields of a tag stream (unescaped values).
    static QVariantMap refreshParam(const Tag &tag, int kind, qint64 recentItemsCount, qint64 nowMsec);
    // The query fields of the recommended-items stream.
    static QVariantMap recommendRefreshParam(const Tag &tag, int kind, qint64 recentItemsCount);
    // "o" oldest first, "n" newest first.
    static QString sortParameter(const Tag &tag);
    // refreshParam or recommendRefreshParam, by the tag's type.
    static QVariantMap parameters(const Tag &tag, int kind, qint64 recentItemsCount, qint64 nowMsec);
};
