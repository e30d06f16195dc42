/*
 * Talks to the Zootool API. Each operation builds an address from the service's base URL, the API
 * key, an optional login flag and escaped query pairs, then runs it as a ZTFetch owned by the
 * proxy, so cancelFetches can drop them all. Replies are parsed as JSON. A failure leaves a
 * message in m_lastServerMessage and marks whether it came from transport or parsing, and a
 * rejected user clears the stored account. fetchSuccess, fetchList and the record calls turn the
 * parsed reply into what each caller expects, while a reachability watcher keeps m_zooDown
 * current.
 */
#include "sharing/zootool/ZTProxy.h"

#include "json/JTJsonParser.h"
#include "net/Endpoints.h"
#include "oauth/OAURLEncoding.h"
#include "platform/foundation/Log.h"
#include "platform/system/UrlCredentialStorage.h"
#include "platform/system/UrlRequest.h"
#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/zootool/APReachability.h"
#include "sharing/zootool/GRZootoolAccount.h"
#include "sharing/zootool/ZTFetch.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace {

QString encoded(const QString &value)
{
    // Values are escaped with the OAuth percent-encoding before they go into the query.
    return OAURLEncoding::URLEncodedString(value);
}

bool isSuccess(const QVariant &reply)
{
    // True only for a map whose "status" reads "success" in any letter case. So "SUCCESS" counts,
    // and the invalid reply of a failed fetch gives false.
    return reply.toMap().value(QStringLiteral("status")).toString().toLower() == QLatin1String("success");
}

// The service's words for a rejected user.
bool rejectsUser(const QString &message)
{
    // Only these exact texts match. A reply whose "msg" is one of them clears the stored account.
    return message == QLatin1String("Unknown User") || message == QLatin1String("Invalid Username or Password");
}

} // namespace

ZTProxy &ZTProxy::defaultProxy()
{
    // Made once and never deleted, so completions that capture it stay valid for the whole run.
    static ZTProxy *proxy = new ZTProxy(DefaultAPIKey);
    return *proxy;
}

std::unique_ptr<ZTProxy> ZTProxy::proxyWithAPIKey(const QString &apiKey)
{
    // A separate proxy with its own key and its own reachability watcher. It does not share the
    // default proxy's fetches.
    return std::make_unique<ZTProxy>(apiKey);
}

sys::UrlProtectionSpace ZTProxy::defaultProtectionSpace()
{
    const QUrl base(Endpoints::sharedInstance().baseURL(GRShareEndpoints::Zootool));
    const QString scheme = base.scheme().toLower();
    return {base.host(), base.port(scheme == QLatin1String("https") ? 443 : 80), scheme, Realm,
            sys::UrlProtectionSpace::AuthenticationMethod::HttpDigest};
}

QString ZTProxy::shasum(const QString &text)
{
    // SHA-1 of the UTF-8 text, as 40 lowercase hex digits. useCredential stores this hash instead
    // of the password itself.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

ZTProxy::ZTProxy(QString apiKey) : m_apiKey(std::move(apiKey))
{
    // The watcher is set up for the whole life of the proxy.
    watchReachability();
}

ZTProxy::~ZTProxy()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_reachabilityObserver);
}

void ZTProxy::watchReachability()
{
    m_reachabilityObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        this, APReachability::ChangedNotification, nullptr, [this](const foundation::Notification &notification) {
            // Posts whose object is not an APReachability are ignored. m_zooDown is true exactly
            // while the watcher reports NotReachable.
            if (auto *watcher = qobject_cast<APReachability *>(notification.object))
                m_zooDown = watcher->currentReachabilityStatus() == APReachability::NotReachable;
        });
    m_reachability =
        APReachability::reachabilityWithHostName(Endpoints::sharedInstance().host(GRShareEndpoints::Zootool));
    // The observer is registered before the notifier starts, so the first change is not missed.
    m_reachability->startNotifier();
}

