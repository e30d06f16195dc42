#pragma once

#include "support/FakeWebSite.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {
class FakeGoogleReader;
}

// A realistic account made the same way every time and put into a fake Google Reader service:
// eight folders holding most of fifty feeds (some in two folders, some at the top level), a few
// people followed, some thousands of items of every feed, some read, starred or kept unread,
// and the unread counts the service reports for them. The same server serves the web behind the
// items (FakeWebSite): every item links to an article page and shows one or two pictures of
// varied sizes, every site has its icon and every person a photo; one feed links to a host that
// never resolves, one item to a page that stalls and one item shows a picture that never ends.
class ReaderAccountSeed {
public:
    struct Feed {
        QString id;
        QString title;
        QStringList folders; // names
        int number;          // the feed's place in the account as first made
    };

    static constexpr int FolderCount = 8;
    static constexpr int FeedCount = 50;
    static constexpr int TopLevelFeedCount = 6;
    static constexpr int DeadLinkFeed = 11; // its items link to a host that never resolves

    explicit ReaderAccountSeed(testsupport::FakeGoogleReader &reader);

    // A feed's address is on the site, which serves its icon; the site's base is the service's.
    QString feedId(int feed) const { return feedId(m_site.baseUrl(), feed); }
    static QString feedId(const QString &siteBaseUrl, int feed);
    // The shared-items stream of a person; person 1 has no display name.
    static QString personStream(int person);
    // The id of the item at that place of a feed's stream (0 is the newest).
    static QString itemId(int feed, int index);
    static QString stalledItemId() { return itemId(0, 1); }        // its link stalls
    static QString endlessPictureItemId() { return itemId(0, 2); } // one picture never ends

    const testsupport::FakeWebSite &site() const { return m_site; }
    // The pictures named in an item's summary, in order.
    QStringList pictureUrls(const QString &itemId) const;

    // Changes on the service, as made by the user elsewhere.
    void moveFeed(int feed, const QStringList &folders);
    void unsubscribe(int feed);
    void removeUnusedFolder(const QString &name);
    void unfollow(QString stream);
    // Items newer than any other, unread; the unread counts follow. Answers their ids.
    QStringList addNewItems(int feed, int count);

    const QStringList &folderNames() const { return m_folderNames; }
    const QList<Feed> &feeds() const { return m_feeds; }
    // The streams of the people followed (the service also lists people who are not followed).
    const QStringList &followedPeople() const { return m_followedPeople; }
    const QStringList &recommendations() const { return m_recommendations; }
    // Items by id, as the service sends them.
    const QMap<QString, QVariantMap> &items() const { return m_items; }
    // The unread counts the service reports, by stream id.
    const QMap<QString, qint64> &unreadCounts() const { return m_unreadCounts; }

private:
    void addFolders();
    void addFeeds();
    void addPeople();
    void addItems();
    void addItem(const Feed &feed, int index, qint64 crawlMsec, const QStringList &states);
    QStringList picturesOfItem(int feed, int index) const;
    QString linkOfItem(int feed, int index) const;
    Feed *feed(int n);
    void publishUnreadCounts();

    testsupport::FakeGoogleReader &m_reader;
    testsupport::FakeWebSite m_site;
    QStringList m_folderNames;
    QList<Feed> m_feeds;
    QStringList m_followedPeople;
    QStringList m_recommendations;
    QMap<QString, QVariantMap> m_items;
    QMap<QString, qint64> m_unreadCounts;
    QMap<QString, int> m_itemCounts; // by feed id
    QMap<QString, QStringList> m_pictureUrls; // by item id
};
