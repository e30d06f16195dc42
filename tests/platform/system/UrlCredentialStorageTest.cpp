/*
 * Checks the persistent side of the credential storage. Credentials marked permanent are written
 * to a file at the given path, off the calling thread through the shared serial file writer, and
 * read back by a storage opened later on that path. Session credentials and a session default
 * never reach the file. An unreadable file yields an empty storage that the next write replaces.
 */
#include "platform/foundation/SerialFileWriter.h"
#include "platform/system/UrlCredentialStorage.h"
#include "support/DiskWrites.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Persistence = sys::UrlCredential::Persistence;

const sys::UrlProtectionSpace Vault{QStringLiteral("vault.example"), 80, QStringLiteral("http"), QStringLiteral("rhino"),
                                    sys::UrlProtectionSpace::AuthenticationMethod::HttpDigest};

TEST(UrlCredentialStorageTest, PermanentCredentialsOutliveTheProcessInAFileOnlyTheUserReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Credentials.plist");
    testsupport::DiskWrites disk;
    {
        sys::UrlCredentialStorage launch(path);
        launch.setDefaultCredential({"ann", "session only", Persistence::ForSession}, Vault);
        // Only a session credential has been stored, so no file is created.
        EXPECT_FALSE(QFile::exists(path)) << "nothing permanent yet";
        launch.setDefaultCredential({"bob", "kept", Persistence::Permanent}, Vault);
        // Making the session credential the default again leaves the permanent credential in the
        // file but not as its default.
        launch.setDefaultCredential({"ann", "session only", Persistence::ForSession}, Vault);
    }
    // Waits until every queued write has reached the disk before the file is inspected.
    ASSERT_TRUE(foundation::SerialFileWriter::sharedInstance().flush());
    EXPECT_EQ(disk.syncsOnMainThread(), 0) << "the file is written off the caller's thread";
    ASSERT_TRUE(QFile::exists(path));
    // Masks every group and other permission bit; the result must be empty.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "mode 0600";

    sys::UrlCredentialStorage nextLaunch(path);
    EXPECT_EQ(nextLaunch.credential("bob", Vault), (sys::UrlCredential{"bob", "kept", Persistence::Permanent}));
    EXPECT_FALSE(nextLaunch.credential("ann", Vault)) << "a session's credential ends with it";
    EXPECT_FALSE(nextLaunch.defaultCredential(Vault)) << "the default was the session's";

    nextLaunch.setDefaultCredential({"bob", "kept", Persistence::Permanent}, Vault);
    // A fresh storage on the same path reads the file, proving the new default was written.
    EXPECT_EQ(sys::UrlCredentialStorage(path).defaultCredential(Vault)->user, "bob");
    nextLaunch.removeCredentials(Vault);
    EXPECT_FALSE(sys::UrlCredentialStorage(path).credential("bob", Vault)) << "removed for good";
}

TEST(UrlCredentialStorageTest, AnUnreadableFileStartsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Credentials.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An XML plist cut off in the middle of a key.
    file.write("<?xml version=\"1.0\"?><plist><array><dict><key>user");
    file.close();
    sys::UrlCredentialStorage storage(path);
    EXPECT_FALSE(storage.defaultCredential(Vault));
    storage.setDefaultCredential({"bob", "kept", Persistence::Permanent}, Vault);
    EXPECT_TRUE(sys::UrlCredentialStorage(path).credential("bob", Vault)) << "the next write replaces it";
}

} // namespace
