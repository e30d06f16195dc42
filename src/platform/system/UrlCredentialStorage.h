#pragma once

#include "platform/system/UrlProtectionSpace.h"

#include <QMutex>
#include <QUrl>
#include <map>
#include <optional>

namespace sys {

// The credentials the loading side answers authentication challenges with: per
// protection space the credentials of its users and the default one. Held for
// the life of the process. Written on the main thread; read from any thread,
// since challenges arrive on the loading thread.
class UrlCredentialStorage {
public:
    static UrlCredentialStorage &sharedCredentialStorage();

    // Stores the credential (replacing that user's earlier one) and makes it the
    // default.
    void setDefaultCredential(const UrlCredential &credential, const UrlProtectionSpace &space);
    std::optional<UrlCredential> defaultCredential(const UrlProtectionSpace &space) const;
    std::optional<UrlCredential> credential(const QString &user, const UrlProtectionSpace &space) const;
    void removeCredentials(const UrlProtectionSpace &space);

    // The default credential of the space a challenge from this address names.
    std::optional<UrlCredential> credentialForChallenge(const QUrl &url, const QString &realm,
                                                        UrlProtectionSpace::AuthenticationMethod method) const;

private:
    struct Entry {
        std::map<QString, UrlCredential> byUser;
        QString defaultUser;
    };

    mutable QMutex m_mutex;
    std::map<UrlProtectionSpace, Entry> m_entries;
};

} // namespace sys
