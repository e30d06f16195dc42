#pragma once

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace testsupport {

// A small Google Reader service for tests: ClientLogin, the edit token, the XML lists (tags,
// subscriptions, friends), the JSON unread counts and recommendations, stream contents and the
// edit calls, over one in-memory account that tests seed and inspect. Every API call checks the
// "GoogleLogin auth=" header (401 without it) and every edit its "T" token (400 otherwise).
//
//     FakeGoogleReader reader;                  // account "reader@example.com" / "secret"
//     reader.addSubscription("feed/http://a.example/rss", "A", {"Tech"});
//     Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
//
// A scripted fault replaces the answer of one path until it is cleared (reader.setFault(...)).
class FakeGoogleReader {
public:
    static inline const QString DefaultEmail = QStringLiteral("reader@example.com");
    static inline const QString DefaultPassword = QStringLiteral("secret");
    static inline const QString DefaultUserId = QStringLiteral("01723985647382910564");

    FakeGoogleReader();
    ~FakeGoogleReader();
    FakeGoogleReader(const FakeGoogleReader &) = delete;
    FakeGoogleReader &operator=(const FakeGoogleReader &) = delete;

    FakeHttpServer &server() { return m_server; }

    // The account.
    void setCredentials(const QString &email, const QString &password);
    QString auth() const;             // the value a successful sign-in hands out
    // Every sign-in handed out so far is refused from now on (401); signing in again works.
    void revokeSessions();
    void setToken(const QString &token);
    QString userId() const { return m_userId; }
    // "user/<id>/label/<name>" and "user/<id>/state/com.google/<state>" for the account's user.
    QString labelId(const QString &name) const;
    QString stateId(const QString &state) const;

    // Tags (labels and state streams), in list order. A label named by a subscription is listed too.
    void addTag(const QString &id);
    void removeTag(const QString &id);
    // Labels by name; each becomes {"id": labelId(name), "label": name}.
    void addSubscription(const QString &id, const QString &title, const QStringList &labels = {},
                         const QString &firstItemMsec = QStringLiteral("1288400000000"));
    void setSubscriptionLabels(const QString &id, const QStringList &labels);
    void removeSubscription(const QString &id);
    // A followed person: its object as the friend list sends it ("stream", "types", "displayName"…).
    void addFriend(const QVariantMap &person);
    void removeFriend(const QString &stream);
    void setUnreadCount(const QString &id, qint64 count, const QString &newestItemTimestampUsec);
    void clearUnreadCounts();
    void setUnreadCountsDenied(bool denied);
    void addRecommendation(const QString &streamId, const QString &title,
                           const QString &firstItemMsec = QStringLiteral("1288400000000"));
    void clearRecommendations();
    // The JSON reply of "/reader/api/0/stream/contents/<escaped stream id>".
    void setStreamContents(const QString &streamId, const QByteArray &json);
    // An item as the stream calls send it ("id", "crawlTimeMsec", "categories" with full ids,
    // "origin" {"streamId"…}…). A stream without canned contents pages through the items that
    // name it in their categories or origin (see streamPage).
    void addItem(const QVariantMap &item);
    // One page of a stream over the added items: newest first ("r" = "o": oldest first), none
    // in the state "xt", none crawled before the second "ot", "n" items (default 20) from the
    // continuation "c" on; "continuation" names the next page when there is one.
    QVariantMap streamPage(const QString &streamId, const QMap<QString, QString> &query) const;

    // Faults by path (e.g. "/reader/api/0/tag/list").
    void setFault(const QByteArray &path, const FakeReply &reply);
    void clearFault(const QByteArray &path);
    // While down, every call fails as on a dead network: the connection closes unanswered.
    void setNetworkDown(bool down);
    // The calls on a held path wait unanswered until it is released, then are answered as the
    // service stands by then: a test decides which of several replies a client meets first.
    void holdReplies(const QByteArray &path);
    void releaseReplies(const QByteArray &path);

    // Edit calls received with a valid token: {"path": …, plus each decoded form field}.
    QList<QVariantMap> edits() const;
    // Requests received on a path (count).
    int requestCount(const QByteArray &path) const;

    // Replies as the service writes them (also for tests that parse them alone).
    QByteArray tagListXml() const;
    QByteArray subscriptionListXml() const;
    QByteArray friendListXml() const;
    QByteArray unreadCountJson() const;
    QByteArray recommendationListJson() const;

    // Form or query text decoded as a server does ("+" is a space).
    static QMap<QString, QString> decodeForm(const QByteArray &text);

private:
    using Handler = FakeHttpServer::Handler;
    void routeAuthorized(const QByteArray &method, const QByteArray &path, Handler handler);
    FakeReply signIn(const ReceivedRequest &request) const;
    FakeReply edit(const ReceivedRequest &request);
    FakeReply streamContents(const ReceivedRequest &request) const;
    bool isAuthorized(const ReceivedRequest &request) const;
    std::optional<FakeReply> faultFor(const QByteArray &path) const;
    void waitWhileHeld(const QByteArray &path) const;

    // An added item with what every page reads of it, worked out once: a large account's sync
    // asks for hundreds of pages.
    struct StoredItem {
        QVariantMap fields;
        QStringList categories;
        qint64 crawlTimeMsec = 0;
        QByteArray json; // compact
    };
    struct Page {
        QString stream;
        QList<const StoredItem *> items;
        QString continuation; // empty on the last page
    };
    // Callers hold m_mutex.
    Page pageOf(const QString &streamId, const QMap<QString, QString> &query) const;

    mutable std::mutex m_mutex;
    QString m_email = DefaultEmail;
    QString m_password = DefaultPassword;
    int m_session = 0;
    QString m_userId = DefaultUserId;
    QString m_token = QStringLiteral("Zx8CLaCIKRJGlPeC2Xp0kw");
    QStringList m_tags;
    QVariantList m_subscriptions;
    QVariantList m_friends;
    QVariantList m_unreadCounts;
    bool m_denied = false;
    QVariantList m_recommendations;
    QMap<QString, QByteArray> m_streams;
    QList<StoredItem> m_items;
    QHash<QString, QList<qsizetype>> m_itemsByStream; // indexes into m_items
    QMap<QByteArray, FakeReply> m_faults;
    bool m_networkDown = false;
    QList<QByteArray> m_heldPaths;
    mutable std::condition_variable m_released;
    QList<QVariantMap> m_edits;
    FakeHttpServer m_server;
};

} // namespace testsupport
