/*
 * Tests GRConfiguration, which keeps some keys in an application-wide UserDefaults plist and
 * others in a settings file for each account in the documents folder. Writes to both go through
 * SerialFileWriter's shared background writer. Each test builds a configuration on a defaults file
 * in its own temporary folder, after SetUp deletes every leftover account file. The tests watch
 * GRConfigurationDidChangeNotification posts and key-value changes. storedSettings flushes the
 * writer before reading, so it sees every save queued so far. The tests cover key routing, change
 * posts, account switching and removal, font corrections, registered defaults, file permissions
 * and reads from other threads while the account changes.
 */
#include "core/CurrentAccountHooks.h"
#include "core/GRConfiguration.h"
#include "core/GRPrivateUserDefaults.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "support/DiskWrites.h"
#include "support/WriterGate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using foundation::Notification;
using foundation::NotificationCenter;
using foundation::UserDefaults;

namespace {

// The default password lets entries built here compare equal to the ones stored by addAccount and
// returned by accounts().
QVariantMap accountEntry(const QString &email, const QString &password = "secret")
{
    return {{"AccountEmail", email}, {"AccountPassword", password}};
}

QString settingsPath(const QString &email)
{
    // The path is built in the documents folder that SetUp clears, with the file name
    // GRPrivateUserDefaults gives for the email.
    return foundation::StandardPaths::documentsPath() + "/" + GRPrivateUserDefaults::fileNameForEmail(email);
}

// What the account's file holds once the writes handed over so far are done.
QVariantMap storedSettings(const QString &email)
{
    foundation::SerialFileWriter::sharedInstance().flush();
    return foundation::PropertyList::readFile(settingsPath(email)).toMap();
}

class ChangeRecorder : public foundation::KeyValueObserver {
public:
    // Key paths and changes are kept in arrival order, so tests can check both which keys changed
    // and in what sequence.
    QList<std::pair<QString, foundation::KeyValueChange>> changes;
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &change,
                                void *) override
    {
        changes.append({keyPath, change});
    }
};

class GRConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting every *.setting file keeps one test's account file from being read by another
        // test.
        QDir documents(foundation::StandardPaths::documentsPath());
        for (const QString &name : documents.entryList({"*.setting"}, QDir::Files))
            documents.remove(name);
        // A nullptr sender subscribes to posts from any configuration, including the ones built on
        // the stack inside a test.
        m_token = NotificationCenter::defaultCenter().addObserver(
            GRConfigurationDidChangeNotification, nullptr, [this](const Notification &n) { posted.append(n); });
    }
    // The observer's lambda captures this, so it must be removed before the fixture is destroyed.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(m_token); }

    std::unique_ptr<GRConfiguration> configurationWithAccount(const QString &email)
    {
        // The change posts from addAccount are cleared, so each test counts only the posts its own
        // writes cause.
        auto configuration = std::make_unique<GRConfiguration>(defaults);
        configuration->addAccount(accountEntry(email));
        posted.clear();
        return configuration;
    }

    // folder is declared before defaults, and members are built in declaration order, so the
    // temporary folder exists before the defaults path inside it is used.
    QTemporaryDir folder;
    UserDefaults defaults{folder.path() + "/Quillfeed.plist"};
    QList<Notification> posted;

private:
    NotificationCenter::ObserverToken m_token = 0;
};

} // namespace

TEST_F(GRConfigurationTest, RoutesPublicKeysToTheDefaultsAndOthersToTheAccountFile)
{
    auto configuration = configurationWithAccount("ann@example.com");
    // GRVersion must land in the defaults plist and GRTheme in the account file, and neither may
    // leak into the other store.
    configuration->setValue("2.0", "GRVersion");
    configuration->setValue(qint64(1), "GRTheme");
    configuration->synchronize();

    EXPECT_EQ(defaults.objectForKey("GRVersion"), QVariant("2.0"));
    EXPECT_FALSE(defaults.objectForKey("GRTheme").isValid());
    EXPECT_EQ(storedSettings("ann@example.com").value("GRTheme").toLongLong(), 1);
    EXPECT_FALSE(storedSettings("ann@example.com").contains("GRVersion"));
    EXPECT_EQ(configuration->versionString(), "2.0");
    EXPECT_EQ(configuration->themeStyle(), 1);
}