// MARK: credentials

void ZTProxy::useCredential(const QString &user, const QString &password, sys::UrlCredential::Persistence persistence)
{
    const sys::UrlCredential credential{user, shasum(password), persistence};
    sys::UrlCredentialStorage &storage = sys::UrlCredentialStorage::sharedCredentialStorage();
    // A new password for the same user replaces the stored one.
    if (user != m_username || storage.defaultCredential(defaultProtectionSpace()) != credential)
        storage.setDefaultCredential(credential, defaultProtectionSpace());
    // Setting m_username makes later addresses carry login=true.
    m_username = user;
}

bool ZTProxy::tryToReuseCredentialForUsername(const QString &user)
{
    // Only a user who already has a stored credential in the protection space is taken. Otherwise
    // m_username keeps its earlier value.
    if (!sys::UrlCredentialStorage::sharedCredentialStorage().credential(user, defaultProtectionSpace()))
        return false;
    m_username = user;
    return true;
}

void ZTProxy::doNotUseCredential()
{
    // clear() leaves a null text, so loginValue gives false and validateCredentialAgainstServer
    // answers false without making a request.
    m_username.clear();
}

// MARK: texts

QString ZTProxy::descriptionForErrorStatusCode(int code)
{
    switch (code) {
    case 401:
        return shareText("zootool_401_description", "Invalid username or password with Zootool account.");
    case 403:
        return shareText("zootool_403_description",
                         "Rate limit exceeded, please wait a little bit before resubmitting.");
    case 503:
        return shareText("zootool_503_description", "Zootool's sync server is down for scheduled maintenance.");
    default:
        // Codes other than 401, 403 and 503 take the shared request-failure text when there is
        // one, and the generic Zootool text when there is not.
        return requestFailedDescription(code).value_or(shareText(
            "zootool_default_error_description",
            "Invalid request, please make sure you follow the documentation for proper syntax."));
    }
}

QString ZTProxy::titleForErrorStatusCode(int code)
{
    switch (code) {
    case 401:
        return shareText("zootool_401_title", "Zootool Authentication Failure");
    case 403:
        return shareText("zootool_403_title", "Zootool Rate Limited");
    case 503:
        return shareText("zootool_503_title", "Zootool Server Is Down");
    // The transport's own codes get the shared no-connection and timed-out titles.
    case -1009:
        return shareText("twitter_-1009_title", "No Internet Connection");
    case -1001:
        return shareText("twitter_-1001_title", "Timed Out");
    default:
        return shareText("zootool_default_error_title", "Unknown zootool request error");
    }
}

// MARK: addresses

QString ZTProxy::loginValue() const
{
    // Only a null user name counts as signed out. An empty but non-null name still sends
    // login=true.
    return m_username.isNull() ? QStringLiteral("false") : QStringLiteral("true");
}

QString ZTProxy::address(const QString &path, const Pairs &pairs, bool withLogin) const
{
    // apikey always comes first, then login when asked for, then the pairs in the given order.
    // Names go in as written and only values are escaped. With pairs {uid: 42} and a signed-in
    // user, the query reads apikey=<key>&login=true&uid=42.
    QStringList query{QStringLiteral("apikey=") + encoded(m_apiKey)};
    if (withLogin)
        query << QStringLiteral("login=") + loginValue();
    for (const auto &[name, value] : pairs)
        query << name + QLatin1Char('=') + encoded(value);
    return Endpoints::sharedInstance().url(GRShareEndpoints::Zootool, path) + QLatin1Char('?')
           + query.join(QLatin1Char('&'));
}

ZTProxy::Pairs ZTProxy::withRange(Pairs pairs, ZTRange range)
{
    // Appends the window as offset and limit: a range at 20 of length 10 adds offset=20&limit=10.
    pairs << qMakePair(QStringLiteral("offset"), QString::number(range.location))
          << qMakePair(QStringLiteral("limit"), QString::number(range.length));
    return pairs;
}

