/*
 * Fakes a feed-reader API server on top of the in-process server `m_server`. The constructor
 * registers routes for sign-in, the token, the tag, subscription and friend lists, unread counts,
 * recommendations and stream contents, and sends every API POST to edit(). Each route first blocks
 * while its path is held, then returns any fault set for that path, or a dropped reply while the
 * network is down. Authorized routes then compare the Authorization header with auth(), which
 * derives from the credentials and a session counter. Tests fill the state through setters on
 * their own thread, while handlers read it on server threads. All state is guarded by `m_mutex`,
 * and items are stored once and indexed per stream.
 */
#include "support/FakeGoogleReader.h"

#include "support/ReaderXmlWriter.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace testsupport {

namespace {

// This prefix is shared by the route paths and by streamContents(), which strips it to recover the
// stream id.
const QByteArray kApi = "/reader/api/0/";

// Builds subscription categories. For example, user id "u1" and label "News" give {id
// "user/u1/label/News", label "News"}.
QVariantList categoriesFor(const QString &userId, const QStringList &labels)
{
    QVariantList categories;
    for (const QString &label : labels)
        categories.append(QVariantMap{{"id", QStringLiteral("user/%1/label/%2").arg(userId, label)}, {"label", label}});
    return categories;
}

} // namespace

FakeGoogleReader::FakeGoogleReader()
{
    // Sign-in skips the authorization check because it is where the auth value is handed out. It
    // still honours holds and faults.
    m_server.route("POST", "/accounts/ClientLogin", [this](const ReceivedRequest &r) {
        waitWhileHeld(r.path);
        if (const std::optional<FakeReply> fault = faultFor(r.path))
            return *fault;
        return signIn(r);
    });
    routeAuthorized("GET", kApi + "token", [this](const ReceivedRequest &) {
        // Locked because setToken() may run on the test thread while a server thread answers.
        std::lock_guard lock(m_mutex);
        return FakeReply::text(m_token.toUtf8());
    });
    routeAuthorized("GET", kApi + "tag/list",
                    [this](const ReceivedRequest &) { return FakeReply::text(tagListXml(), "text/xml"); });
    routeAuthorized("GET", kApi + "subscription/list",
                    [this](const ReceivedRequest &) { return FakeReply::text(subscriptionListXml(), "text/xml"); });
    routeAuthorized("GET", kApi + "friend/list",
                    [this](const ReceivedRequest &) { return FakeReply::text(friendListXml(), "text/xml"); });
    routeAuthorized("GET", kApi + "unread-count", [this](const ReceivedRequest &) {
        return FakeReply::text(unreadCountJson(), "application/json");
    });
    routeAuthorized("GET", kApi + "recommendation/list", [this](const ReceivedRequest &) {
        return FakeReply::text(recommendationListJson(), "application/json");
    });
    // streamContents() treats whatever follows "stream/contents/" in the path as the stream id.
    routeAuthorized("GET", kApi + "stream/contents/*", [this](const ReceivedRequest &r) { return streamContents(r); });
    // Every API POST is recorded by edit(), whatever its path, once the token matches.
    routeAuthorized("POST", kApi + "*", [this](const ReceivedRequest &r) { return edit(r); });
}

FakeGoogleReader::~FakeGoogleReader()
{
    // The server stops only once every call it is answering has ended.
    {
        std::lock_guard lock(m_mutex);
        // Without clearing, a handler blocked in waitWhileHeld() would never return, and the
        // server could not stop.
        m_heldPaths.clear();
    }
    // Notified after the lock is released so that woken handlers can take the mutex at once.
    m_released.notify_all();
}

void FakeGoogleReader::routeAuthorized(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // The order is hold, then fault, then authorization: a set fault replaces even a 401, and a
    // held request is checked against the credentials as they stand on release.
    m_server.route(method, path, [this, handler](const ReceivedRequest &r) {
        waitWhileHeld(r.path);
        if (const std::optional<FakeReply> fault = faultFor(r.path))
            return *fault;
        if (!isAuthorized(r))
            return FakeReply::status(401, "<HTML><TITLE>Unauthorized</TITLE></HTML>");
        return handler(r);
    });
}

