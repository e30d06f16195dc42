#pragma once

#include "support/FakeReply.h"
#include "support/ReceivedRequest.h"

#include <QString>

namespace testsupport {

// The server side of HTTP Digest authentication (RFC 2617, MD5, qop "auth") for
// fake servers: the challenge to send, and the check of a request's answer.
// `secret` is what the server keeps as the user's password (HA1 =
// MD5(user:realm:secret)).
class FakeDigestAuthentication {
public:
    FakeDigestAuthentication(QString realm, QString user, QString secret);

    // A 401 carrying a fresh challenge and the given page.
    FakeReply challenge(const QByteArray &page = "<html><body>401 Unauthorized</body></html>") const;
    // True when the request's Authorization header answers a challenge with the
    // right secret.
    bool accepts(const ReceivedRequest &request) const;

private:
    QString m_realm;
    QString m_user;
    QString m_secret;
};

} // namespace testsupport
