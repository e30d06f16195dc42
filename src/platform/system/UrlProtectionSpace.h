#pragma once

#include <QString>
#include <tuple>

namespace sys {

// The server area a credential belongs to: host, port, scheme and realm, and
// the way the server asks for it. Hosts and schemes compare without case.
struct UrlProtectionSpace {
    enum class AuthenticationMethod { HttpBasic, HttpDigest };

    QString host;
    int port = 0;
    QString protocol;
    QString realm;
    AuthenticationMethod authenticationMethod = AuthenticationMethod::HttpDigest;

    friend bool operator<(const UrlProtectionSpace &a, const UrlProtectionSpace &b) { return a.key() < b.key(); }
    friend bool operator==(const UrlProtectionSpace &a, const UrlProtectionSpace &b) { return a.key() == b.key(); }

private:
    std::tuple<QString, int, QString, QString, AuthenticationMethod> key() const
    {
        return {host.toLower(), port, protocol.toLower(), realm, authenticationMethod};
    }
};

// A user name and password for a protection space, kept for the process or, when permanent,
// across launches.
struct UrlCredential {
    enum class Persistence { ForSession, Permanent };

    QString user;
    QString password;
    Persistence persistence = Persistence::ForSession;

    friend bool operator==(const UrlCredential &, const UrlCredential &) = default;
};

} // namespace sys