TEST_F(GRConfigurationTest, PostsEveryGenericWriteWithKeyAndOldAndNewValues)
{
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->setValue("first", "GRFontFamily");
    // An unchanged write is still posted. This makes four posts for four writes, each carrying the
    // old value it replaced.
    configuration->setValue("first", "GRFontFamily"); // unchanged, still posted
    // Writing an invalid QVariant leaves no new value, so its post has no NewValue key. A key with
    // no earlier value, such as GRVersion here, gets no OldValue key.
    configuration->setValue(QVariant(), "GRFontFamily");
    configuration->setValue("1.0", "GRVersion");

    ASSERT_EQ(posted.size(), 4);
    for (const Notification &n : posted)
        EXPECT_EQ(n.object, configuration.get());
    const QVariantMap expected[] = {
        {{"GRConfigurationChangedKey", "GRFontFamily"},
         {"GRConfigurationChangedNewValue", "first"},
         {"GRConfigurationChangedOldValue", "Helvetica"}},
        {{"GRConfigurationChangedKey", "GRFontFamily"},
         {"GRConfigurationChangedNewValue", "first"},
         {"GRConfigurationChangedOldValue", "first"}},
        {{"GRConfigurationChangedKey", "GRFontFamily"}, {"GRConfigurationChangedOldValue", "first"}},
        {{"GRConfigurationChangedKey", "GRVersion"}, {"GRConfigurationChangedNewValue", "1.0"}},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(posted.at(i).userInfo, expected[i]) << i;
    // After the invalid write the font family reads back null, not the "Helvetica" default that
    // the first post reported as its old value.
    EXPECT_TRUE(configuration->fontFamily().isNull());
}

TEST_F(GRConfigurationTest, SettingsChangedWhileSignedOutAreKeptThroughARestartForTheNextAccount)
{
    const QString path = folder.path() + "/Quillfeed.plist";
    QVariantMap newAccount;
    {
        // The reference configuration uses a folder of its own, so recording what a new account
        // starts with leaves the test's defaults untouched. Removing its account deletes the
        // reference file.
        QTemporaryDir otherFolder;
        UserDefaults otherDefaults(otherFolder.path() + "/Quillfeed.plist");
        GRConfiguration reference(otherDefaults);
        reference.addAccount(accountEntry("ref@example.com"));
        newAccount = {{"GRTheme", reference.themeStyle()}, {"GRShowCount", reference.integerForKey("GRShowCount")},
                      {"GRSynchronizeItems", reference.synchronizeItems()}};
        reference.removeAccountByEmail("ref@example.com");
    }
    {
        GRConfiguration configuration(defaults);
        EXPECT_EQ(configuration.currentAccountEmail(), "");
        // Signed out, the sheet shows what a new account starts with.
        EXPECT_EQ(configuration.themeStyle(), newAccount.value("GRTheme").toInt());
        EXPECT_EQ(configuration.synchronizeItems(), newAccount.value("GRSynchronizeItems").toBool());
        // Changes made with no account current are still posted, one post for each write, and read
        // back at once.
        configuration.setInteger(3, "GRShowCount");
        configuration.setThemeStyle(1 - configuration.themeStyle());
        EXPECT_EQ(posted.size(), 2);
        EXPECT_EQ(configuration.integerForKey("GRShowCount"), 3);
        // Both files are synchronized before the configuration goes, so the restart below reads
        // what was written.
        configuration.synchronize();
        defaults.synchronize();
    }
    // A new UserDefaults on the same path plays the part of a restart and must still hold the
    // signed-out choices.
    UserDefaults restarted(path);
    GRConfiguration configuration(restarted);
    EXPECT_EQ(configuration.integerForKey("GRShowCount"), 3);
    const int chosenTheme = 1 - newAccount.value("GRTheme").toInt();
    EXPECT_EQ(configuration.themeStyle(), chosenTheme);

    // The first account added takes over the pending values and writes them to its own file.
    configuration.addAccount(accountEntry("ann@example.com"));
    EXPECT_EQ(configuration.integerForKey("GRShowCount"), 3);
    EXPECT_EQ(configuration.themeStyle(), chosenTheme);
    configuration.synchronize();
    EXPECT_EQ(storedSettings("ann@example.com").value("GRShowCount").toLongLong(), 3);

    // Taken over once: the next account starts from its own defaults.
    configuration.addAccount(accountEntry("bob@example.com"));
    EXPECT_EQ(configuration.integerForKey("GRShowCount"), newAccount.value("GRShowCount").toLongLong());
    EXPECT_EQ(configuration.themeStyle(), newAccount.value("GRTheme").toInt());
}

TEST_F(GRConfigurationTest, MakingAnAccountCurrentOpensItsFileAndCorrectsTheFont)
{
    // Observers are added before any account is current, so the email change is recorded with ""
    // as its old value.
    GRConfiguration configuration(defaults);
    ChangeRecorder recorder;
    using Option = foundation::KeyValueObservingOption;
    configuration.addObserver(&recorder, "currentAccountEmail", Option::New | Option::Old);
    configuration.addObserver(&recorder, "fontSize", Option::New | Option::Old);

    QString seenByHook;
    const auto hook = CurrentAccountHooks::add([&] { seenByHook = configuration.fontFamily() + "|" +
                                                                  configuration.valueForKey("marker").toString(); });
    // The file is removed first so the written property list holds only the marker and a font size
    // of 4.
    QFile::remove(settingsPath("bob@example.com"));
    foundation::PropertyList::writeFile(QVariantMap{{"marker", "bob's"}, {"GRFontSize", qint64(4)}},
                                        settingsPath("bob@example.com"), foundation::PropertyList::Format::Xml);
    configuration.setCurrentAccountEmail("bob@example.com");
    CurrentAccountHooks::remove(hook);

    // The hook sees the marker from Bob's file but an empty font family. It therefore runs after
    // the file is opened and before the font corrections add "Helvetica".
    EXPECT_EQ(seenByHook, "|bob's"); // the hook runs with the new file open, before the corrections
    EXPECT_EQ(configuration.currentAccountEmail(), "bob@example.com");
    // The stored font size of 4 is corrected to 17, and both corrections are saved to Bob's file
    // as well as kept in memory.
    EXPECT_EQ(configuration.fontSize(), 17);
    EXPECT_EQ(configuration.fontFamily(), "Helvetica");
    EXPECT_EQ(storedSettings("bob@example.com").value("GRFontSize").toLongLong(), 17);
    EXPECT_EQ(storedSettings("bob@example.com").value("GRFontFamily").toString(), "Helvetica");

    // Exactly two changes arrive: the email first, then fontSize going from the file's 4 to 17.
    ASSERT_EQ(recorder.changes.size(), 2);
    EXPECT_EQ(recorder.changes.at(0).first, "currentAccountEmail");
    EXPECT_EQ(recorder.changes.at(0).second.oldValue, QVariant(""));
    EXPECT_EQ(recorder.changes.at(0).second.newValue, QVariant("bob@example.com"));
    EXPECT_EQ(recorder.changes.at(1).first, "fontSize");
    EXPECT_EQ(recorder.changes.at(1).second.oldValue, QVariant(4));
    EXPECT_EQ(recorder.changes.at(1).second.newValue, QVariant(17));
    configuration.removeObserver(&recorder, "currentAccountEmail");
    configuration.removeObserver(&recorder, "fontSize");
}

TEST_F(GRConfigurationTest, SettingTheSameAccountAgainOnlyCorrectsTheFont)
{
    // Font size 5 is set so the correction can be seen; the family "Georgia" is set to show that a
    // family already present is kept.
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->setFontSize(5);
    configuration->setValue("Georgia", "GRFontFamily");
    int hookRuns = 0;
    const auto hook = CurrentAccountHooks::add([&] { ++hookRuns; });
    ChangeRecorder recorder;
    configuration->addObserver(&recorder, "currentAccountEmail");

    configuration->setCurrentAccountEmail("ann@example.com");
    CurrentAccountHooks::remove(hook);

    // Setting the current email again runs no hook and sends no email change, yet the size is
    // still corrected to 17.
    EXPECT_EQ(hookRuns, 0);
    EXPECT_TRUE(recorder.changes.isEmpty());
    EXPECT_EQ(configuration->fontSize(), 17);
    EXPECT_EQ(configuration->fontFamily(), "Georgia");
    configuration->removeObserver(&recorder, "currentAccountEmail");
}

TEST_F(GRConfigurationTest, SwitchingAccountsKeepsEachAccountsSettingsApart)
{
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->setThemeStyle(1);
    configuration->addAccount(accountEntry("bob@example.com"));
    EXPECT_EQ(configuration->currentAccountEmail(), "bob@example.com");
    // Bob starts from his own default theme 0, not Ann's 1.
    EXPECT_EQ(configuration->themeStyle(), 0);
    // Ann's settings were written when her file closed.
    EXPECT_EQ(storedSettings("ann@example.com").value("GRTheme").toLongLong(), 1);

    configuration->setCurrentAccountEmail("ann@example.com");
    EXPECT_EQ(configuration->themeStyle(), 1);
    // An empty email closes the current file, and the theme falls back to 0.
    configuration->setCurrentAccountEmail(QString());
    EXPECT_EQ(configuration->currentAccountEmail(), "");
    EXPECT_EQ(configuration->themeStyle(), 0);
}

// A tap on a setting saves both files; the main thread must not wait for the disk.
TEST_F(GRConfigurationTest, SynchronizingLeavesTheDiskToAnotherThread)
{
    auto configuration = configurationWithAccount("ann@example.com");
    // The flush empties the writer queue first, so the writes from addAccount are not counted.
    ASSERT_TRUE(foundation::SerialFileWriter::sharedInstance().flush());
    testsupport::DiskWrites disk;
    configuration->setFontSize(21);
    configuration->setVersionString("9.9");
    configuration->synchronize();
    EXPECT_EQ(configuration->fontSize(), 21);

    EXPECT_EQ(storedSettings("ann@example.com").value("GRFontSize").toLongLong(), 21);
    EXPECT_EQ(foundation::PropertyList::readFile(defaults.path()).toMap().value("GRVersion"), QVariant("9.9"));
    EXPECT_EQ(disk.syncsOnMainThread(), 0);
    // Exactly two syncs happen, one for the account file and one for the defaults plist, and both
    // run off the main thread.
    EXPECT_EQ(disk.syncsElsewhere(), 2);
}

// Switching back to an account whose file is still being written reads the file as last saved.
TEST_F(GRConfigurationTest, AnAccountOpenedAgainReadsItsLastSavedSettings)
{
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->addAccount(accountEntry("bob@example.com"));
    configuration->setCurrentAccountEmail("ann@example.com");
    configuration->setThemeStyle(1);
    {
        // While the gate is held, the saves queued behind it cannot finish. The other thread opens
        // the gate while the main thread reopens Ann, and the theme of 1 at the end shows that the
        // reopen got her queued save.
        testsupport::WriterGate gate(foundation::SerialFileWriter::sharedInstance(), folder.path());
        configuration->setCurrentAccountEmail("bob@example.com"); // Ann's file now waits behind the gate
        EXPECT_EQ(configuration->themeStyle(), 0);
        std::thread opener([&gate] { gate.release(); });
        configuration->setCurrentAccountEmail("ann@example.com");
        opener.join();
    }
    EXPECT_EQ(configuration->themeStyle(), 1);
}

TEST_F(GRConfigurationTest, DefaultsRegisteredBeforeAnyAccountGoToTheFirstOneForMissingKeysOnly)
{
    GRConfiguration configuration(defaults);
    // Registrations made before any account is current pile up, and the later value for the same
    // key wins, which gives 2.
    configuration.registerDefaults({{"PendingSetting", qint64(1)}, {"GRSynchronizeItems", false}});
    configuration.registerDefaults({{"PendingSetting", qint64(2)}});
    configuration.addAccount(accountEntry("ann@example.com"));
    EXPECT_EQ(configuration.integerForKey("PendingSetting"), 2);
    // GRSynchronizeItems is not replaced by the pending false, because the new account already has
    // its own value for it.
    EXPECT_TRUE(configuration.synchronizeItems()); // the account's own default wins

    configuration.setThemeStyle(0);
    // A key of no settings row: only a registration gives it a value.
    configuration.registerDefaults({{"GRTheme", qint64(1)}, {"UnlistedSetting", qint64(3)}, {"GRVersion", "9"}});
    // A registration does not override a value already set, and GRVersion stays with the defaults
    // plist rather than the account file.
    EXPECT_EQ(configuration.themeStyle(), 0);
    EXPECT_EQ(configuration.integerForKey("UnlistedSetting"), 3);
    EXPECT_EQ(configuration.versionString(), "9");
    EXPECT_FALSE(storedSettings("ann@example.com").contains("GRVersion"));

    // A configuration that began with an account drops registrations made while none is current.
    GRConfiguration second(defaults);
    second.setCurrentAccountEmail(QString());
    second.registerDefaults({{"GRShowingGroup", qint64(2)}});
    second.setCurrentAccountEmail("ann@example.com");
    EXPECT_EQ(second.showingGroup(), 0);
}

TEST_F(GRConfigurationTest, AccountListOperations)
{
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->addAccount(accountEntry("bob@example.com"));
    configuration->setCurrentAccountEmail("ann@example.com");

    configuration->addAccount(accountEntry("bob@example.com", "other"));
    EXPECT_EQ(configuration->accounts().size(), 2);
    EXPECT_EQ(configuration->currentAccountEmail(), "ann@example.com");

    EXPECT_TRUE(configuration->containsAccountByEmail("bob@example.com"));
    EXPECT_FALSE(configuration->containsAccountByEmail(QString()));
    EXPECT_EQ(configuration->currentAccountDictionary(), accountEntry("ann@example.com"));

    configuration->updateAccount(accountEntry("ann@example.com", "new"), 0);
    // An index past the end and an empty entry are both ignored, so only index 0 takes the new
    // password.
    configuration->updateAccount(accountEntry("ghost@example.com"), 2); // out of range
    configuration->updateAccount({}, 0);                                 // nil entry
    EXPECT_EQ(configuration->accounts(),
              QVariantList({accountEntry("ann@example.com", "new"), accountEntry("bob@example.com")}));

    // Removal by entry needs the whole entry to match, so a wrong password removes nothing.
    configuration->removeAccount(accountEntry("bob@example.com", "wrong password"));
    EXPECT_EQ(configuration->accounts().size(), 2);
    // Removal by email reports false for an empty or unknown email, and true only when an account
    // was removed.
    EXPECT_FALSE(configuration->removeAccountByEmail(QString()));
    EXPECT_FALSE(configuration->removeAccountByEmail("ghost@example.com"));
    EXPECT_TRUE(configuration->removeAccountByEmail("bob@example.com"));
    EXPECT_EQ(configuration->accounts().size(), 1);
}

TEST_F(GRConfigurationTest, RemovingAnAccountDeletesItsSettingsFile)
{
    auto configuration = configurationWithAccount("ann@example.com");
    configuration->addAccount(accountEntry("bob@example.com"));
    configuration->setCurrentAccountEmail("ann@example.com");
    ASSERT_TRUE(storedSettings("bob@example.com").contains("GRTheme"));

    // Removing an account that is not current deletes its file at once.
    configuration->removeAccount(accountEntry("bob@example.com"));
    EXPECT_FALSE(QFile::exists(settingsPath("bob@example.com")));

    // The current account's settings stay in memory but are no longer stored.
    configuration->setThemeStyle(1);
    configuration->removeAccount(configuration->currentAccountDictionary());
    EXPECT_FALSE(QFile::exists(settingsPath("ann@example.com")));
    EXPECT_EQ(configuration->currentAccountEmail(), "ann@example.com");
    EXPECT_EQ(configuration->themeStyle(), 1);
    // After the current account is removed, synchronize must not recreate its file even though its
    // settings are still in memory.
    configuration->synchronize();
    EXPECT_FALSE(QFile::exists(settingsPath("ann@example.com")));
}

TEST_F(GRConfigurationTest, MappedAndListedSettings)
{
    auto configuration = configurationWithAccount("ann@example.com");
    // Each code maps to a count: 2, 3 and 4 give 25, 50 and 100, while 0, 1 and the unlisted 5 all
    // give 15.
    const QList<std::pair<qint64, int>> counts = {{0, 15}, {1, 15}, {2, 25}, {3, 50}, {4, 100}, {5, 15}};
    for (const auto &[code, count] : counts) {
        configuration->setRecentItemsCount(int(code));
        EXPECT_EQ(configuration->recentItemsCount(), count) << code;
    }

    const QStringList switches = {"isNoteOn", "isEmailOn", "isTwitterOn", "isFacebookOn", "isReadItLaterOn",
                                  "isInstapaperOn", "isDeliciousOn", "isEvernoteOn", "isPinBoardOn",
                                  "isSinaWeiBoOn", "isZootoolOn", "isOpenInSafariOn", "isCopyLinkOn",
                                  "isGMobilizerOn", "isIMobilizerOn"};
    // Each switch adds one name to availableIntegrations in this order. Some names differ from
    // their keys, for example isPinBoardOn gives "Pinboard" and isSinaWeiBoOn gives
    // "SinaMiniBlog".
    for (const QString &key : switches)
        configuration->setBool(true, key);
    EXPECT_EQ(configuration->availableIntegrations(),
              QStringList({"Note", "Email", "Twitter", "Facebook", "ReadItLater", "Instapaper", "Delicious",
                           "Evernote", "Pinboard", "SinaMiniBlog", "Zootool", "Safari", "CopyLink", "GMobilizer",
                           "IMobilizer"}));
    configuration->setBool(false, "isEmailOn");
    configuration->setBool(false, "isPinBoardOn");
    EXPECT_FALSE(configuration->availableIntegrations().contains("Email"));
    EXPECT_FALSE(configuration->availableIntegrations().contains("Pinboard"));

    configuration->setShowNewItems(true);
    // The show-new-items flag is stored under kGRShowNewItems as the integer 1, not as a bool.
    EXPECT_EQ(configuration->valueForKey("kGRShowNewItems"), QVariant(qint64(1)));
}

TEST_F(GRConfigurationTest, FilesHoldingPasswordsAreReadableByTheOwnerOnly)
{
    auto configuration = configurationWithAccount("ann@example.com");
    // A stored password is written so that the account file holds a secret, and synchronizeAndWait
    // makes both files exist before their permissions are read.
    configuration->setValue("hunter2", "GRInstapaperPassword");
    ASSERT_TRUE(configuration->synchronizeAndWait());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    for (const QString &path : {defaults.path(), settingsPath("ann@example.com")}) {
        // The User bits depend on the user running the test, so they are masked off. What remains
        // must be exactly owner read and write, with nothing for group or others.
        const auto permissions = QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser);
        EXPECT_EQ(permissions, ownerOnly) << path.toStdString();
    }
}

TEST_F(GRConfigurationTest, WorkersReadSafelyWhileTheAccountChanges)
{
    auto configuration = configurationWithAccount("ann@example.com");
    // Code 4 gives Ann a count of 100; code 2, set after Bob is added, gives Bob 25. Any other
    // value read means the read happened between the two accounts' settings.
    configuration->setRecentItemsCount(4);
    configuration->addAccount(accountEntry("bob@example.com"));
    configuration->setRecentItemsCount(2);

    // Each read finds one account's settings or the other's, never none and never a closed one.
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    // Four threads keep reading until stop is set and count every value other than 100 or 25 in an
    // atomic counter.
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&] {
            while (!stop) {
                const int count = configuration->recentItemsCount();
                if (count != 100 && count != 25)
                    ++unexpected;
            }
        });
    }
    // The account alternates 100 times, starting with Ann at i = 0 and ending on Bob, while the
    // readers keep reading.
    for (int i = 0; i < 100; ++i)
        configuration->setCurrentAccountEmail(i % 2 ? "bob@example.com" : "ann@example.com");
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}
