#pragma once

#include "oauth/OAConsumer.h"
#include "oauth/OAToken.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class OAServiceTicket;
namespace foundation {
class Error;
}

// Turns a Twitter user name and password into an access token with one signed xAuth POST, and
// keeps one token per user name in the standard user defaults. The outcome of a sign-in is
// announced by notification; each sign-in is an instance that lives as long as its request.
class OWXauth : public std::enable_shared_from_this<OWXauth> {
public:
    // Part of the stored tokens' names: fixed, so pointing the API elsewhere keeps them.
    static inline const QString ServiceProviderName = QStringLiteral("twitter.com");
    // userInfo: "username" (the name the token was stored under) and "token" (the OAToken).
    static inline const QString AccessTokenOkNotification = QStringLiteral("kNotificationAccessTokenOk");
    // userInfo: "username" (the name of the request).
    static inline const QString AccessTokenErrorNotification = QStringLiteral("kNotificationAccessTokenError");

    // Start a sign-in; nothing at all happens without a user name and a password.
    static void getAuth(const QString &username, const QString &password);
    // The same, storing the token without announcing anything.
    static void silentGetAuth(const QString &username, const QString &password);

    // The stored token, or nothing unless both its key and its secret are stored.
    static std::optional<OAToken> accessTokenForUser(const QString &username);
    static bool isAccessTokenOk(const QString &username);
    // Removes both defaults without synchronising.
    static void removeAccessToken(const QString &username);
    static void saveToken(const OAToken &token, const QString &username);
    static OAConsumer quillfeedConsumer();

    // The first "screen_name=value" piece of a token reply with a value, taken as written.
    static std::optional<QString> usernameFromHTTPResponseBody(const QString &body);

    // "username", "password" and "silent".
    const QVariantMap &accountInfo() const { return m_accountInfo; }

private:
    explicit OWXauth(QVariantMap accountInfo) : m_accountInfo(std::move(accountInfo)) {}
    static void start(const QString &username, const QString &password, bool silent);
    static QString prefixForUser(const QString &username);

    void getAccessToken(const QString &username, const QString &password);
    void setAccessTokenWithData(const OAServiceTicket &ticket, const QByteArray &data);
    void accessTokenTicketDidFail();
    bool isSilent() const;
    QString requestUsername() const;

    QVariantMap m_accountInfo;
};
