#pragma once

#include "support/FakeHttpServer.h"
#include "support/FakeOAuthSignature.h"

#include <QMap>
#include <QMutex>
#include <QStringList>
#include <optional>

namespace testsupport {

// Sina Weibo's OAuth pages and the calls of the client. Every signed request is checked here
// (a multipart upload by the text parts its stripped query stood for, an access-token request
// by the verifier of its request token); a request that fails the check is answered 401 and
// counted. Each call carries the application key as "source".
//
//   POST /oauth/request_token    → "oauth_token=…&oauth_token_secret=…"
//   GET  /oauth/authorize        the allow and deny forms; POST: the page with the six-digit PIN,
//                                or, for "cancel=", the refusal
//   POST /oauth/access_token     with the PIN → "oauth_token=…&oauth_token_secret=…&user_id=…"
//   POST /statuses/update.json, /statuses/upload.json (multipart), /friendships/create.json
//   GET  /friendships/show.json
class FakeSinaWeibo {
public:
    static inline const QByteArray Pin = "482913";
    static inline const QByteArray UserId = "2718281828";

    FakeSinaWeibo(QString appKey, QString appSecret);

    // The reply of a route to a request that passed the checks, in place of its own answer.
    void setReply(const QByteArray &path, const FakeReply &reply);
    // What the allow form does: the request token may now be exchanged for the PIN it returns.
    QString authorize(const QString &requestToken);
    // An access token this fake accepts, as (key, secret), without a sign-in.
    QPair<QString, QString> issueAccessToken();

    int signatureFailures() const;
    QStringList statuses() const; // the decoded status of every update and upload
    QList<QByteArray> pictures() const;
    QStringList followed() const; // the user ids followed
    FakeHttpServer server;

private:
    using Answer = std::function<FakeReply(const ReceivedRequest &, const QMap<QString, QString> &items)>;
    // Routes a signed call: the checks, then the scripted reply or the answer.
    void routeSigned(const QByteArray &method, const QByteArray &path, bool needsAccessToken, Answer answer);
    std::optional<QMap<QString, QString>> verified(const ReceivedRequest &request);
    FakeReply requestToken();
    FakeReply accessToken(const QMap<QString, QString> &items);
    FakeReply update(const ReceivedRequest &request);
    FakeReply upload(const ReceivedRequest &request);
    QPair<QString, QString> issueToken(const QString &kind);

    mutable QMutex m_mutex;
    FakeOAuthConsumer m_consumer;
    QStringList m_accessTokens;
    QMap<QString, QString> m_authorizedRequestTokens; // key → the PIN shown for it
    QMap<QByteArray, FakeReply> m_replies;
    int m_signatureFailures = 0;
    QStringList m_statuses;
    QList<QByteArray> m_pictures;
    QStringList m_followed;
};

} // namespace testsupport