// MARK: fetching

void ZTProxy::fetch(const char *method, const QString &address, ParsedCompletion completion)
{
    sys::UrlRequest request{QUrl(address, QUrl::StrictMode), sys::UrlRequest::CachePolicy::UseProtocolCachePolicy,
                            ZTFetch::Timeout};
    // Cookies are neither sent nor stored for API calls.
    request.setShouldHandleCookies(false);
    // Both fetch forms end in the request overload, which logs the path and starts the ZTFetch.
    fetch(method, request, std::move(completion));
}

void ZTProxy::cancelFetches()
{
    // Deleting each ZTFetch child abandons its connection before it reports, so the completions of
    // cancelled calls never run.
    qDeleteAll(findChildren<ZTFetch *>(Qt::FindDirectChildrenOnly));
}

void ZTProxy::fetch(const char *method, const sys::UrlRequest &request, ParsedCompletion completion)
{
    // The query may carry a password: only the path is logged.
    const QString path = request.url().path();
    foundation::log(QStringLiteral("ZT API %1").arg(path));
    // The fetch is a child of the proxy, so both cancelFetches and the proxy's destruction end it.
    ZTFetch::start(request, this,
                   [this, method, path, completion = std::move(completion)](const ZTFetch::Result &result) {
                       // Only a transport failure sets result.error. With no error, the status and
                       // body go to parsing, whatever the status is.
                       if (result.error) {
                           foundation::log(QStringLiteral("ZTProxy request failed (%1) - %2 %3")
                                               .arg(QLatin1String(method), result.error.description(), path));
                           // The transport error's code picks the message, and then the caller
                           // gets an invalid QVariant, which every adapter reads as failure.
                           failWith(descriptionForErrorStatusCode(result.error.code()));
                           completion(QVariant());
                           return;
                       }
                       // The caller sees the parsed reply, or an invalid QVariant after a refusal
                       // or a parse failure.
                       completion(parsedReply(method, path, result.statusCode, result.data));
                   });
}

QVariant ZTProxy::parsedReply(const char *method, const QString &path, int status, const QByteArray &data)
{
    // The service refused the credential: its page is no answer, the user must sign in again.
    if (status == 401) {
        foundation::log(QStringLiteral("ZTProxy request refused (%1) - %2").arg(QLatin1String(method), path));
        // A refusal is the service's own answer, not a transport or parsing failure, so the flag
        // is cleared.
        m_isZooCoolError = false;
        m_lastServerMessage = descriptionForErrorStatusCode(401);
        GRZootoolAccount::resetAccount();
        // Returns an invalid QVariant, so callers see failure just as they would for a transport
        // error.
        return {};
    }
    JTJsonParser parser;
    const QVariant parsed = parser.objectWithString(QString::fromUtf8(data));
    // An object whose "username" is "error" counts as a failed reply even though it parses.
    const bool serviceError = parsed.toMap().value(QStringLiteral("username")).toString() == QLatin1String("error");
    if (!parsed.isValid() || serviceError) {
        foundation::log(QStringLiteral("ZTProxy parsing failed (%1) - status %2, %3")
                            .arg(QLatin1String(method))
                            .arg(status)
                            .arg(path));
        // Statuses of 400 and above choose their own message. Anything lower, such as an
        // unparseable 200 reply, uses code 0 and so takes the default branch.
        failWith(descriptionForErrorStatusCode(status >= 400 ? status : 0));
        return {};
    }
    m_isZooCoolError = false;
    // A parsed reply clears the failure flag and may replace the last message before the caller
    // sees it.
    takeOverMessage(parsed.toMap());
    return parsed;
}

void ZTProxy::failWith(const QString &message)
{
    // Used for transport and parsing failures, so isZooCoolError tells them apart from the
    // service's own refusals.
    m_lastServerMessage = message;
    m_isZooCoolError = true;
}

