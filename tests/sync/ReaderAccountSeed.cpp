/*
 * Fills a fake Reader service with a fixed account whose contents follow from arithmetic on
 * indexes: states and folder labels, feeds placed in folders, recommendations, people, items per
 * feed, and per-stream unread counts. The constructor's order is required. addFeeds reads the
 * folder names from addFolders, addItems reads the feeds and followed people, and addUnreadCounts
 * reads the items addItems recorded. The same indexes give the same ids and states every run, so
 * tests can name items by feed and index.
 */
#include "ReaderAccountSeed.h"

#include "support/FakeGoogleReader.h"

namespace {

// The newest item was crawled on 2026-12-01; older ones every few minutes before it.
constexpr qint64 NewestCrawlMsec = 1796083200000;
// Item i of feed f is crawled i × 7 minutes plus f seconds before the newest. For example, feed 2,
// item 3 is 21 minutes and 2 seconds earlier.
constexpr qint64 ItemSpacingMsec = 7 * 60 * 1000;
// The service never reports more than this many unread items of a stream.
constexpr qint64 MaximumUnreadCount = 1000;

} // namespace

QString ReaderAccountSeed::itemId(int feed, int index)
{
    // The id holds feed × 1000 + index as 16 zero-padded hex digits. For example, feed 1, index 2
    // gives 1002 = 0x3ea, or "00000000000003ea". The index must stay below 1000 for ids to stay
    // distinct.
    return QStringLiteral("tag:google.com,2005:reader/item/%1").arg(feed * 1000 + index, 16, 16, QLatin1Char('0'));
}

ReaderAccountSeed::ReaderAccountSeed(testsupport::FakeGoogleReader &reader)
    : m_reader(reader)
{
    addFolders();
    addFeeds();
    addPeople();
    addItems();
    addUnreadCounts();
}

void ReaderAccountSeed::addFolders()
{
    m_folderNames = {"Tech", "News", "Science", "Design", "Sports", "Cooking", "Travel", "Music"};
    // The service lists the user's states among the tags, and a label no feed uses.
    for (const char *state : {"starred", "broadcast", "kept-unread"})
        m_reader.addTag(m_reader.stateId(state));
    // "Later" is added as a label tag and appended after the eight names, so it is the last entry
    // in m_folderNames.
    m_reader.addTag(m_reader.labelId("Later"));
    m_folderNames.append("Later");
}

void ReaderAccountSeed::addFeeds()
{
    for (int n = 0; n < FeedCount; ++n) {
        // The title is sent HTML-escaped; the copy kept in m_feeds is unescaped after the service
        // gets it.
        Feed feed{QStringLiteral("feed/http://feeds%1.example.com/rss").arg(n), QStringLiteral("Feed %1 &amp; co").arg(n), {}};
        // Feeds below TopLevelFeedCount get no folder. The rest go into folder n % FolderCount,
        // and every ninth also into (n + 3) % FolderCount.
        if (n >= TopLevelFeedCount) {
            feed.folders.append(m_folderNames.at(n % FolderCount));
            if (n % 9 == 0)
                feed.folders.append(m_folderNames.at((n + 3) % FolderCount));
        }
        m_reader.addSubscription(feed.id, feed.title, feed.folders);
        feed.title.replace("&amp;", "&"); // as the client shows it
        m_feeds.append(feed);
    }
    for (int n = 0; n < 3; ++n) {
        const QString id = QStringLiteral("feed/http://recommended%1.example.com/atom").arg(n);
        m_reader.addRecommendation(id, QStringLiteral("Recommended %1").arg(n));
        m_recommendations.append(id);
    }
}

void ReaderAccountSeed::addPeople()
{
    for (int n = 0; n < 4; ++n) {
        const QString stream = QStringLiteral("user/0900000000000000000%1/state/com.google/broadcast").arg(n);
        // The last one shares with the user but is not followed.
        const bool followed = n < 3;
        m_reader.addFriend({{"stream", stream},
                            {"types", QStringList{followed ? "1" : "0"}},
                            {"displayName", n == 1 ? QString() : QStringLiteral("Person %1").arg(n)},
                            {"userIds", QStringList{stream.section('/', 1, 1)}}});
        if (followed)
            m_followedPeople.append(stream);
    }
    // The user's own shared items are never a person followed.
    m_reader.addFriend({{"stream", m_reader.stateId("broadcast")}, {"types", QStringList{"1"}}, {"displayName", "Me"}});
}

