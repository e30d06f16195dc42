#include "support/TextItems.h"

#include "support/FakeGoogleReader.h"

#include <QCryptographicHash>
#include <QVariantMap>

namespace testsupport {

// Adds count long text items to one feed of the fake reader, newest first, and sets that feed's
// unread count to count.
QStringList addTextItems(FakeGoogleReader &reader, const QString &feed, int count)
{
    constexpr qint64 NewestCrawlMsec = 1300000000000;
    // The first 8 hex digits of the feed name's MD5 keep the ids of different feeds apart.
    const QString feedPart = QString::fromLatin1(QCryptographicHash::hash(feed.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        // Item i is i minutes older than item 0, so item 0 is at 1300000000000 ms and item 2 is at
        // 1299999880000 ms.
        const qint64 crawl = NewestCrawlMsec - qint64(i) * 60000;
        // The index is written as 8 zero-padded hex digits, so i=26 gives 0000001a.
        const QString id = QStringLiteral("tag:google.com,2005:reader/item/%1%2").arg(feedPart).arg(i, 8, 16, QChar('0'));
        reader.addItem({
            {"id", id},
            {"title", QStringLiteral("Item %1 of %2").arg(i).arg(feed)},
            {"crawlTimeMsec", QString::number(crawl)},
            {"timestampUsec", QString::number(crawl * 1000)},
            {"published", crawl / 1000},
            {"categories", QStringList{reader.stateId(QStringLiteral("reading-list"))}},
            {"summary", QVariantMap{{"content", QStringLiteral("<p>%1</p>").arg(QString(3000, QChar('a' + i % 26)))}}},
            {"origin", QVariantMap{{"streamId", feed}, {"title", feed}}},
        });
        ids.append(id);
    }
    // The newest timestamp, in microseconds, is item 0's crawl time.
    reader.setUnreadCount(feed, count, QString::number(NewestCrawlMsec * 1000));
    return ids;
}

} // namespace testsupport
