#pragma once

#include "platform/system/UrlProtectionSpace.h"

#include <QMutex>
#include <QUrl>
#include <map>
#include <optional>

namespace sys {

// The credentials the loading side answers authentication challenges with: per
// protection space the credentials of its users and the default one. Permanent
// credentials are also kept in a file only the user may read, and come back at the
// next launch (the file writer writes it off the caller's thread); the others last as
// long as the process. Written on the main thread;
// read from any thread, since challenges arrive on the loading thread.
class UrlCredentialStorage {
public:
    // Its permanent credentials live in the file at that path.
    explicit UrlCredentialStorage(const QString &filePath);

    // Kept in "Credentials.plist" of the config folder.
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

    void loadPermanentCredentials();
    // Called with the lock held.
    void savePermanentCredentials() const;

    QString m_filePath;
    mutable QMutex m_mutex;
    std::map<UrlProtectionSpace, Entry> m_entries;
};

} // namespace sys