void ZTProxy::takeOverMessage(const QVariantMap &reply)
{
    const QVariant message = reply.value(QStringLiteral("msg"));
    // Without "msg", the message left by an earlier reply stays.
    if (!message.isValid())
        return;
    const QString text = message.toString();
    if (!rejectsUser(text)) {
        m_lastServerMessage = text;
        return;
    }
    // A rejected user gets the 401 text and the stored pair is cleared, though the reply itself
    // still goes to the caller.
    m_lastServerMessage = descriptionForErrorStatusCode(401);
    GRZootoolAccount::resetAccount();
}

void ZTProxy::fetchSuccess(const char *method, const QString &address, SuccessCompletion completion)
{
    // Only the reply's "status" decides the result, so a failed fetch gives false.
    fetch(method, address,
          [completion = std::move(completion)](const QVariant &reply) { completion(isSuccess(reply)); });
}

template <typename Record>
void ZTProxy::fetchList(const char *method, const QString &address, ListCompletion<Record> completion)
{
    fetch(method, address, [completion = std::move(completion)](const QVariant &reply) {
        // Anything but a list, including a failed fetch, gives nullopt. A list gives records,
        // possibly none.
        if (reply.typeId() != QMetaType::QVariantList) {
            completion(std::nullopt);
            return;
        }
        QList<Record> records;
        for (const QVariant &entry : reply.toList()) {
            // Entries that are not objects are skipped, so three entries of which one is a string
            // yield two records.
            if (entry.typeId() == QMetaType::QVariantMap)
                records << Record(entry.toMap());
        }
        completion(records);
    });
}

// MARK: operations

void ZTProxy::likeItem(const ZTItem &item, bool keepItPrivate, const QStringList &packs, SuccessCompletion completion)
{
    QString tags;
    // Non-empty tag texts are joined with a comma after each. So ["news", "", "tech"] gives
    // "news,tech,", and no tags give an empty value.
    for (const QVariant &tag : item.tags.toList()) {
        if (!tag.toString().isEmpty())
            tags += tag.toString() + QLatin1Char(',');
    }
    // Null texts are turned into empty ones before they go into the query.
    const QString title = item.title.isNull() ? QStringLiteral("") : item.title;
    const QString description = item.desc.isNull() ? QStringLiteral("") : item.desc;
    // Only the last of packs is sent, and an empty list sends an empty pack.
    const QString pack = packs.isEmpty() ? QStringLiteral("") : packs.last();
    // The URL is fully encoded here and then escaped once more as a query value by address.
    fetchSuccess("likeItem",
                 address(QStringLiteral("/api/add/"),
                         {{QStringLiteral("url"), item.url.toString(QUrl::FullyEncoded)},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("description"), description},
                          {QStringLiteral("tags"), tags},
                          {QStringLiteral("public"), keepItPrivate ? QStringLiteral("n") : QStringLiteral("y")},
                          {QStringLiteral("pack"), pack}},
                         true),
                 std::move(completion));
}

void ZTProxy::likeItem(const ZTItem &item, SuccessCompletion completion)
{
    // isPublic absent or 0 keeps the item private (public=n). Any other value sends public=y.
    likeItem(item, !item.isPublic.value_or(0), {}, std::move(completion));
}

void ZTProxy::unlikeItemWithUID(const QString &uid, SuccessCompletion completion)
{
    fetchSuccess("unlikeItemWithUID",
                 address(QStringLiteral("/api/items/delete/"), {{QStringLiteral("uid"), uid}}, true),
                 std::move(completion));
}

void ZTProxy::flagItemWithUID(const QString &uid, SuccessCompletion completion)
{
    fetchSuccess("flagItemWithUID", address(QStringLiteral("/api/items/flag/"), {{QStringLiteral("uid"), uid}}, true),
                 std::move(completion));
}

