/*
 * Builds the same Reader account in a FakeGoogleReader every time. The constructor registers state
 * tags, subscriptions with their folders, recommendations, people and items, then publishes unread
 * counts. item() derives each item from (feed, index) alone, so the class keeps no item list;
 * streamContents and publishUnreadCounts rebuild items on demand. addNewItems records, in
 * m_newItems, how many negative-index items each feed has, and publishUnreadCounts walks those
 * plus the original items. Counts must be republished after every addition.
 */
#include "LargeReaderAccount.h"

#include "support/FakeGoogleReader.h"

#include <QJsonDocument>
#include <QMap>

namespace {

constexpr qint64 NewestCrawlMsec = 1796083200000;
// Each index is seven minutes older than the one before it; item() also takes one second per feed
// number off the crawl time.
constexpr qint64 ItemSpacingMsec = 7 * 60 * 1000;
constexpr int PeopleFollowed = 3;

const QStringList Topics{"Tech", "News", "Science", "Design", "Sports", "Cooking", "Travel", "Music",
                         "Photography", "Politics"};

QString personStream(int person)
{
    // The second slash-separated section of this stream is the user id; the constructor extracts
    // it for userIds.
    return QStringLiteral("user/0900000000000000000%1/state/com.google/broadcast").arg(person);
}

QString paragraph(int index)
{
    // Summary HTML with a link and a picture named by the index; item() repeats it one to four
    // times.
    return QStringLiteral("<p>Text of item %1, <a href=\"http://example.com/%1\">with a link</a> and a picture "
                          "<img src=\"http://example.com/%1.jpg\" width=\"300\"> in a few sentences of summary "
                          "that a feed sends with every entry.</p>")
        .arg(index);
}

} // namespace

LargeReaderAccount::LargeReaderAccount(testsupport::FakeGoogleReader &reader) : m_reader(reader)
{
    for (const char *state : {"starred", "broadcast", "kept-unread"})
        m_reader.addTag(m_reader.stateId(state));
    // Subscription titles carry "&amp;", while item() gives the origin title a plain "&".
    for (int f = 0; f < FeedCount; ++f)
        m_reader.addSubscription(feedId(f), QStringLiteral("Feed %1 &amp; co").arg(f), foldersOfFeed(f));
    for (int n = 0; n < 3; ++n)
        m_reader.addRecommendation(QStringLiteral("feed/http://recommended%1.example.com/atom").arg(n),
                                   QStringLiteral("Recommended %1").arg(n));
    // Runs to n <= PeopleFollowed, so PeopleFollowed + 1 friends are added: persons 0 to 2 with
    // type "1" and person 3 with type "0". item() only shares items from persons 0 to 2.
    for (int n = 0; n <= PeopleFollowed; ++n) {
        const QString stream = personStream(n);
        m_reader.addFriend({{"stream", stream},
                            {"types", QStringList{n < PeopleFollowed ? "1" : "0"}},
                            {"displayName", QStringLiteral("Person %1").arg(n)},
                            {"userIds", QStringList{stream.section('/', 1, 1)}}});
    }
    // Items are added feed by feed, newest (index 0) first.
    for (int f = 0; f < FeedCount; ++f) {
        for (int i = 0; i < ItemsPerFeed; ++i)
            m_reader.addItem(item(f, i));
    }
    // The counts come from the same item() calls, so they match the items just added.
    publishUnreadCounts();
}

QString LargeReaderAccount::feedId(int feed)
{
    return QStringLiteral("feed/http://feeds%1.example.com/rss").arg(feed);
}

QString LargeReaderAccount::folderName(int folder) const
{
    // Folders cycle through the ten topics with a numbered suffix: folder 0 is "Tech 1", folder 9
    // "Politics 1", folder 13 "Design 2". With 40 folders, each topic appears four times.
    return QStringLiteral("%1 %2").arg(Topics.at(folder % Topics.size())).arg(folder / Topics.size() + 1);
}

QStringList LargeReaderAccount::foldersOfFeed(int feed) const
{
    // Feeds 0 to 29 sit at the top level. For example, feed 33 goes in folder 33 ("Design 4"), and
    // because 33 is a multiple of 11 it also goes in (33+7)%40 = 0 ("Tech 1"). The two folders are
    // never the same, since they differ by 7 modulo 40.
    if (feed < TopLevelFeedCount)
        return {};
    QStringList folders{folderName(feed % FolderCount)};
    if (feed % 11 == 0)
        folders.append(folderName((feed + 7) % FolderCount));
    return folders;
}

