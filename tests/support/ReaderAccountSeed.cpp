/*
 * Builds a fixed account on the fake reader service and keeps a local mirror of it for tests to
 * compare with. The constructor adds folders, feeds, people, items and then unread counts, because
 * items need the feeds' folders and the followed people, and counts need the items. The change
 * methods edit the service and the mirror together, and those that change subscriptions or unread
 * items publish the counts again.
 */
#include "support/ReaderAccountSeed.h"

#include "support/FakeGoogleReader.h"

#include <QSet>

namespace {

// The newest item was crawled on 2026-12-01; older ones every few minutes before it.
constexpr qint64 NewestCrawlMsec = 1796083200000;
constexpr qint64 ItemSpacingMsec = 7 * 60 * 1000;
// The service never reports more than this many unread items of a stream.
constexpr qint64 MaximumUnreadCount = 1000;
// Picture sizes of the summaries, taken in turn: mostly landscape photos, some wide and tall ones.
constexpr QSize PictureSizes[] = {{800, 533}, {640, 480}, {1200, 400}, {720, 540}, {400, 900},
                                  {1024, 683}, {1600, 300}, {500, 500}, {300, 1200}, {960, 640}};

} // namespace

QString ReaderAccountSeed::itemId(int feed, int index)
{
    // The id ends in feed * 1000 + index as sixteen zero-padded hex digits: feed 2, item 5 gives
    // 2005, written 00000000000007d5.
    return QStringLiteral("tag:google.com,2005:reader/item/%1").arg(feed * 1000 + index, 16, 16, QLatin1Char('0'));
}

ReaderAccountSeed::ReaderAccountSeed(testsupport::FakeGoogleReader &reader)
    : m_reader(reader)
    , m_site(reader.server())
{
    addFolders();
    addFeeds();
    addPeople();
    addItems();
    publishUnreadCounts();
}

QString ReaderAccountSeed::personStream(int person)
{
    // The user id is the stream's second path section, which addPeople reads back as the person's
    // userIds.
    return QStringLiteral("user/0900000000000000000%1/state/com.google/broadcast").arg(person);
}

QString ReaderAccountSeed::feedId(const QString &siteBaseUrl, int feed)
{
    // Feed 4 on base B gives feed/B/site/feed4/rss, so the feed's address lies on the fake site.
    return QStringLiteral("feed/%1/site/feed%2/rss").arg(siteBaseUrl).arg(feed);
}

void ReaderAccountSeed::addFolders()
{
    // Eight names, one per FolderCount; addFeeds picks folders by index modulo 8, so Later,
    // appended last, is never given to a feed.
    m_folderNames = {"Tech", "News", "Science", "Design", "Sports", "Cooking", "Travel", "Music"};
    // The service lists the user's states among the tags, and a label no feed uses.
    for (const char *state : {"starred", "broadcast", "kept-unread"})
        m_reader.addTag(m_reader.stateId(state));
    m_reader.addTag(m_reader.labelId("Later"));
    m_folderNames.append("Later");
}

void ReaderAccountSeed::addFeeds()
{
    for (int n = 0; n < FeedCount; ++n) {
        Feed feed{feedId(n), QStringLiteral("Feed %1 &amp; co").arg(n), {}, n};
        // Feeds 0 to 5 stay at the top level. From 6 on, feed n goes into folder n % 8, and each
        // multiple of 9 also into folder (n + 3) % 8: feed 9 is in News and Sports.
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
        const QString stream = personStream(n);
        // The last one shares with the user but is not followed.
        const bool followed = n < 3;
        m_reader.addFriend({{"stream", stream},
                            {"types", QStringList{followed ? "1" : "0"}},
                            {"displayName", n == 1 ? QString() : QStringLiteral("Person %1").arg(n)},
                            {"userIds", QStringList{stream.section('/', 1, 1)}},
                            {"photoUrl", testsupport::FakeWebSite::photoPath(QStringLiteral("person-%1").arg(n))}});
        if (followed)
            m_followedPeople.append(stream);
    }
    // The user's own shared items are never a person followed.
    m_reader.addFriend({{"stream", m_reader.stateId("broadcast")}, {"types", QStringList{"1"}}, {"displayName", "Me"}});
}