void ReaderAccountSeed::addItems()
{
    const QString readingList = m_reader.stateId("reading-list");
    for (int f = 0; f < FeedCount; ++f) {
        const Feed &feed = m_feeds.at(f);
        // Each feed gets between 30 and 79 items. For example, feed 1 gets 30 + 37 = 67 and feed 2
        // gets 30 + 74 % 50 = 54.
        const int count = 30 + (f * 37) % 50;
        for (int i = 0; i < count; ++i) {
            const qint64 crawl = NewestCrawlMsec - qint64(i) * ItemSpacingMsec - f * 1000;
            QStringList categories{readingList};
            for (const QString &folder : feed.folders)
                categories.append(m_reader.labelId(folder));
            // Older items are mostly read; the newest few are fresh.
            const bool read = i > 40 || (f + i) % 3 == 0;
            if (read)
                categories.append(m_reader.stateId("read"));
            else if (i < 3)
                categories.append(m_reader.stateId("fresh"));
            // Only unread items can be kept unread, namely those whose index leaves 4 modulo 11.
            if (!read && i % 11 == 4)
                categories.append(m_reader.stateId("kept-unread"));
            if ((f * 7 + i) % 19 == 2)
                categories.append(m_reader.stateId("starred"));
            // Followed people's broadcast streams are added only once addPeople has run, which is
            // why the constructor calls it before addItems.
            if (!m_followedPeople.isEmpty() && (f + i) % 23 == 0)
                categories.append(m_followedPeople.at((f + i) % m_followedPeople.size()));
            const QVariantMap item{
                {"id", itemId(f, i)},
                {"title", QStringLiteral("Item %1 of %2").arg(i).arg(feed.title)},
                {"crawlTimeMsec", QString::number(crawl)},
                {"timestampUsec", QString::number(crawl * 1000)},
                {"published", crawl / 1000},
                {"updated", crawl / 1000},
                {"categories", categories},
                {"alternate", QVariantList{QVariantMap{{"href", QStringLiteral("http://feeds%1.example.com/%2").arg(f).arg(i)}, {"type", "text/html"}}}},
                {"summary", QVariantMap{{"direction", "ltr"}, {"content", QStringLiteral("<p>Text of item %1.</p>").arg(i)}}},
                {"author", QStringLiteral("Author %1").arg(i % 5)},
                {"origin", QVariantMap{{"streamId", feed.id}, {"title", feed.title}, {"htmlUrl", QStringLiteral("http://feeds%1.example.com/").arg(f)}}},
            };
            m_reader.addItem(item);
            m_items.insert(item.value("id").toString(), item);
        }
    }
}

void ReaderAccountSeed::addUnreadCounts()
{
    QMap<QString, qint64> newest;
    const QString read = m_reader.stateId("read");
    // Only unread items count. Each one adds one to every label it carries, to the reading list
    // and to its own feed; state categories such as starred are not counted.
    for (const QVariantMap &item : std::as_const(m_items)) {
        const QStringList categories = item.value("categories").toStringList();
        if (categories.contains(read))
            continue;
        QStringList streams = categories.filter("/label/");
        streams.append(m_reader.stateId("reading-list"));
        streams.append(item.value("origin").toMap().value("streamId").toString());
        const qint64 crawlUsec = item.value("timestampUsec").toLongLong();
        for (const QString &stream : std::as_const(streams)) {
            m_unreadCounts[stream] += 1;
            // The newest timestamp per stream is the largest timestampUsec among its unread items,
            // and it is sent along with the count.
            newest[stream] = std::max(newest.value(stream), crawlUsec);
        }
    }
    for (auto it = m_unreadCounts.begin(); it != m_unreadCounts.end(); ++it) {
        // Counts are capped at 1000 after counting, while the newest timestamp stays as found.
        it.value() = std::min(it.value(), MaximumUnreadCount);
        m_reader.setUnreadCount(it.key(), it.value(), QString::number(newest.value(it.key())));
    }
}
