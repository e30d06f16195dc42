#pragma once

#include "support/FakeDigestAuthentication.h"
#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>

namespace testsupport {

// Zootool's API behind HTTP Digest in the realm "rhino": the server keeps the SHA-1 of the user's
// password as its secret. Every "/api/..." call answers its scripted reply to the right credential
// (a success by default) and a 401 page with a new challenge to any other.
class FakeZootool {
public:
    FakeZootool(const QString &user, const QString &password);

    void setReply(const QByteArray &path, const FakeReply &reply);
    // Accepts another password from now on.
    void setPassword(const QString &password);
    FakeHttpServer server;

private:
    FakeReply answer(const ReceivedRequest &request);

    QMutex m_mutex;
    QString m_user;
    std::unique_ptr<FakeDigestAuthentication> m_digest;
    QMap<QByteArray, FakeReply> m_replies;
};

} // namespace testsupport