void ZTProxy::postComment(const QString &text, const QString &uid, SuccessCompletion completion)
{
    fetchSuccess("postComment",
                 address(QStringLiteral("/api/comments/add/"),
                         {{QStringLiteral("uid"), uid}, {QStringLiteral("text"), text}}, true),
                 std::move(completion));
}

void ZTProxy::isUserWithUsername(const QString &userA, const QString &userB, SuccessCompletion completion)
{
    fetch("isUserWithUsername",
          address(QStringLiteral("/api/users/isfriend/"),
                  {{QStringLiteral("user_a"), userA}, {QStringLiteral("user_b"), userB}}, true),
          [completion = std::move(completion)](const QVariant &reply) {
              const QVariant isFriend = reply.toMap().value(QStringLiteral("isfriend"));
              // Only a number 1 counts. The text "1", any other number or a failed status gives
              // false.
              completion(isSuccess(reply) && isFriend.typeId() != QMetaType::QString && isFriend.toDouble() == 1);
          });
}

void ZTProxy::followUserWithUsername(const QString &user, SuccessCompletion completion)
{
    fetchSuccess("followUserWithUsername",
                 address(QStringLiteral("/api/users/follow/"), {{QStringLiteral("follow"), user}}, true),
                 std::move(completion));
}

void ZTProxy::unfollowUserWithUsername(const QString &user, SuccessCompletion completion)
{
    fetchSuccess("unfollowUserWithUsername",
                 address(QStringLiteral("/api/users/unfollow/"), {{QStringLiteral("unfollow"), user}}, true),
                 std::move(completion));
}

void ZTProxy::createAccountWithUsername(const QString &user, const QString &email, const QString &password,
                                        SuccessCompletion completion)
{
    // No login flag is sent here, and the password goes out twice, as password1 and password2.
    fetchSuccess("createAccountWithUsername",
                 address(QStringLiteral("/api/users/create/"),
                         {{QStringLiteral("username"), user},
                          {QStringLiteral("email"), email},
                          {QStringLiteral("password1"), password},
                          {QStringLiteral("password2"), password}},
                         false),
                 std::move(completion));
}

void ZTProxy::editProfileInfo(const QVariantMap &info, SuccessCompletion completion)
{
    Pairs pairs;
    // Every entry becomes a pair with its value as text, in the key order of the map.
    for (auto entry = info.cbegin(); entry != info.cend(); ++entry)
        pairs << qMakePair(entry.key(), entry.value().toString());
    // Names are taken as written and go into the query unescaped.
    fetchSuccess("editProfileInfo", address(QStringLiteral("/api/users/edit/"), pairs, true), std::move(completion));
}

void ZTProxy::editProfilePicture(const QImage &picture, SuccessCompletion completion)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded as PNG in memory. The upload address has no pairs besides the key and
    // the login flag.
    picture.save(&buffer, "PNG");
    sys::UrlRequest request{QUrl(address(QStringLiteral("/api/avatars/upload/"), {}, true), QUrl::StrictMode),
                            sys::UrlRequest::CachePolicy::UseProtocolCachePolicy, ZTFetch::Timeout};
    request.setShouldHandleCookies(false);
    // Sent as POST, with the image in the body instead of the query.
    request.setMethod("POST");
    // Base64 holds "+", "/" and "=": escaped, or the form would read them otherwise.
    request.setBody("image=" + encoded(QString::fromLatin1(png.toBase64())).toLatin1());
    fetch("editProfilePicture", request,
          [completion = std::move(completion)](const QVariant &reply) { completion(isSuccess(reply)); });
}

