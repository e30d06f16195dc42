#pragma once

class QAuthenticator;
class QNetworkReply;

namespace sys {

// Answers a server's authentication challenge on the loading thread with the
// default credential of the protection space it names. Each reply is answered
// once: a challenge that comes back means the credential was refused, and the
// reply then ends with the server's 401.
class UrlChallengeResponder {
public:
    static void answer(QNetworkReply *reply, QAuthenticator *authenticator);
};

} // namespace sys
