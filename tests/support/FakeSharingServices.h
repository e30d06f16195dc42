#pragma once

#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>

namespace testsupport {

// The decoded "name=value" pairs of a query or form body (each name once).
QMap<QString, QString> decodedPairs(const QByteArray &encoded);

// Pinboard's bookmark call: "/v1/posts/add" answers `reply` to the right Basic credentials and
// 401 to any other.
class FakePinboard {
public:
    FakePinboard(QString username, QString password);

    void setReply(const FakeReply &reply);
    FakeHttpServer server;

private:
    QMutex m_mutex;
    FakeReply m_reply;
    QByteArray m_authorization;
};

// Instapaper's two calls: "/api/authenticate" (GET) and "/api/add" (POST) answer their reply when
// the user name and password match, else 403.
class FakeInstapaper {
public:
    FakeInstapaper(QString username, QString password);

    void setAuthenticateReply(const FakeReply &reply);
    void setAddReply(const FakeReply &reply);
    FakeHttpServer server;

private:
    FakeReply answer(const QMap<QString, QString> &pairs, const FakeReply &reply) const;

    mutable QMutex m_mutex;
    QString m_username;
    QString m_password;
    FakeReply m_authenticateReply;
    FakeReply m_addReply;
};

} // namespace testsupport