QVariantMap LargeReaderAccount::item(int feed, int index) const
{
    // For example, feed 2, index 3 gives NewestCrawlMsec − 3·420000 − 2000. A negative index gives
    // a later time, so index −1 is seven minutes newer than index 0.
    const qint64 crawlMsec = NewestCrawlMsec - qint64(index) * ItemSpacingMsec - feed * 1000;
    QStringList categories{m_reader.stateId("reading-list")};
    for (const QString &folder : foldersOfFeed(feed))
        categories.append(m_reader.labelId(folder));
    // Older items are mostly read; the newest few are fresh.
    const bool read = index > 12 || (index >= 0 && (feed + index) % 3 == 0);
    // A new item (negative index) is always unread because the index >= 0 test fails. For example,
    // feed 4, index 2 is read because (4+2)%3 == 0, and every index above 12 is read.
    categories.append(m_reader.stateId(read ? "read" : "fresh"));
    // Starred when (feed·7 + index) % 19 == 2; for example, feed 0, index 2.
    if ((feed * 7 + index) % 19 == 2)
        categories.append(m_reader.stateId("starred"));
    // Shared to the broadcast stream of person (feed+index)%3; for example, feed 20, index 3 gives
    // 23, which goes to person 2. This stream has no "/label/", so publishUnreadCounts never
    // counts it.
    if ((feed + index) % 23 == 0)
        categories.append(personStream((feed + index) % PeopleFollowed));
    const QString title = QStringLiteral("Feed %1 & co").arg(feed);
    // The id is feed·100000 + 50000 + index in 16 hex digits. The 50000 offset keeps negative
    // indexes down to −50000 inside the feed's own block. published and updated are in seconds;
    // timestampUsec is in microseconds, as a string.
    return {
        {"id", QStringLiteral("tag:google.com,2005:reader/item/%1").arg(qint64(feed) * 100000 + 50000 + index, 16, 16, QLatin1Char('0'))},
        {"title", QStringLiteral("Item %1 of %2").arg(index).arg(title)},
        {"crawlTimeMsec", QString::number(crawlMsec)},
        {"timestampUsec", QString::number(crawlMsec * 1000)},
        {"published", crawlMsec / 1000},
        {"updated", crawlMsec / 1000},
        {"categories", categories},
        {"alternate", QVariantList{QVariantMap{{"href", QStringLiteral("http://feeds%1.example.com/%2").arg(feed).arg(index)},
                                               {"type", "text/html"}}}},
        {"summary", QVariantMap{{"direction", "ltr"}, {"content", paragraph(index).repeated(1 + qAbs(index) % 4)}}},
        {"author", QStringLiteral("Author %1").arg(qAbs(index) % 5)},
        {"origin", QVariantMap{{"streamId", feedId(feed)}, {"title", title},
                               {"htmlUrl", QStringLiteral("http://feeds%1.example.com/").arg(feed)}}},
    };
}

QByteArray LargeReaderAccount::streamContents(int feed, int count) const
{
    QVariantList items;
    // Only the original items, from index 0 (the newest) onward; new negative-index items never
    // appear here.
    for (int i = 0; i < count; ++i)
        items.append(item(feed, i));
    const QVariantMap reply{{"direction", "ltr"}, {"id", feedId(feed)}, {"items", items}, {"continuation", "CJ2r8qfxvasC"}};
    return QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
}

void LargeReaderAccount::addNewItems(int round, int perFeed)
{
    // Round r takes feeds r%5, r%5+5, and so on; round 7, for example, takes feeds 2, 7, … 497.
    // The post-increment on m_newItems[f] (which starts at 0 when first used) gives the first new
    // item index −1, then −2, and so on.
    for (int f = round % 5; f < FeedCount; f += 5) {
        for (int k = 0; k < perFeed; ++k)
            m_reader.addItem(item(f, -1 - m_newItems[f]++));
    }
    publishUnreadCounts();
}

void LargeReaderAccount::publishUnreadCounts()
{
    // Cleared first so that a stream with no unread items left keeps no earlier count.
    m_reader.clearUnreadCounts();
    QMap<QString, qint64> counts;
    QMap<QString, qint64> newest;
    for (int f = 0; f < FeedCount; ++f) {
        // Starting at −m_newItems.value(f) includes every added item; value() gives 0 for feeds
        // never touched.
        for (int i = -m_newItems.value(f); i < ItemsPerFeed; ++i) {
            const QVariantMap unread = item(f, i);
            const QStringList categories = unread.value("categories").toStringList();
            if (categories.contains(m_reader.stateId("read")))
                continue;
            // A count goes to each category containing "/label/", plus the reading list and the
            // feed itself. A feed in two folders therefore counts in both. Starred, fresh and
            // person streams are not counted.
            QStringList streams = categories.filter("/label/");
            streams.append({m_reader.stateId("reading-list"), feedId(f)});
            for (const QString &stream : std::as_const(streams)) {
                counts[stream] += 1;
                // newest holds the largest timestampUsec per stream; value() starts a new stream
                // at 0.
                newest[stream] = std::max(newest.value(stream), unread.value("timestampUsec").toLongLong());
            }
        }
    }
    // Only streams with at least one unread item get a count, together with the newest item's
    // timestamp as a string.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        m_reader.setUnreadCount(it.key(), it.value(), QString::number(newest.value(it.key())));
}
