/*
 * Keeps user names and passwords per protection space in a mutex-guarded map and mirrors the
 * permanent ones into a property-list file. The constructor reads the file once. A change that
 * adds or removes a permanent credential, or moves the default within a space that has one,
 * rebuilds the whole file from the map and hands it to the serial writer. Changes also ask the
 * loading thread to drop its cached challenge answers, so later challenges read this storage
 * again.
 */
#include "platform/system/UrlCredentialStorage.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/system/UrlLoadingThread.h"

#include <QFileInfo>
#include <algorithm>

namespace sys {

namespace {

// Field names of one file record; each record holds one user of one space, and the default flag
// marks that space's default user.
const QString HostKey = QStringLiteral("host");
const QString PortKey = QStringLiteral("port");
const QString ProtocolKey = QStringLiteral("protocol");
const QString RealmKey = QStringLiteral("realm");
const QString DigestKey = QStringLiteral("digest");
const QString UserKey = QStringLiteral("user");
const QString PasswordKey = QStringLiteral("password");
const QString DefaultKey = QStringLiteral("default");

bool isPermanent(const UrlCredential &credential)
{
    return credential.persistence == UrlCredential::Persistence::Permanent;
}

// True when any credential in a space's user map is permanent, that is, when the file has records
// for that space.
template<typename Credentials>
bool holdsPermanent(const Credentials &byUser)
{
    return std::any_of(byUser.cbegin(), byUser.cend(), [](const auto &held) { return isPermanent(held.second); });
}

} // namespace

UrlCredentialStorage::UrlCredentialStorage(const QString &filePath) : m_filePath(filePath)
{
    loadPermanentCredentials();
}

UrlCredentialStorage &UrlCredentialStorage::sharedCredentialStorage()
{
    // Created, and its file read, on the first call; later calls return the same object.
    static UrlCredentialStorage storage(foundation::StandardPaths::configPath() + QStringLiteral("/Credentials.plist"));
    return storage;
}

void UrlCredentialStorage::loadPermanentCredentials()
{
    // Flushes the writer for this path before reading, so a write queued earlier is not missed.
    foundation::SerialFileWriter::sharedInstance().flush(m_filePath);
    if (!QFileInfo::exists(m_filePath))
        return;
    foundation::Error error;
    const QVariant stored = foundation::PropertyList::readFile(m_filePath, &error);
    // An unreadable file is logged and the storage starts empty; the next save replaces it with
    // only the permanent credentials set since.
    if (!stored.isValid()) {
        foundation::log(QStringLiteral("Stored credentials could not be read: %1").arg(error.description()));
        return;
    }
    for (const QVariant &record : stored.toList()) {
        const QVariantMap fields = record.toMap();
        // Missing or malformed fields read as empty text, port 0 or false, so such a record still
        // loads, as Basic when the digest flag is unset.
        const UrlProtectionSpace space{fields.value(HostKey).toString(), fields.value(PortKey).toInt(),
                                       fields.value(ProtocolKey).toString(), fields.value(RealmKey).toString(),
                                       fields.value(DigestKey).toBool() ? UrlProtectionSpace::AuthenticationMethod::HttpDigest
                                                                        : UrlProtectionSpace::AuthenticationMethod::HttpBasic};
        const QString user = fields.value(UserKey).toString();
        // A space or user seen twice merges: the later record's password wins, and among several
        // records marked default the last one is taken.
        Entry &entry = m_entries[space];
        entry.byUser[user] = {user, fields.value(PasswordKey).toString(), UrlCredential::Persistence::Permanent};
        if (fields.value(DefaultKey).toBool())
            entry.defaultUser = user;
    }
}

void UrlCredentialStorage::savePermanentCredentials() const
{
    QVariantList records;
    for (const auto &[space, entry] : m_entries) {
        for (const auto &[user, credential] : entry.byUser) {
            if (!isPermanent(credential))
                continue;
            // One record per permanent credential; session ones never reach the file, and the full
            // list replaces the file each time.
            records.append(QVariantMap{{HostKey, space.host},
                                       {PortKey, qint64(space.port)},
                                       {ProtocolKey, space.protocol},
                                       {RealmKey, space.realm},
                                       {DigestKey, space.authenticationMethod == UrlProtectionSpace::AuthenticationMethod::HttpDigest},
                                       {UserKey, user},
                                       {PasswordKey, credential.password},
                                       {DefaultKey, user == entry.defaultUser}});
        }
    }
    foundation::Error error;
    const QByteArray file = foundation::PropertyList::write(records, foundation::PropertyList::Format::Xml, &error);
    if (error) {
        foundation::log(QStringLiteral("Credentials could not be stored: %1").arg(error.description()));
        return;
    }
    // Written off the caller's thread; a failed write is logged there and leaves the old file.
    foundation::SerialFileWriter::sharedInstance().write(m_filePath, file, foundation::FileProtection::OwnerOnly);
}

void UrlCredentialStorage::setDefaultCredential(const UrlCredential &credential, const UrlProtectionSpace &space)
{
    QMutexLocker lock(&m_mutex);
    Entry &entry = m_entries[space];
    // The file also says which permanent credential is the default.
    const bool storedBefore = holdsPermanent(entry.byUser);
    entry.byUser[credential.user] = credential;
    entry.defaultUser = credential.user;
    UrlLoadingThread::forgetAnsweredChallenges();
    if (storedBefore || isPermanent(credential))
        savePermanentCredentials();
}

std::optional<UrlCredential> UrlCredentialStorage::defaultCredential(const UrlProtectionSpace &space) const
{
    QMutexLocker lock(&m_mutex);
    const auto entry = m_entries.find(space);
    if (entry == m_entries.end())
        return std::nullopt;
    // Nothing when the space is unknown or its default user has no credential, as after a load in
    // which no record was marked default.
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
    // Challenge answers are dropped even when the space holds nothing.
    UrlLoadingThread::forgetAnsweredChallenges();
    const auto entry = m_entries.find(space);
    if (entry == m_entries.end())
        return;
    // The file is rewritten only when the erased entry held permanent credentials.
    const bool heldPermanent = holdsPermanent(entry->second.byUser);
    m_entries.erase(entry);
    if (heldPermanent)
        savePermanentCredentials();
}

std::optional<UrlCredential>
UrlCredentialStorage::credentialForChallenge(const QUrl &url, const QString &realm,
                                             UrlProtectionSpace::AuthenticationMethod method) const
{
    const QString scheme = url.scheme().toLower();
    // Any scheme other than https falls back to port 80. Example: an https address without a port
    // looks up port 443 under protocol https; a port written in the URL wins.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return defaultCredential({url.host(), url.port(defaultPort), scheme, realm, method});
}

} // namespace sys
