#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

// The two values the sign-in exchanges: the login token the login page hands back in its
// address, and the session the "facebook.auth.getSession" reply carries.
struct FBSessionReply {
    quint64 uid = 0;
    QString sessionKey;
    QString sessionSecret;
    QDateTime expires; // invalid for a session without expiry

    // The "auth_token" query parameter of the login page's success address, if any.
    static std::optional<QString> authToken(const QUrl &successURL);
    // A reply without a user id or a session key is no session: the sign-in failed.
    static std::optional<FBSessionReply> fromReply(const QVariant &reply);
};