// The account

void FakeGoogleReader::setCredentials(const QString &email, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_email = email;
    m_password = password;
}

QString FakeGoogleReader::auth() const
{
    std::lock_guard lock(m_mutex);
    // A SHA-1 hex digest of email, password and session number. It changes when the credentials
    // change or revokeSessions() bumps the session, after which requests carrying the old value
    // get 401.
    return QString::fromLatin1(
        QCryptographicHash::hash((m_email + m_password + QString::number(m_session)).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

void FakeGoogleReader::revokeSessions()
{
    std::lock_guard lock(m_mutex);
    ++m_session;
}

void FakeGoogleReader::setToken(const QString &token)
{
    std::lock_guard lock(m_mutex);
    m_token = token;
}

QString FakeGoogleReader::labelId(const QString &name) const
{
    return QStringLiteral("user/%1/label/%2").arg(m_userId, name);
}

QString FakeGoogleReader::stateId(const QString &state) const
{
    return QStringLiteral("user/%1/state/com.google/%2").arg(m_userId, state);
}

void FakeGoogleReader::addTag(const QString &id)
{
    std::lock_guard lock(m_mutex);
    // Skips duplicates, so the tag list names each id once.
    if (!m_tags.contains(id))
        m_tags.append(id);
}

void FakeGoogleReader::removeTag(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_tags.removeAll(id);
}

void FakeGoogleReader::addSubscription(const QString &id, const QString &title, const QStringList &labels,
                                       const QString &firstItemMsec)
{
    // Called before taking the lock because addTag() locks `m_mutex` itself, and std::mutex is not
    // recursive.
    for (const QString &label : labels)
        addTag(labelId(label));
    std::lock_guard lock(m_mutex);
    m_subscriptions.append(QVariantMap{{"id", id},
                                       {"title", title},
                                       {"categories", categoriesFor(m_userId, labels)},
                                       {"sortid", QString::number(0x5E8B1C07 + m_subscriptions.size(), 16).toUpper()},
                                       {"firstitemmsec", firstItemMsec.toLongLong()},
                                       {"htmlUrl", QStringLiteral("http://example.com/")}});
}

void FakeGoogleReader::setSubscriptionLabels(const QString &id, const QStringList &labels)
{
    for (const QString &label : labels)
        addTag(labelId(label));
    std::lock_guard lock(m_mutex);
    // Updates every subscription with this id and does nothing when none matches.
    for (QVariant &subscription : m_subscriptions) {
        QVariantMap map = subscription.toMap();
        if (map.value("id") == id) {
            map.insert("categories", categoriesFor(m_userId, labels));
            subscription = map;
        }
    }
}

void FakeGoogleReader::removeSubscription(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_subscriptions.removeIf([&](const QVariant &s) { return s.toMap().value("id") == id; });
}

void FakeGoogleReader::addFriend(const QVariantMap &person)
{
    std::lock_guard lock(m_mutex);
    m_friends.append(person);
}

void FakeGoogleReader::removeFriend(const QString &stream)
{
    std::lock_guard lock(m_mutex);
    m_friends.removeIf([&](const QVariant &f) { return f.toMap().value("stream") == stream; });
}

void FakeGoogleReader::setUnreadCount(const QString &id, qint64 count, const QString &newestItemTimestampUsec)
{
    std::lock_guard lock(m_mutex);
    // Drops any earlier entry for the id, so each id appears once in the reply.
    m_unreadCounts.removeIf([&](const QVariant &c) { return c.toMap().value("id") == id; });
    m_unreadCounts.append(QVariantMap{{"id", id}, {"count", count}, {"newestItemTimestampUsec", newestItemTimestampUsec}});
}

void FakeGoogleReader::clearUnreadCounts()
{
    std::lock_guard lock(m_mutex);
    m_unreadCounts.clear();
}

void FakeGoogleReader::setUnreadCountsDenied(bool denied)
{
    std::lock_guard lock(m_mutex);
    // While set, unreadCountJson() replies only {"denied":true}, hiding the stored counts.
    m_denied = denied;
}

void FakeGoogleReader::addRecommendation(const QString &streamId, const QString &title, const QString &firstItemMsec)
{
    std::lock_guard lock(m_mutex);
    m_recommendations.append(QVariantMap{{"streamId", streamId},
                                         {"title", title},
                                         {"firstitemmsec", firstItemMsec},
                                         {"snippet", QString()},
                                         {"impressionTime", 1288396844}});
}

void FakeGoogleReader::clearRecommendations()
{
    std::lock_guard lock(m_mutex);
    m_recommendations.clear();
}

void FakeGoogleReader::setStreamContents(const QString &streamId, const QByteArray &json)
{
    std::lock_guard lock(m_mutex);
    // Canned JSON for a stream id takes precedence in streamContents() over pages built from added
    // items.
    m_streams.insert(streamId, json);
}

void FakeGoogleReader::addItem(const QVariantMap &item)
{
    // Built before locking: the categories, crawl time and compact JSON are computed once, and the
    // JSON is later spliced into stream replies byte for byte.
    StoredItem stored{item, item.value("categories").toStringList(), item.value("crawlTimeMsec").toLongLong(),
                      QJsonDocument(QJsonObject::fromVariantMap(item)).toJson(QJsonDocument::Compact)};
    std::lock_guard lock(m_mutex);
    // Listed under every stream that names it: a page then reads its own stream's items only.
    QStringList streams = stored.categories;
    // The item's origin stream is listed too. removeDuplicates() keeps an item once per stream
    // when its origin is also one of its categories, and empty names are skipped.
    streams.append(item.value("origin").toMap().value("streamId").toString());
    streams.removeDuplicates();
    for (const QString &stream : std::as_const(streams))
        if (!stream.isEmpty())
            m_itemsByStream[stream].append(m_items.size());
    m_items.append(std::move(stored));
}

FakeGoogleReader::Page FakeGoogleReader::pageOf(const QString &streamId, const QMap<QString, QString> &query) const
{
    // Clients name their own states with "user/-/".
    const QString own = QStringLiteral("user/%1/").arg(m_userId);
    // Both callers hold `m_mutex` while this runs. Replaces the 7-character "user/-/" prefix, e.g.
    // "user/-/state/com.google/read" becomes the same path under the own user id.
    const auto full = [&own](QString id) { return id.startsWith("user/-/") ? id.replace(0, 7, own) : id; };
    Page page;
    page.stream = full(streamId);
    // `xt` names a tag whose items are left out; it is absent when the query has no `xt`.
    const QString excluded = query.contains("xt") ? full(query.value("xt")) : QString();
    // `ot` is a lower bound in seconds on crawl time; a missing value gives 0.
    const qint64 oldestSecond = query.value("ot").toLongLong();

    QList<const StoredItem *> listed;
    for (const qsizetype index : m_itemsByStream.value(page.stream)) {
        const StoredItem &item = m_items.at(index);
        if ((!excluded.isEmpty() && item.categories.contains(excluded)) || item.crawlTimeMsec / 1000 < oldestSecond)
            continue;
        listed.append(&item);
    }
    // `r=o` lists oldest first, and anything else newest first. The stable sort keeps insertion
    // order among equal crawl times.
    const bool oldestFirst = query.value("r") == "o";
    std::stable_sort(listed.begin(), listed.end(), [oldestFirst](const StoredItem *a, const StoredItem *b) {
        return oldestFirst ? a->crawlTimeMsec < b->crawlTimeMsec : a->crawlTimeMsec > b->crawlTimeMsec;
    });

    // A continuation such as "C40" resumes at index 40; a missing or other value starts at 0.
    const qsizetype from = query.value("c").startsWith('C') ? query.value("c").mid(1).toLongLong() : 0;
    const qsizetype count = query.contains("n") ? query.value("n").toLongLong() : 20;
    page.items = listed.mid(from, count);
    // With 45 listed, no `c` and the default 20, items 0–19 come back with continuation "C20".
    // With c=C40, items 40–44 come back with none, since 60 ≥ 45.
    if (from + count < listed.size())
        page.continuation = QStringLiteral("C%1").arg(from + count);
    return page;
}

QVariantMap FakeGoogleReader::streamPage(const QString &streamId, const QMap<QString, QString> &query) const
{
    std::lock_guard lock(m_mutex);
    // Returns the same page streamContents() would serve, as a variant map that tests can inspect.
    const Page found = pageOf(streamId, query);
    QVariantList items;
    for (const StoredItem *item : found.items)
        items.append(item->fields);
    QVariantMap page{{"id", found.stream}, {"items", items}};
    if (!found.continuation.isEmpty())
        page.insert("continuation", found.continuation);
    return page;
}

void FakeGoogleReader::setFault(const QByteArray &path, const FakeReply &reply)
{
    std::lock_guard lock(m_mutex);
    m_faults.insert(path, reply);
}

void FakeGoogleReader::clearFault(const QByteArray &path)
{
    std::lock_guard lock(m_mutex);
    m_faults.remove(path);
}

void FakeGoogleReader::setNetworkDown(bool down)
{
    std::lock_guard lock(m_mutex);
    m_networkDown = down;
}

void FakeGoogleReader::holdReplies(const QByteArray &path)
{
    std::lock_guard lock(m_mutex);
    // Appending allows a path to be held twice; releaseReplies() removes every copy at once.
    m_heldPaths.append(path);
}

void FakeGoogleReader::releaseReplies(const QByteArray &path)
{
    {
        std::lock_guard lock(m_mutex);
        m_heldPaths.removeAll(path);
    }
    m_released.notify_all();
}

void FakeGoogleReader::waitWhileHeld(const QByteArray &path) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is rechecked on every wake, so a release of a different path leaves this
    // request held.
    m_released.wait(lock, [&] { return !m_heldPaths.contains(path); });
}

QList<QVariantMap> FakeGoogleReader::edits() const
{
    std::lock_guard lock(m_mutex);
    return m_edits;
}

int FakeGoogleReader::requestCount(const QByteArray &path) const
{
    int count = 0;
    // Counts requests in the server's list whose path matches exactly. The query is a separate
    // field and does not affect the match.
    for (const ReceivedRequest &request : m_server.requests())
        count += request.path == path;
    return count;
}

// Replies

QByteArray FakeGoogleReader::tagListXml() const
{
    std::lock_guard lock(m_mutex);
    QVariantList tags;
    for (const QString &id : m_tags)
        tags.append(QVariantMap{{"id", id}, {"sortid", QString::number(0xA09F7D31u - tags.size(), 16).toUpper()}});
    return ReaderXmlWriter::listDocument(QStringLiteral("tags"), tags);
}

QByteArray FakeGoogleReader::subscriptionListXml() const
{
    std::lock_guard lock(m_mutex);
    return ReaderXmlWriter::listDocument(QStringLiteral("subscriptions"), m_subscriptions);
}

QByteArray FakeGoogleReader::friendListXml() const
{
    std::lock_guard lock(m_mutex);
    return ReaderXmlWriter::listDocument(QStringLiteral("friends"), m_friends);
}

QByteArray FakeGoogleReader::unreadCountJson() const
{
    std::lock_guard lock(m_mutex);
    QJsonObject reply{{"max", 1000}, {"unreadcounts", QJsonArray::fromVariantList(m_unreadCounts)}};
    // The denied reply replaces the whole object, including `max`.
    if (m_denied)
        reply = QJsonObject{{"denied", true}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray FakeGoogleReader::recommendationListJson() const
{
    std::lock_guard lock(m_mutex);
    return QJsonDocument(QJsonObject{{"recs", QJsonArray::fromVariantList(m_recommendations)}})
        .toJson(QJsonDocument::Compact);
}

// Handlers (server threads)

QMap<QString, QString> FakeGoogleReader::decodeForm(const QByteArray &text)
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        QByteArray key = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc"
        // decodes to "a b+c". A pair without '=' gets an empty value, and a repeated key keeps its
        // last value.
        key.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return fields;
}

FakeReply FakeGoogleReader::signIn(const ReceivedRequest &request) const
{
    const QMap<QString, QString> form = decodeForm(request.body);
    bool matches = false;
    {
        std::lock_guard lock(m_mutex);
        // Email, password and the service name "reader" must all match.
        matches = form.value("Email") == m_email && form.value("Passwd") == m_password
            && form.value("service") == "reader";
    }
    if (!matches)
        return FakeReply::status(403, "Error=BadAuthentication\n");
    // The SID and LSID lines are fixed; only the Auth line carries the current auth() value.
    return FakeReply::text("SID=DQAAAGgA7Zg8\nLSID=DQAAAGsAsGF\nAuth=" + auth().toUtf8() + "\n");
}

bool FakeGoogleReader::isAuthorized(const ReceivedRequest &request) const
{
    // Only an exact match of the whole header value is authorized.
    return request.header("Authorization") == "GoogleLogin auth=" + auth().toUtf8();
}

FakeReply FakeGoogleReader::edit(const ReceivedRequest &request)
{
    const QMap<QString, QString> form = decodeForm(request.body);
    std::lock_guard lock(m_mutex);
    // The token is checked under the same lock that records the edit. A wrong token gives 400 and
    // nothing is recorded.
    if (form.value("T") != m_token)
        return FakeReply::status(400, "Invalid token");
    // Records the path and every form field, including the token, for edits() to return.
    QVariantMap recorded{{"path", QString::fromUtf8(request.path)}};
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        recorded.insert(it.key(), it.value());
    m_edits.append(recorded);
    return FakeReply::text("OK");
}

FakeReply FakeGoogleReader::streamContents(const ReceivedRequest &request) const
{
    // The stream id arrives percent-encoded in the path, e.g. "user%2F-%2Fstate..." decodes to
    // "user/-/state...".
    const QString streamId =
        QUrl::fromPercentEncoding(request.path.mid(QByteArray(kApi + "stream/contents/").size()));
    std::lock_guard lock(m_mutex);
    const auto canned = m_streams.constFind(streamId);
    if (canned != m_streams.cend())
        return FakeReply::text(*canned, "application/json");

    // The page's object around the items' own JSON, as streamPage() lists it.
    const Page page = pageOf(streamId, decodeForm(request.query));
    // The envelope is written with an empty items array, which is then replaced by the stored item
    // JSON so the items keep the exact bytes they were added with.
    QJsonObject envelope{{"id", page.stream}, {"items", QJsonArray()}};
    if (!page.continuation.isEmpty())
        envelope.insert("continuation", page.continuation);
    QByteArray items = "[";
    for (const StoredItem *item : page.items) {
        // `items` starts as "[", so a size above 1 means an item is already in and a comma is
        // needed.
        if (items.size() > 1)
            items += ',';
        items += item->json;
    }
    items += ']';
    QByteArray body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    body.replace("\"items\":[]", "\"items\":" + items);
    return FakeReply::text(body, "application/json");
}

std::optional<FakeReply> FakeGoogleReader::faultFor(const QByteArray &path) const
{
    std::lock_guard lock(m_mutex);
    // A network that is down overrides per-path faults: every route gets a dropped reply.
    if (m_networkDown)
        return FakeReply().dropped();
    const auto fault = m_faults.constFind(path);
    if (fault == m_faults.cend())
        return std::nullopt;
    return *fault;
}

} // namespace testsupport