void ZTProxy::validateCredentialAgainstServer(SuccessCompletion completion)
{
    // Without a user name there is nothing to check, so the answer is false without a request.
    if (m_username.isNull()) {
        completion(false);
        return;
    }
    // login=true and the user name go as pairs while the address's own login flag is off, and the
    // range asks for offset=0&limit=1.
    fetch(
        "validateCredentialAgainstServer",
        address(QStringLiteral("/api/users/validate"),
                withRange({{QStringLiteral("login"), QStringLiteral("true")}, {QStringLiteral("username"), m_username}},
                          {0, 1}),
                false),
        [this, completion = std::move(completion)](const QVariant &reply) {
            // The credential is valid when the reply's "username" matches in any letter case:
            // "Alice" passes for "alice". A failed fetch gives an empty name.
            completion(
                reply.toMap().value(QStringLiteral("username")).toString().compare(m_username, Qt::CaseInsensitive)
                == 0);
        });
}

void ZTProxy::itemWithUID(const QString &uid, RecordCompletion<ZTItem> completion)
{
    fetch("itemWithUID", address(QStringLiteral("/api/items/info/"), {{QStringLiteral("uid"), uid}}, false),
          [completion = std::move(completion)](const QVariant &reply) {
              // Only an object reply makes an item. Anything else, including a failure, gives
              // nullopt.
              completion(reply.typeId() == QMetaType::QVariantMap ? std::optional(ZTItem(reply.toMap()))
                                                                  : std::nullopt);
          });
}

void ZTProxy::userWithUsername(const QString &user, RecordCompletion<ZTUser> completion)
{
    fetch("userWithUsername", address(QStringLiteral("/api/users/info/"), {{QStringLiteral("username"), user}}, false),
          [completion = std::move(completion)](const QVariant &reply) {
              completion(reply.typeId() == QMetaType::QVariantMap ? std::optional(ZTUser(reply.toMap()))
                                                                  : std::nullopt);
          });
}

void ZTProxy::popularItemsWithRange(Popularity period, ZTRange range, ListCompletion<ZTItem> completion)
{
    // Indexed by the period's integer value, so that value must lie from 0 to 3, in this order.
    static const QString types[] = {QStringLiteral("all"), QStringLiteral("month"), QStringLiteral("week"),
                                    QStringLiteral("today")};
    fetchList<ZTItem>("popularItemsWithRange",
                      address(QStringLiteral("/api/items/popular/"),
                              withRange({{QStringLiteral("login"), QStringLiteral("true")},
                                         {QStringLiteral("type"), types[int(period)]}},
                                        range),
                              false),
                      std::move(completion));
}

void ZTProxy::latestAddedItemsWithRange(ZTRange range, ListCompletion<ZTItem> completion)
{
    // The login=true pair is sent explicitly while the address's login flag is off, so it appears
    // only once.
    fetchList<ZTItem>("latestAddedItemsWithRange",
                      address(QStringLiteral("/api/items/all/"),
                              withRange({{QStringLiteral("login"), QStringLiteral("true")}}, range), false),
                      std::move(completion));
}

void ZTProxy::itemsWithTag(const QString &tag, ZTRange range, ListCompletion<ZTItem> completion)
{
    fetchList<ZTItem>(
        "itemsWithTag",
        address(QStringLiteral("/api/items/tagged/"), withRange({{QStringLiteral("tag"), tag}}, range), false),
        std::move(completion));
}

void ZTProxy::userFollowingItemsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTItem> completion)
{
    fetchList<ZTItem>(
        "userFollowingItemsWithUsername",
        address(QStringLiteral("/api/items/following/"), withRange({{QStringLiteral("username"), user}}, range), true),
        std::move(completion));
}

void ZTProxy::userItemsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTItem> completion)
{
    fetchList<ZTItem>(
        "userItemsWithUsername",
        address(QStringLiteral("/api/users/items/"), withRange({{QStringLiteral("username"), user}}, range), true),
        std::move(completion));
}

void ZTProxy::userItemsWithUsernameAndPackID(const QString &user, const QString &packID, ZTRange range,
                                             ListCompletion<ZTItem> completion)
{
    fetchList<ZTItem>(
        "userItemsWithUsernameAndPackID",
        address(QStringLiteral("/api/users/items/"),
                withRange({{QStringLiteral("username"), user}, {QStringLiteral("pack_id"), packID}}, range), true),
        std::move(completion));
}

