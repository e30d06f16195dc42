/*
 * Builds Reader-style items whose links and pictures point at the fake web site, and adds them to
 * the fake reader. It also tracks each feed's unread count and newest crawl time, and collects the
 * site addresses the items use. The addArticle variants all funnel into addArticleAt, which adds
 * the item through addItem and records its slug.
 */
#include "support/SiteItems.h"

#include "support/FakeGoogleReader.h"
#include "support/FakeWebSite.h"

#include <QSize>
#include <QVariantMap>

namespace testsupport {

QString SiteItems::addItem(const QString &feed, const QString &slug, const QString &link, const QStringList &pictureUrls)
{
    // Each item is crawled one minute after the one before. The first is at 1300000060000 ms with
    // id …/1001, and the second is at 1300000120000 ms with id …/1002.
    const qint64 crawl = 1300000000000 + qint64(++m_itemCount) * 60000;
    const QString id = QStringLiteral("tag:google.com,2005:reader/item/%1").arg(1000 + m_itemCount);
    m_reader.addItem({
        {"id", id},
        {"title", FakeWebSite::articleTitle(slug)},
        {"crawlTimeMsec", QString::number(crawl)},
        {"timestampUsec", QString::number(crawl * 1000)},
        {"published", crawl / 1000},
        {"categories", QStringList{m_reader.stateId("reading-list")}},
        {"alternate", QVariantList{QVariantMap{{"href", link}, {"type", "text/html"}}}},
        {"summary", QVariantMap{{"content", FakeWebSite::summary(slug, pictureUrls)}}},
        {"origin", QVariantMap{{"streamId", feed}, {"title", feed}, {"htmlUrl", m_site.siteUrl("harbour")}}},
    });
    // Keeps the newest crawl time per feed; a feed not seen before starts from 0.
    m_newest[feed] = std::max(m_newest.value(feed), crawl);
    m_counts[feed] += 1;
    // The newest time is given in microseconds, as the items' timestampUsec values are.
    m_reader.setUnreadCount(feed, m_counts[feed], QString::number(m_newest[feed] * 1000));
    m_feedOfItem[id] = feed;
    // Only addresses under the site's base URL are kept, each once, in the order they first
    // appear.
    for (const QString &address : QStringList{link} + pictureUrls) {
        if (address.startsWith(m_site.baseUrl()) && !m_addresses.contains(address))
            m_addresses.append(address);
    }
    return id;
}

QString SiteItems::addArticle(const QString &feed, const QString &slug, const QSize &pictureSize)
{
    return addArticleShowing(feed, slug, m_site.pictureUrl(slug, pictureSize));
}

QString SiteItems::addArticleShowing(const QString &feed, const QString &slug, const QString &pictureUrl)
{
    return addArticleAt(feed, slug, m_site.articleUrl(slug), pictureUrl);
}

QString SiteItems::addArticleAt(const QString &feed, const QString &slug, const QString &link, const QString &pictureUrl)
{
    const QString id = addItem(feed, slug, link, {pictureUrl});
    m_slugs[id] = slug;
    return id;
}

QStringList SiteItems::siteAddresses() const
{
    return m_addresses;
}

} // namespace testsupport