void ReaderAccountSeed::addItems()
{
    for (int f = 0; f < FeedCount; ++f) {
        // Feed f has 30 + (37f mod 50) items: feed 0 has 30, feed 1 has 67, feed 2 has 54.
        const int count = 30 + (f * 37) % 50;
        for (int i = 0; i < count; ++i) {
            // Older items are mostly read; the newest few are fresh.
            QStringList states;
            // Items past index 40 are always read, and the rest are read when f + i is a multiple
            // of 3. Fresh marks only unread items among the newest three, and kept-unread only
            // unread items with i % 11 == 4.
            const bool read = i > 40 || (f + i) % 3 == 0;
            if (read)
                states.append(m_reader.stateId("read"));
            else if (i < 3)
                states.append(m_reader.stateId("fresh"));
            if (!read && i % 11 == 4)
                states.append(m_reader.stateId("kept-unread"));
            if ((f * 7 + i) % 19 == 2)
                states.append(m_reader.stateId("starred"));
            // About one item in 23 is shared by a followed person, chosen by (f + i) modulo the
            // number followed; this needs addPeople to have run.
            if ((f + i) % 23 == 0)
                states.append(m_followedPeople.at((f + i) % m_followedPeople.size()));
            // Crawl times step back seven minutes per index and one second per feed, and 50 feeds
            // stay under seven minutes, so no two items share a time.
            addItem(m_feeds.at(f), i, NewestCrawlMsec - qint64(i) * ItemSpacingMsec - f * 1000, states);
        }
    }
}

void ReaderAccountSeed::addItem(const Feed &feed, int index, qint64 crawlMsec, const QStringList &states)
{
    const int f = feed.number;
    QStringList categories{m_reader.stateId("reading-list")};
    for (const QString &folder : feed.folders)
        categories.append(m_reader.labelId(folder));
    categories.append(states);
    const QVariantMap item{
        {"id", itemId(f, index)},
        {"title", QStringLiteral("Item %1 of %2").arg(index).arg(feed.title)},
        {"crawlTimeMsec", QString::number(crawlMsec)},
        {"timestampUsec", QString::number(crawlMsec * 1000)},
        {"published", crawlMsec / 1000},
        {"updated", crawlMsec / 1000},
        {"categories", categories},
        {"alternate", QVariantList{QVariantMap{{"href", linkOfItem(f, index)}, {"type", "text/html"}}}},
        {"summary", QVariantMap{{"direction", "ltr"},
                                {"content", testsupport::FakeWebSite::summary(QStringLiteral("Text of item %1.").arg(index),
                                                                              picturesOfItem(f, index))}}},
        {"author", QStringLiteral("Author %1").arg(index % 5)},
        {"origin", QVariantMap{{"streamId", feed.id}, {"title", feed.title}, {"htmlUrl", m_site.siteUrl(QStringLiteral("feed%1").arg(f))}}},
    };
    m_reader.addItem(item);
    m_pictureUrls.insert(item.value("id").toString(), picturesOfItem(f, index));
    m_items.insert(item.value("id").toString(), item);
    // Keeps one past the highest index, so addNewItems continues the numbering.
    m_itemCounts[feed.id] = std::max(m_itemCounts.value(feed.id), index + 1);
}

QString ReaderAccountSeed::linkOfItem(int feed, int index) const
{
    const QString slug = QStringLiteral("feed%1-item%2").arg(feed).arg(index);
    // The dead-host feed comes first, then the stalled item (feed 0, item 1); every other item
    // links to its own article.
    if (feed == DeadLinkFeed)
        return testsupport::FakeWebSite::deadHostUrl(slug);
    if (itemId(feed, index) == stalledItemId())
        return m_site.stalledPageUrl();
    return m_site.articleUrl(slug);
}

