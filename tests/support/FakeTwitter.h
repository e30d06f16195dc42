#pragma once

#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>
#include <QStringList>
#include <optional>

namespace testsupport {

// Twitter's xAuth token and the calls of the Twitter client. Every signed request is checked
// here on its own terms (RFC 5849: the realm, the oauth parameters, the query and form pairs, the
// base URL with its port, the consumer and token secrets); a request whose signature does not
// match is answered 401 and counted. The follow calls also take Basic credentials.
//
//   POST /oauth/access_token               x_auth_* → "oauth_token=…&oauth_token_secret=…[&screen_name=…]"
//   POST /statuses/update.json             the status reply (default: a status with an "id")
//   GET  /friendships/exists.json          the follow answer (default: "false")
//   POST /friendships/create/quillfeed.json
class FakeTwitter {
public:
    FakeTwitter(QString consumerKey, QString consumerSecret);

    // A user who may sign in; a screen name, when given, comes back with the token.
    void addUser(const QString &username, const QString &password, const QString &screenName = {});
    // The token reply to the right credentials in place of a fresh token.
    void setAccessTokenReply(const FakeReply &reply);
    // A token this fake accepts, as (key, secret), without a sign-in.
    QPair<QString, QString> issueToken();
    void setUpdateReply(const FakeReply &reply);
    void setExistsReply(const FakeReply &reply);

    int signatureFailures() const;
    QStringList statuses() const; // the decoded "status" of every signed update
    int followCount() const;
    FakeHttpServer server;

private:
    // The token key the request was signed with ("" without one), or nothing when it was not
    // signed correctly.
    std::optional<QString> verifiedToken(const ReceivedRequest &request);
    bool hasBasicCredentials(const ReceivedRequest &request) const;
    FakeReply accessToken(const ReceivedRequest &request);
    QPair<QString, QString> issueTokenLocked();

    mutable QMutex m_mutex;
    QString m_consumerKey;
    QString m_consumerSecret;
    QMap<QString, QPair<QString, QString>> m_users; // name → (password, screen name)
    QMap<QString, QString> m_tokens;                // key → secret
    std::optional<FakeReply> m_accessTokenReply;
    FakeReply m_updateReply;
    FakeReply m_existsReply;
    int m_signatureFailures = 0;
    QStringList m_statuses;
    int m_followCount = 0;
};

} // namespace testsupport
