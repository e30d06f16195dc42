/*
 * Sets up a separate account for the item-list benchmarks and tears it down again. The constructor
 * registers an account in the shared configuration and makes it current. It then creates one
 * subscription tag, fills it with count generated items, optionally writes a thumbnail file for
 * each, and saves the store. The destructor clears the current account, closes the database,
 * removes the account, and deletes the documents and caches directories. Both ends act on the
 * process-wide configuration and current account.
 */
#include "ItemListBenchAccount.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <QDir>
#include <QImage>

namespace {

const QString Email = QStringLiteral("bench@example.com");
constexpr qint64 NewestMsec = 1796083200000; // 2026-12-01
// Item i is crawled i × 17 minutes before the newest one. For 5,000 items that spans 85,000
// minutes, about 59 days.
constexpr qint64 SpacingMsec = 17 * 60 * 1000;

} // namespace

ItemListBenchAccount::ItemListBenchAccount(int count, bool thumbnails, const std::function<QString(int)> &summaryOf)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->addAccount({{"AccountEmail", Email}, {"AccountPassword", "secret"}});
    configuration->setCurrentAccountEmail(Email);
    // The reload happens after the email is made current, so m_account is the account just added.
    m_account = GRAccount::reloadCurrentAccount();
    store::Context *context = m_account->context();
    m_feed = GRTag::createNewTagInManagedObjectContext(context);
    m_feed->setType(GRTag::SubscriptionType);
    m_feed->setId(QStringLiteral("feed/http://bench.example/rss"));
    m_feed->setTitle(QStringLiteral("Bench"));
    m_account->addTagsObject(m_feed);

    QImage thumbnail(100, 100, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 120, 200));
    const QString shortSummary = QStringLiteral("A summary long enough to wrap over the row's lines as feed "
                                                "summaries do, with a few more words to fill the last one.");
    for (int i = 0; i < count; ++i) {
        // The index is written as 16 zero-padded hex digits, so i = 255 ends in
        // "00000000000000ff".
        const QString id = QStringLiteral("tag:google.com,2005:reader/item/%1").arg(i, 16, 16, QLatin1Char('0'));
        const qint64 crawl = NewestMsec - i * SpacingMsec;
        GRItem *item = GRItem::createWithDic({{"id", id},
                                              {"title", QStringLiteral("Item %1 of the bench feed").arg(i)},
                                              {"published", crawl / 1000},
                                              {"crawlTimeMsec", QString::number(crawl)},
                                              {"alternate", QVariantList{QVariantMap{{"href", QStringLiteral("http://bench.example/%1").arg(i)}}}},
                                              {"summary", QVariantMap{{"content", summaryOf ? summaryOf(i) : shortSummary}}},
                                              {"origin", QVariantMap{{"streamId", m_feed->id()}, {"title", "Bench"}}}},
                                             m_feed);
        // Items 0, 4, 8 … are read, which leaves three in four unread. Every seventh item, from 0
        // on, is starred.
        item->setRead(i % 4 == 0);
        item->setStarred(i % 7 == 0);
        if (thumbnails) {
            const QString name = QStringLiteral("thumb-%1.png").arg(i);
            // Every item gets the same blue 100×100 image, saved under its own file name in the
            // account's thumbnail location.
            thumbnail.save(m_account->pathForDownloadedThumbImage(name), "PNG");
            item->setThumbPictureName(name);
        }
        m_items.append(item);
    }
    // All items are added to the feed in one call after the loop, then saved together.
    m_feed->addItems(QSet<GRItem *>(m_items.begin(), m_items.end()));
    GRCoreData::save(context);
}

ItemListBenchAccount::~ItemListBenchAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // The current account is cleared and reloaded before the database is closed and the account
    // removed.
    configuration->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    configuration->removeAccountByEmail(Email);
    // This deletes the whole documents and caches directories, not only the files this class
    // wrote.
    QDir(foundation::StandardPaths::documentsPath()).removeRecursively();
    QDir(foundation::StandardPaths::cachesPath()).removeRecursively();
}