QStringList ReaderAccountSeed::picturesOfItem(int feed, int index) const
{
    const QString name = QStringLiteral("feed%1-item%2").arg(feed).arg(index);
    // turn picks the size: feed 1, item 2 gives turn 9 and 960 x 640. When turn is a multiple of
    // 5, a second picture uses size (turn + 3) % 10, unless the endless picture takes its place.
    const int turn = feed * 7 + index;
    QStringList urls{m_site.pictureUrl(name, PictureSizes[turn % std::size(PictureSizes)])};
    if (itemId(feed, index) == endlessPictureItemId())
        urls.append(m_site.endlessPictureUrl());
    else if (turn % 5 == 0)
        urls.append(m_site.pictureUrl(name + QStringLiteral("-more"), PictureSizes[(turn + 3) % std::size(PictureSizes)]));
    return urls;
}

QStringList ReaderAccountSeed::pictureUrls(const QString &itemId) const
{
    return m_pictureUrls.value(itemId);
}

ReaderAccountSeed::Feed *ReaderAccountSeed::feed(int n)
{
    for (Feed &feed : m_feeds) {
        // The lookup goes by id rather than position because unsubscribe removes entries; the
        // result is null when the feed is gone.
        if (feed.id == feedId(n))
            return &feed;
    }
    return nullptr;
}

void ReaderAccountSeed::moveFeed(int n, const QStringList &folders)
{
    feed(n)->folders = folders;
    m_reader.setSubscriptionLabels(feedId(n), folders);
}

void ReaderAccountSeed::unsubscribe(int n)
{
    // The feed's items stay in the mirror, and publishUnreadCounts skips them because their origin
    // is no longer subscribed.
    m_feeds.removeIf([id = feedId(n)](const Feed &feed) { return feed.id == id; });
    m_reader.removeSubscription(feedId(n));
    publishUnreadCounts();
}

void ReaderAccountSeed::removeUnusedFolder(const QString &name)
{
    m_folderNames.removeAll(name);
    m_reader.removeTag(m_reader.labelId(name));
}

void ReaderAccountSeed::unfollow(QString stream) // a copy: it may be one of the list's own
{
    m_followedPeople.removeAll(stream);
    m_reader.removeFriend(stream);
}

QStringList ReaderAccountSeed::addNewItems(int n, int count)
{
    const Feed &added = *feed(n);
    // New indexes follow the feed's highest one, and their crawl times step seven minutes past the
    // newest seeded item, so each added item is newer than every earlier one.
    const int first = m_itemCounts.value(added.id);
    QStringList ids;
    for (int k = 0; k < count; ++k) {
        addItem(added, first + k, NewestCrawlMsec + (k + 1) * ItemSpacingMsec, {m_reader.stateId("fresh")});
        ids.append(itemId(n, first + k));
    }
    publishUnreadCounts();
    return ids;
}

void ReaderAccountSeed::publishUnreadCounts()
{
    QSet<QString> subscribed;
    for (const Feed &feed : std::as_const(m_feeds))
        subscribed.insert(feed.id);
    m_unreadCounts.clear();
    m_reader.clearUnreadCounts();
    QMap<QString, qint64> newest;
    const QString read = m_reader.stateId("read");
    for (const QVariantMap &item : std::as_const(m_items)) {
        const QStringList categories = item.value("categories").toStringList();
        if (categories.contains(read) || !subscribed.contains(item.value("origin").toMap().value("streamId").toString()))
            continue;
        // An unread item counts toward every category containing /label/, the reading list and its
        // origin feed.
        QStringList streams = categories.filter("/label/");
        streams.append(m_reader.stateId("reading-list"));
        streams.append(item.value("origin").toMap().value("streamId").toString());
        const qint64 crawlUsec = item.value("timestampUsec").toLongLong();
        for (const QString &stream : std::as_const(streams)) {
            m_unreadCounts[stream] += 1;
            newest[stream] = std::max(newest.value(stream), crawlUsec);
        }
    }
    for (auto it = m_unreadCounts.begin(); it != m_unreadCounts.end(); ++it) {
        // The cap applies after counting: a stream with 1200 unread items reports 1000, both in
        // the mirror and on the service.
        it.value() = std::min(it.value(), MaximumUnreadCount);
        m_reader.setUnreadCount(it.key(), it.value(), QString::number(newest.value(it.key())));
    }
}
