#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {
class FakeGoogleReader;
}

// A large account made the same way every time and put into a fake Google Reader service: 500
// feeds in 40 folders (some at the top level, some in two folders), three people followed, three
// recommendations, 20 items of every feed (the older ones mostly read) and the unread counts the
// service reports for them.
class LargeReaderAccount {
public:
    static constexpr int FolderCount = 40;
    static constexpr int FeedCount = 500;
    static constexpr int TopLevelFeedCount = 30;
    static constexpr int ItemsPerFeed = 20;

    explicit LargeReaderAccount(testsupport::FakeGoogleReader &reader);

    static QString feedId(int feed);
    QString folderName(int folder) const;
    // The folders a feed is in (none for a top-level feed).
    QStringList foldersOfFeed(int feed) const;

    // A stream contents reply of a feed's newest `count` items, as the service writes it, for a
    // bulk import without the service.
    QByteArray streamContents(int feed, int count) const;

    // Unread items newer than any other in every fifth feed (a different fifth each round), as
    // the next sync finds them; the unread counts follow.
    void addNewItems(int round, int perFeed);

private:
    // Index 0 is the newest item the account started with; new items have negative indexes.
    QVariantMap item(int feed, int index) const;
    void publishUnreadCounts();

    testsupport::FakeGoogleReader &m_reader;
    QMap<int, int> m_newItems; // by feed
};
