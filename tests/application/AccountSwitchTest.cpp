// Signing in, switching and removing accounts: the list lets go of an account before it closes
// and takes the next one after it opened; the account in use is left alone unless a fresh
// sign-in comes for it.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Drives account changes through the delegate of the AppDelegateTest fixture and checks the
// current account, the tag list's account, the stored account entries and any error alerts. Every
// test starts with two configured accounts, OtherEmail and the fixture's Email, and is launched
// and synced on the fixture's account. ListWatcher observes a tag's hasDeleted to sample what the
// list holds while the old account's tags are let go. RecordedAlerts stands in for the error
// manager's presenter around a single delegate call and is unset straight afterwards, so no test
// leaves it pointing at a destroyed object.
const QString OtherEmail = QStringLiteral("other@example.com");
const QString NewEmail = QStringLiteral("new@example.com");

class AccountSwitchTest : public AppDelegateTest {
protected:
    // The other account is configured first and the fixture's account last, and only the latter's
    // pointer is kept; if launchSynced fails, the ASSERT skips the test body.
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        configureAccount(OtherEmail, "old");
        account = configureAccount();
        ASSERT_TRUE(launchSynced());
    }

    // The map shape that changeAccount takes, keyed AccountEmail and AccountPassword.
    static QVariantMap entry(const QString &email, const QString &password)
    {
        return {{"AccountEmail", email}, {"AccountPassword", password}};
    }

    // Flattens the configuration's stored accounts into "email password" strings in stored order,
    // so a test compares the whole list, order included.
    static QStringList storedEntries()
    {
        QStringList entries;
        for (const QVariant &stored : GRConfiguration::sharedInstance()->accounts())
            entries.append(stored.toMap().value("AccountEmail").toString() + " " + stored.toMap().value("AccountPassword").toString());
        return entries;
    }

    GRAccount *account = nullptr;
};

TEST_F(AccountSwitchTest, TheAccountInUseRunsAgainOnlyAfterAFreshSignIn)
{
    // Baseline for checking that exactly one more token request is made after the fresh sign-in.
    const int tokens = reader->requestCount("/reader/api/0/token");
    // Changing to the account already in use, with no Auth, must leave it current and its sync
    // Idle.
    delegate().changeAccount(entry(Email, Password));
    EXPECT_EQ(tagList().account(), account);
    EXPECT_EQ(account->status(), GRAccount::Idle) << "the running sync is not disturbed";

    // The service refused the password; the user typed it again and the form signed in.
    account->setIsValid(false);
    account->setAuth({});
    // Passing an Auth makes this a fresh sign-in for the same account: it becomes valid again,
    // takes that auth and restarts its sync from the token step.
    delegate().changeAccount(entry(Email, Password), {{"Auth", reader->auth()}});
    EXPECT_EQ(GRAccount::currentAccount(), account);
    EXPECT_EQ(tagList().account(), account);
    EXPECT_TRUE(account->isValid());
    EXPECT_EQ(account->auth(), reader->auth());
    EXPECT_EQ(account->status(), GRAccount::Token) << "signed in: the sync goes on from the token";
    // waitForSync needs more unread-count requests than the number taken now, so it waits for this
    // new sync and not the one from SetUp.
    EXPECT_TRUE(waitForSync(reader->requestCount("/reader/api/0/unread-count")));
    EXPECT_EQ(reader->requestCount("/reader/api/0/token"), tokens + 1);
}

// Hears the old account's tags being let go, and notes which account the list held then.
struct ListWatcher : foundation::KeyValueObserver {
    // Must be set before the observed tag is released, because the callback reads it.
    GRiPadTaglistController *list = nullptr;
    QList<GRAccount *> accountsWhileReleased;
    void observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &,
                                void *) override
    {
        // Records the list's account at each notification, so a nullptr entry shows the list had
        // let go before the tag was released.
        accountsWhileReleased.append(list->account());
    }
};

TEST_F(AccountSwitchTest, AnotherAccountIsSwitchedToWithTheListDetachedMeanwhile)
{
    ListWatcher watcher;
    watcher.list = &tagList();
    // Observes the Alpha feed tag of the account current before the switch.
    foundation::KeyValueObservation released(tag(AlphaFeed), &watcher, "hasDeleted");

    delegate().changeAccount(entry(OtherEmail, "old"));
    ASSERT_FALSE(watcher.accountsWhileReleased.isEmpty()) << "the old account was closed";
    EXPECT_EQ(watcher.accountsWhileReleased.first(), nullptr);
    GRAccount *other = GRAccount::currentAccount();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->email(), OtherEmail);
    EXPECT_EQ(tagList().account(), other);
    EXPECT_EQ(GRConfiguration::sharedInstance()->currentAccountEmail(), OtherEmail);
    EXPECT_EQ(other->status(), GRAccount::SigningIn);
}

