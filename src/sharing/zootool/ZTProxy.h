#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/UrlProtectionSpace.h"
#include "platform/system/UrlRequest.h"
#include "sharing/zootool/ZTComment.h"
#include "sharing/zootool/ZTItem.h"
#include "sharing/zootool/ZTPack.h"
#include "sharing/zootool/ZTRange.h"
#include "sharing/zootool/ZTTag.h"
#include "sharing/zootool/ZTUser.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class APReachability;

// The client of the Zootool API. Every call fills its address with the API key and its values,
// each percent-encoded, fetches it and completes on the main thread with model records or a
// success flag; nothing blocks. The user signs in by HTTP Digest with a credential in the shared
// credential storage, whose password is the SHA-1 of the user's password. `lastServerMessage`
// describes the last failure for the user; `isZooCoolError` tells a failure of transport or
// parsing from a reply of the service.
class ZTProxy : public QObject {
    Q_OBJECT
public:
    static inline const QString DefaultAPIKey = QStringLiteral("e7a0c3f9158b2d46f0a9e3c7b2d41865");
    static inline const QString Realm = QStringLiteral("rhino");

    using SuccessCompletion = std::function<void(bool)>;
    template <typename Record>
    using RecordCompletion = std::function<void(std::optional<Record>)>;
    template <typename Record>
    using ListCompletion = std::function<void(std::optional<QList<Record>>)>;

    static ZTProxy &defaultProxy();
    static std::unique_ptr<ZTProxy> proxyWithAPIKey(const QString &apiKey);
    // The configured Zootool host, its port and scheme, realm "rhino", HTTP Digest.
    static sys::UrlProtectionSpace defaultProtectionSpace();
    // The SHA-1 of the UTF-8 text in lower-case hexadecimal.
    static QString shasum(const QString &text);

    explicit ZTProxy(QString apiKey);
    ~ZTProxy() override;

    const QString &apiKey() const { return m_apiKey; }
    const QString &username() const { return m_username; }
    const QString &lastServerMessage() const { return m_lastServerMessage; }
    bool isZooDown() const { return m_zooDown; }
    bool isZooCoolError() const { return m_isZooCoolError; }

    // Makes the user's credential (password hashed) the default of the protection space.
    void useCredential(const QString &user, const QString &password,
                       sys::UrlCredential::Persistence persistence = sys::UrlCredential::Persistence::ForSession);
    bool tryToReuseCredentialForUsername(const QString &user);
    void doNotUseCredential();

    void likeItem(const ZTItem &item, bool keepItPrivate, const QStringList &packs, SuccessCompletion completion);
    void likeItem(const ZTItem &item, SuccessCompletion completion);
    void unlikeItemWithUID(const QString &uid, SuccessCompletion completion);
    void flagItemWithUID(const QString &uid, SuccessCompletion completion);
    void postComment(const QString &text, const QString &uid, SuccessCompletion completion);
    void isUserWithUsername(const QString &userA, const QString &userB, SuccessCompletion completion);
    void followUserWithUsername(const QString &user, SuccessCompletion completion);
    void unfollowUserWithUsername(const QString &user, SuccessCompletion completion);
    void createAccountWithUsername(const QString &user, const QString &email, const QString &password,
                                   SuccessCompletion completion);
    void editProfileInfo(const QVariantMap &info, SuccessCompletion completion);
    void editProfilePicture(const QImage &picture, SuccessCompletion completion);
    // True when the service knows the signed-in user; false without one.
    void validateCredentialAgainstServer(SuccessCompletion completion);

    void itemWithUID(const QString &uid, RecordCompletion<ZTItem> completion);
    void userWithUsername(const QString &user, RecordCompletion<ZTUser> completion);

    enum class Popularity { All, Month, Week, Today };
    void popularItemsWithRange(Popularity period, ZTRange range, ListCompletion<ZTItem> completion);
    void latestAddedItemsWithRange(ZTRange range, ListCompletion<ZTItem> completion);
    void itemsWithTag(const QString &tag, ZTRange range, ListCompletion<ZTItem> completion);
    void userFollowingItemsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTItem> completion);
    void userItemsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTItem> completion);
    void userItemsWithUsernameAndPackID(const QString &user, const QString &packID, ZTRange range,
                                        ListCompletion<ZTItem> completion);
    void userItemsWithUsernameAndTagID(const QString &user, const QString &tagID, ZTRange range,
                                       ListCompletion<ZTItem> completion);
    void userPacksWithUsername(const QString &user, ZTRange range, ListCompletion<ZTPack> completion);

    enum class TagFilter { Full, Favorites, Recent };
    void userTagsWithUsername(const QString &user, TagFilter filter, ZTRange range, ListCompletion<ZTTag> completion);
    void commentsWithItemUID(const QString &uid, ZTRange range, ListCompletion<ZTComment> completion);
    void itemLikesWithUID(const QString &uid, ZTRange range, ListCompletion<ZTUser> completion);

    enum class UserList { Featured, New, Popular, Active };
    void usersWithRange(UserList list, ZTRange range, ListCompletion<ZTUser> completion);
    void userFollowersWithUsername(const QString &user, ZTRange range, ListCompletion<ZTUser> completion);
    void userFriendsWithUsername(const QString &user, ZTRange range, ListCompletion<ZTUser> completion);

    static QString descriptionForErrorStatusCode(int code);
    static QString titleForErrorStatusCode(int code);

    // Drops every exchange under way; their completions never run.
    void cancelFetches();

private:
    using Pairs = QList<QPair<QString, QString>>;
    using ParsedCompletion = std::function<void(const QVariant &)>;

    QString loginValue() const;
    // "apikey" first, then "login" when asked, then the pairs, every value encoded.
    QString address(const QString &path, const Pairs &pairs, bool withLogin) const;
    static Pairs withRange(Pairs pairs, ZTRange range);
    void fetch(const char *method, const sys::UrlRequest &request, ParsedCompletion completion);
    void fetch(const char *method, const QString &address, ParsedCompletion completion);
    void fetchSuccess(const char *method, const QString &address, SuccessCompletion completion);
    template <typename Record>
    void fetchList(const char *method, const QString &address, ListCompletion<Record> completion);
    QVariant parsedReply(const char *method, const QString &path, int status, const QByteArray &data);
    void failWith(const QString &message);
    void takeOverMessage(const QVariantMap &reply);
    void watchReachability();

    QString m_apiKey;
    QString m_username;
    QString m_lastServerMessage;
    bool m_zooDown = false;
    bool m_isZooCoolError = false;
    std::unique_ptr<APReachability> m_reachability;
    foundation::NotificationCenter::ObserverToken m_reachabilityObserver = 0;
};
