#include "platform/system/UrlCredentialStorage.h"

#include "platform/system/UrlLoadingThread.h"

namespace sys {

UrlCredentialStorage &UrlCredentialStorage::sharedCredentialStorage()
{
    static UrlCredentialStorage storage;
    return storage;
}

void UrlCredentialStorage::setDefaultCredential(const UrlCredential &credential, const UrlProtectionSpace &space)
{
    QMutexLocker lock(&m_mutex);
    Entry &entry = m_entries[space];
    entry.byUser[credential.user] = credential;
    entry.defaultUser = credential.user;
    UrlLoadingThread::forgetAnsweredChallenges();
}

std::optional<UrlCredential> UrlCredentialStorage::defaultCredential(const UrlProtectionSpace &space) const
{
    QMutexLocker lock(&m_mutex);
    const auto entry = m_entries.find(space);
    if (entry == m_entries.end())
        return std::nullopt;
    const auto credential = entry->second.byUser.find(entry->second.defaultUser);
    if (credential == entry->second.byUser.end())
        return std::nullopt;
    return credential->second;
}

std::optional<UrlCredential> UrlCredentialStorage::credential(const QString &user,
                                                              const UrlProtectionSpace &space) const
{
    QMutexLocker lock(&m_mutex);
    const auto entry = m_entries.find(space);
    if (entry == m_entries.end())
        return std::nullopt;
    const auto credential = entry->second.byUser.find(user);
    if (credential == entry->second.byUser.end())
        return std::nullopt;
    return credential->second;
}

void UrlCredentialStorage::removeCredentials(const UrlProtectionSpace &space)
{
    QMutexLocker lock(&m_mutex);
    m_entries.erase(space);
    UrlLoadingThread::forgetAnsweredChallenges();
}

std::optional<UrlCredential>
UrlCredentialStorage::credentialForChallenge(const QUrl &url, const QString &realm,
                                             UrlProtectionSpace::AuthenticationMethod method) const
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return defaultCredential({url.host(), url.port(defaultPort), scheme, realm, method});
}

} // namespace sys
