#pragma once

#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>

namespace testsupport {

// Delicious: version 1 answers `addReply` (and "/v1/posts/recent" 200) to the right Basic
// credentials, 401 to any other; version 2 answers `addReply` when the OAuth header's HMAC-SHA1
// signature, which it computes itself over its own address, is right for an accepted token.
class FakeDelicious {
public:
    FakeDelicious(QString username, QString password, QString consumerKey, QString consumerSecret);

    void setAddReply(const FakeReply &reply);
    // A token (as issued, unencoded) and its secret that version 2 calls may sign with.
    void acceptToken(const QString &token, const QString &secret);
    FakeHttpServer server;

private:
    FakeReply basicReply(const ReceivedRequest &request, const FakeReply &reply) const;
    bool signatureIsRight(const ReceivedRequest &request) const;

    mutable QMutex m_mutex;
    QByteArray m_authorization;
    QString m_consumerKey;
    QString m_consumerSecret;
    QMap<QString, QString> m_tokenSecrets;
    FakeReply m_addReply;
};

// Yahoo's OAuth login with PLAINTEXT signatures: a request token, the authorisation page whose
// "Agree" link redirects to the callback with the token and a verifier, the access token for the
// verifier, and refreshes by session handle (401 for any handle but the latest).
class FakeYahooLogin {
public:
    static inline const QString RequestToken = QStringLiteral("req/tok+1");
    static inline const QString RequestSecret = QStringLiteral("req&secret");
    static inline const QString Verifier = QStringLiteral("v+er/if");

    FakeYahooLogin(QString consumerKey, QString consumerSecret);

    // The access token last issued and its secret, unencoded.
    QString accessToken() const;
    QString accessSecret() const;
    QString sessionHandle() const;
    void setExpiresIn(const QByteArray &seconds);      // empty: the reply names no lifetime
    void setRequestTokenReply(const FakeReply &reply); // replaces the good reply
    FakeHttpServer server;

private:
    FakeReply requestToken(const ReceivedRequest &request);
    FakeReply accessTokenReply(const ReceivedRequest &request);
    FakeReply issueAccessToken();

    mutable QMutex m_mutex;
    QString m_consumerKey;
    QString m_consumerSecret;
    QString m_callback;
    int m_issued = 0;
    QString m_accessToken;
    QString m_accessSecret;
    QString m_sessionHandle;
    QByteArray m_expiresIn = "3600";
    std::optional<FakeReply> m_requestTokenReply;
};

} // namespace testsupport