TEST_F(AccountSwitchTest, ASignInReplacesTheStoredEntryWhosePasswordDiffers)
{
    // Registered for cleanup in TearDown, because the sign-in creates this account and
    // configureAccount never sees it.
    configuredEmails.append(NewEmail);
    const struct {
        const char *signIn;
        QString email;
        QString password;
        QStringList entries;
    } cases[] = {
        // The current account has that password too: the stored entry is what counts.
        {"another stored account, new password", OtherEmail, Password,
         {"other@example.com secret", "reader@example.com secret"}},
        {"the same again", OtherEmail, Password, {"other@example.com secret", "reader@example.com secret"}},
        {"an account not stored", NewEmail, "fresh",
         {"other@example.com secret", "reader@example.com secret", "new@example.com fresh"}},
    };
    // Cases run in order on shared state: the second repeats the first and must add nothing, and
    // the third appends a new entry at the end.
    for (const auto &c : cases) {
        delegate().accountDidSucceedLoginEmail(c.email, c.password, {{"Auth", reader->auth()}});
        EXPECT_EQ(storedEntries(), c.entries) << c.signIn;
        GRAccount *current = GRAccount::currentAccount();
        ASSERT_NE(current, nullptr) << c.signIn;
        EXPECT_EQ(current->email(), c.email) << c.signIn;
        EXPECT_EQ(current->auth(), reader->auth()) << c.signIn;
        EXPECT_EQ(tagList().account(), current) << c.signIn;
    }
}

// Calls dismissed at once, so the error manager is never left waiting on an open alert.
struct RecordedAlerts : GRErrorAlertPresenter {
    QStringList titles;
    QStringList messages;
    void showAlert(const QString &title, const QString &message, const QString &,
                   std::function<void()> dismissed) override
    {
        titles.append(title);
        messages.append(message);
        dismissed();
    }
};

TEST_F(AccountSwitchTest, AFailedSignInIsShownAsASignInFailure)
{
    RecordedAlerts alerts;
    GRErrorManager::sharedInstance().setAlertPresenter(&alerts);
    // A 403 refusal must produce the sign-in alert and leave the current account as it was.
    delegate().accountDidFailedLoginEmail(Email, "wrong", foundation::Error("http", 403));
    GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    EXPECT_EQ(alerts.titles, QStringList{"Cannot Sign into Google Reader"});
    EXPECT_EQ(GRAccount::currentAccount(), account);
}

TEST_F(AccountSwitchTest, AnAccountWhoseStoreCannotBeOpenedSaysSo)
{
    configuredEmails.append(NewEmail);
    // The store's path leads through a regular file: no one can create it, not even root.
    QTemporaryDir elsewhere;
    // An empty regular file is created so a path can be routed through it as though it were a
    // folder.
    QFile regular(elsewhere.filePath("regular"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    const QString storePath =
        QDir(foundation::StandardPaths::documentsPath()).filePath(GRCoreData::storeNameForEmail(NewEmail));
    // The store path under documents becomes a link to a path beneath that file, so opening the
    // store fails; the link is removed after the sign-in.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("regular/store.sqlite"), storePath));

    RecordedAlerts alerts;
    GRErrorManager::sharedInstance().setAlertPresenter(&alerts);
    delegate().accountDidSucceedLoginEmail(NewEmail, "fresh", {{"Auth", reader->auth()}});
    GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    QFile::remove(storePath);

    EXPECT_EQ(alerts.titles, QStringList{"Cannot Open Account"});
    ASSERT_EQ(alerts.messages.size(), 1);
    EXPECT_TRUE(alerts.messages.first().contains(NewEmail)) << alerts.messages.first().toStdString();
    // After the failed open, neither the delegate nor the list keeps any account.
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
    EXPECT_EQ(tagList().account(), nullptr);
}

TEST_F(AccountSwitchTest, RemovingTheCurrentAccountDetachesTheList)
{
    // Removing an account that is not current must leave the list as it is.
    delegate().removeAccount(OtherEmail);
    EXPECT_EQ(tagList().account(), account) << "another account goes without touching the list";

    // Removing the current account must clear the list's account, the current account and the
    // stored current email.
    delegate().removeAccount(Email);
    EXPECT_EQ(tagList().account(), nullptr);
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
    EXPECT_EQ(GRConfiguration::sharedInstance()->currentAccountEmail(), "");
    // After detaching, every section of the list's table must report zero rows.
    ui::TableView *table = tagList().tableView();
    for (int section = 0; section < table->numberOfSections(); ++section)
        EXPECT_EQ(table->numberOfRowsInSection(section), 0) << "section " << section;
}

} // namespace
