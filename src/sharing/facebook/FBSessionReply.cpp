/*
 * Reads the login token from the success address and the session from a parsed getSession reply.
 * Each value in the reply map is read as a string.
 */
#include "sharing/facebook/FBSessionReply.h"

#include <QUrlQuery>
#include <QVariantMap>

std::optional<QString> FBSessionReply::authToken(const QUrl &successURL)
{
    const QUrlQuery query(successURL);
    const QString name = QStringLiteral("auth_token");
    if (!query.hasQueryItem(name))
        return std::nullopt;
    // Fully decoded, so percent escapes in the token come back as their characters.
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<FBSessionReply> FBSessionReply::fromReply(const QVariant &reply)
{
    const QVariantMap values = reply.toMap();
    FBSessionReply session;
    bool numeric = false;
    // The numeric flag rejects a uid such as "abc", which would otherwise read as zero.
    session.uid = values.value(QStringLiteral("uid")).toString().toULongLong(&numeric);
    session.sessionKey = values.value(QStringLiteral("session_key")).toString();
    if (!numeric || session.uid == 0 || session.sessionKey.isEmpty())
        return std::nullopt;
    session.sessionSecret = values.value(QStringLiteral("secret")).toString();
    // A missing or zero "expires" leaves the date invalid.
    const qint64 expires = values.value(QStringLiteral("expires")).toString().toLongLong();
    if (expires != 0)
        session.expires = QDateTime::fromSecsSinceEpoch(expires, Qt::UTC);
    return session;
}
