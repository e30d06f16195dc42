#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QSize;

namespace testsupport {

class FakeGoogleReader;
class FakeWebSite;

// Items of feeds whose links and pictures are on the fake web site, added to the fake Google
// Reader service; each feed's unread count and newest time follow, as the service reports them.
class SiteItems {
public:
    SiteItems(FakeGoogleReader &reader, const FakeWebSite &site) : m_reader(reader), m_site(site) {}

    // An item of the feed with the pictures in its summary and the address behind its link;
    // answers its id.
    QString addItem(const QString &feed, const QString &slug, const QString &link, const QStringList &pictureUrls);
    // An article of the site (or behind another link) showing one picture.
    QString addArticle(const QString &feed, const QString &slug, const QSize &pictureSize);
    QString addArticleShowing(const QString &feed, const QString &slug, const QString &pictureUrl);
    QString addArticleAt(const QString &feed, const QString &slug, const QString &link, const QString &pictureUrl);

    QString feedOf(const QString &id) const { return m_feedOfItem.value(id); }
    // The article's slug; empty for an item that is not an article.
    QString slugOf(const QString &id) const { return m_slugs.value(id); }
    // Every link and picture of the items that is on the site, once each.
    QStringList siteAddresses() const;

private:
    FakeGoogleReader &m_reader;
    const FakeWebSite &m_site;
    int m_itemCount = 0;
    QMap<QString, qint64> m_newest;
    QMap<QString, int> m_counts;
    QMap<QString, QString> m_feedOfItem;
    QMap<QString, QString> m_slugs;
    QStringList m_addresses;
};

} // namespace testsupport