void ZTProxy::userItemsWithUsernameAndTagID(const QString &user, const QString &tagID, ZTRange range,
                                            ListCompletion<ZTItem> completion)
{
    fetchList<ZTItem>("userItemsWithUsernameAndTagID",
                      address(QStringLiteral("/api/users/items/"),
                              withRange({{QStringLiteral("username"), user}, {QStringLiteral("tag_id"), tagID}}, range),
                              true),
                      std::move(completion));
}

void ZTProxy::userPacksWithUsername(const QString &user, ZTRange range, ListCompletion<ZTPack> completion)
{
    fetchList<ZTPack>(
        "userPacksWithUsername",
        address(QStringLiteral("/api/users/packs/"), withRange({{QStringLiteral("username"), user}}, range), true),
        std::move(completion));
}

void ZTProxy::userTagsWithUsername(const QString &user, TagFilter filter, ZTRange range,
                                   ListCompletion<ZTTag> completion)
{
    // Indexed by the filter's integer value, which must lie from 0 to 2.
    static const QString filters[] = {QStringLiteral("full"), QStringLiteral("favorites"), QStringLiteral("recent")};
    fetchList<ZTTag>(
        "userTagsWithUsername",
        address(
            QStringLiteral("/api/users/tags/"),
            withRange({{QStringLiteral("username"), user}, {QStringLiteral("filter"), filters[int(filter)]}}, range),
            true),
        std::move(completion));
}

void ZTProxy::commentsWithItemUID(const QString &uid, ZTRange range, ListCompletion<ZTComment> completion)
{
    fetchList<ZTComment>(
        "commentsWithItemUID",
        address(QStringLiteral("/api/comments/list"), withRange({{QStringLiteral("uid"), uid}}, range), false),
        std::move(completion));
}

void ZTProxy::itemLikesWithUID(const QString &uid, ZTRange range, ListCompletion<ZTUser> completion)
{
    // Each entry holds its user under "user".
    fetchList<ZTComment>(
        "itemLikesWithUID",
        address(QStringLiteral("/api/items/likes/"), withRange({{QStringLiteral("uid"), uid}}, range), false),
        [completion = std::move(completion)](std::optional<QList<ZTComment>> likes) {
            // A failed fetch stays nullopt, and an entry without a user object is dropped from the
            // list.
            if (!likes) {
                completion(std::nullopt);
                return;
            }
            QList<ZTUser> users;
            for (const ZTComment &like : *likes) {
                if (like.user)
                    users << *like.user;
            }
            completion(users);
        });
}

void ZTProxy::usersWithRange(UserList list, ZTRange range, ListCompletion<ZTUser> completion)
{
    // The list's integer value picks the type and must lie from 0 to 3.
    static const QString types[] = {QStringLiteral("featured"), QStringLiteral("new"), QStringLiteral("popular"),
                                    QStringLiteral("active")};
    fetchList<ZTUser>("usersWithRange",
                      address(QStringLiteral("/api/users/list/"),
                              withRange({{QStringLiteral("type"), types[int(list)]}}, range), false),
                      std::move(completion));
}

void ZTProxy::userFollowersWithUsername(const QString &user, ZTRange range, ListCompletion<ZTUser> completion)
{
    fetchList<ZTUser>(
        "userFollowersWithUsername",
        address(QStringLiteral("/api/users/followers/"), withRange({{QStringLiteral("username"), user}}, range), true),
        std::move(completion));
}

void ZTProxy::userFriendsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTUser> completion)
{
    fetchList<ZTUser>(
        "userFriendsWithUsername",
        address(QStringLiteral("/api/users/friends/"), withRange({{QStringLiteral("username"), user}}, range), true),
        std::move(completion));
}
