// A store file damaged on disk, as a failing disk leaves it: 64 KB in the middle of a synced
// store overwritten. The application launches on it and shows the lists; the first statement that
// meets the damage has the store made again: the damaged file kept aside, the edits still waiting
// to be sent carried into the new store and sent, the account downloaded again, and one alert
// that says so.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "platform/store/StoreCoordinator.h"
#include "reader/GRAccount.h"
#include "reader/RecordingErrorAlertPresenter.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "support/DamagedFile.h"
#include "support/TestAccount.h"
#include "support/TextItems.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using testsupport::FakeNetworkReachability;

namespace {

constexpr int ItemsPerFeed = 100;
constexpr int WaitMs = 30000;

class DamagedStoreTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(true);
        configuration->setRecentItemsCount(4); // 100 items a request
        for (const QString &feed : {AlphaFeed, BetaFeed})
            itemIds.insert(feed, testsupport::addTextItems(*reader, feed, ItemsPerFeed));
    }
    void TearDown() override
    {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(false);
        configuration->setRecentItemsCount(0);
        AppDelegateTest::TearDown();
    }

    GRItem *item(const QString &feed, int index) const
    {
        GRTag *owner = tag(feed);
        return owner ? owner->getItemById(itemIds.value(feed).at(index)) : nullptr;
    }

    static QString storePath()
    {
        return QDir(foundation::StandardPaths::documentsPath()).filePath(GRCoreData::storeNameForEmail(Email));
    }
    static QStringList keptFiles() { return testsupport::movedAsideStores(storePath()); }
    static int storedItems()
    {
        GRCoreData *stack = GRCoreData::sharedInstance();
        return stack ? int(GRCoreData::countForObjectsInContext(stack->managedObjectContext(), "Item")) : 0;
    }
    ::testing::AssertionResult waitForEveryItem()
    {
        if (QTest::qWaitFor([] { return storedItems() == 2 * ItemsPerFeed && GRAccount::currentAccount()->status() == GRAccount::Idle; }, WaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << storedItems() << " items stored";
    }
    // Reads a store file by a connection of the test's own.
    template <class Read>
    static void readStoreFile(const QString &path, Read read)
    {
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(path);
            if (database.open()) {
                QSqlQuery query(database);
                read(query);
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }
    // Rows of items the store file cannot give.
    static int unreadableItemRows()
    {
        int unreadable = 0;
        readStoreFile(storePath(), [&unreadable](QSqlQuery &query) {
            for (int key = 1; key <= 4 * ItemsPerFeed; ++key) {
                query.prepare(QStringLiteral("SELECT * FROM \"Item\" WHERE Z_PK = ?"));
                query.addBindValue(key);
                if (!query.exec() || (!query.next() && query.lastError().isValid()))
                    ++unreadable;
            }
        });
        return unreadable;
    }
    // What SQLite's own check of a store file says first: "ok" when it is whole.
    static QString checkOf(const QString &path)
    {
        QString verdict;
        readStoreFile(path, [&verdict](QSqlQuery &query) {
            verdict = query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() ? query.value(0).toString()
                                                                                       : query.lastError().text();
        });
        return verdict;
    }
    // The edit calls the service received for an item, as "<action> <state>".
    QStringList editsOf(const QString &itemId) const
    {
        QStringList found;
        for (const QVariantMap &edit : reader->edits()) {
            if (edit.value("i").toString() == itemId)
                found.append(edit.value("path").toString().section('/', 4) + " " + edit.value("a").toString());
        }
        return found;
    }
    QStringList markAllAsReadEdits() const
    {
        QStringList streams;
        for (const QVariantMap &edit : reader->edits()) {
            if (edit.value("path").toString().endsWith("mark-all-as-read"))
                streams.append(edit.value("s").toString());
        }
        return streams;
    }

    // The account synced with every item, then left with an edit that could not be sent, and
    // the application quit; the store file is damaged before the next launch.
    void syncEditOfflineAndQuitOnADamagedStore()
    {
        configureAccount();
        ASSERT_TRUE(launchSynced());
        ASSERT_TRUE(waitForEveryItem());
        reader->setNetworkDown(true);
        GRAccount::currentAccount()->markItemAsStarred(item(AlphaFeed, 1));
        ASSERT_TRUE(QTest::qWaitFor([] { return GRAccount::currentAccount()->operations().isEmpty(); }, WaitMs))
            << "the edit failed and waits in the store";
        delegate().applicationWillTerminate();
        // Closed for good once an import ending on another thread has let go of it too.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QFile::exists(storePath() + "-wal"); }, WaitMs));

        ASSERT_TRUE(testsupport::overwriteMiddle(storePath()));
        ASSERT_GT(unreadableItemRows(), 0) << "the damage took rows of items";
    }

    QMap<QString, QStringList> itemIds;
    RecordingErrorAlertPresenter alerts;
};

TEST_F(DamagedStoreTest, TheFirstStatementMeetingTheDamageHasTheStoreMadeAgainWithTheWaitingEdits)
{
    ASSERT_NO_FATAL_FAILURE(syncEditOfflineAndQuitOnADamagedStore());

    // Launched while the service is still out of reach: the lists are there.
    testsupport::openTestAccount(Email, Password);
    launch();
    GRAccount *onDamaged = GRAccount::currentAccount();
    ASSERT_NE(onDamaged, nullptr);
    EXPECT_EQ(tagList().account(), onDamaged);
    EXPECT_EQ(subscriptionRows(), (QStringList{"Alpha", "Beta"}));

    // Marking everything read meets the damage.
    onDamaged->markAllAsRead(onDamaged->stateAllItems());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.empty(); }, WaitMs)) << "the rebuild is said";
    alerts.dismiss();
    const QStringList kept = keptFiles();
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = kept.first();
    EXPECT_EQ(alerts.shown.front().title, "Account Copy Damaged");
    EXPECT_TRUE(alerts.shown.front().message.contains(keptPath)) << alerts.shown.front().message.toStdString();
    EXPECT_TRUE(alerts.shown.front().message.contains(Email));
    EXPECT_NE(checkOf(keptPath), "ok") << "the damaged store is kept as it was";

    // The account is on a new store, and the list holds it.
    GRAccount *rebuilt = GRAccount::currentAccount();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(tagList().account(), rebuilt);
    EXPECT_EQ(GRCoreData::countForObjectsInContext(GRCoreData::sharedInstance()->managedObjectContext(), "RetryOperation"), 2u)
        << "the edit stored before, and the one made on the damaged store";

    // The service comes back once the sign-in the new store began has failed: the edits go, and
    // the account is downloaded again.
    ASSERT_TRUE(QTest::qWaitFor([rebuilt] { return rebuilt->status() == GRAccount::Idle; }, WaitMs));
    reader->setNetworkDown(false);
    network().setNetwork(FakeNetworkReachability::Network::Offline);
    network().setNetwork(FakeNetworkReachability::Network::WiFi);
    ASSERT_TRUE(waitForEveryItem());
    EXPECT_EQ(editsOf(itemIds.value(AlphaFeed).at(1)), QStringList{"edit-tag user/-/state/com.google/starred"});
    EXPECT_EQ(markAllAsReadEdits(), QStringList{rebuilt->stateAllItems()->id()});
    EXPECT_EQ(alerts.shown.size(), 1u) << "one alert";

    // An edit made now is kept.
    GRItem *starred = item(BetaFeed, 2);
    ASSERT_NE(starred, nullptr);
    rebuilt->markItemAsStarred(starred);
    ASSERT_TRUE(QTest::qWaitFor([rebuilt] { return rebuilt->operations().isEmpty(); }, WaitMs));
    delegate().applicationWillTerminate();
    GRCoreData reopened(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
    store::Context *stored = reopened.managedObjectContext();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(checkOf(storePath()), "ok");
    EXPECT_EQ(GRCoreData::countForObjectsInContext(stored, "Item"), unsigned(2 * ItemsPerFeed));
    const QList<store::ManagedObject *> found =
        GRCoreData::fetchObjectsInContext(stored, "Item", store::Predicate::equals("id", itemIds.value(BetaFeed).at(2)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(static_cast<GRItem *>(found.first())->starred());
    EXPECT_EQ(GRCoreData::countForObjectsInContext(stored, "RetryOperation"), 0u) << "every edit was sent";
}

// What the user does while an import on another thread still holds the damaged store.
enum class Meanwhile { Nothing, AsksForTheSameAccount, OpensAnotherAccount };

class DamagedStoreHeldTest : public DamagedStoreTest, public ::testing::WithParamInterface<Meanwhile> {
protected:
    static inline const QString OtherEmail = QStringLiteral("other@example.com");

    static QVariantMap entry(const QString &email, const QString &password)
    {
        return {{"AccountEmail", email}, {"AccountPassword", password}};
    }
    static int waitingEdits(store::Context *context)
    {
        return int(GRCoreData::countForObjectsInContext(context, "RetryOperation"));
    }
};

// The file stays in place, and no store opens on it, until the import has let go: SQLite removes
// a store's journals by name when its last connection closes, which would take the new store's.
// Then the store is made again with the waiting edits; an account opened meanwhile keeps the list.
TEST_P(DamagedStoreHeldTest, TheDamagedFileStaysUntilAnImportStillHoldingItLetsGo)
{
    ASSERT_NO_FATAL_FAILURE(syncEditOfflineAndQuitOnADamagedStore());
    configuredEmails.append(OtherEmail);
    GRConfiguration::sharedInstance()->addAccount(entry(OtherEmail, "old"));
    testsupport::openTestAccount(Email, Password);
    launch();
    GRAccount *onDamaged = GRAccount::currentAccount();
    ASSERT_NE(onDamaged, nullptr);
    std::shared_ptr<store::StoreCoordinator> importing =
        GRCoreData::sharedInstance()->managedObjectContext()->sharedCoordinator();

    onDamaged->markAllAsRead(onDamaged->stateAllItems());
    ASSERT_TRUE(QTest::qWaitFor([] { return GRCoreData::sharedInstance() == nullptr; }, WaitMs)) << "the account ended";
    EXPECT_EQ(tagList().account(), nullptr);
    switch (GetParam()) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::AsksForTheSameAccount:
        delegate().changeAccount(entry(Email, Password));
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown.front().title, "Cannot Open Account");
        alerts.dismiss();
        EXPECT_EQ(GRCoreData::sharedInstance(), nullptr) << "nothing opens on the damaged file";
        break;
    case Meanwhile::OpensAnotherAccount:
        delegate().changeAccount(entry(OtherEmail, "old"));
        ASSERT_NE(GRAccount::currentAccount(), nullptr);
        break;
    }
    EXPECT_TRUE(QFile::exists(storePath()));
    EXPECT_TRUE(keptFiles().isEmpty());

    importing.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts.shown.empty() && alerts.shown.back().title == "Account Copy Damaged"; }, WaitMs));
    EXPECT_EQ(keptFiles().size(), 1);
    GRAccount *current = GRAccount::currentAccount();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(tagList().account(), current);
    if (GetParam() == Meanwhile::OpensAnotherAccount) {
        EXPECT_EQ(current->email(), OtherEmail);
        GRCoreData rebuilt(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        EXPECT_EQ(waitingEdits(rebuilt.managedObjectContext()), 2);
    } else {
        EXPECT_EQ(current->email(), Email);
        EXPECT_EQ(waitingEdits(GRCoreData::sharedInstance()->managedObjectContext()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, DamagedStoreHeldTest,
                         ::testing::Values(Meanwhile::Nothing, Meanwhile::AsksForTheSameAccount, Meanwhile::OpensAnotherAccount),
                         [](const ::testing::TestParamInfo<Meanwhile> &param) -> std::string {
                             switch (param.param) {
                             case Meanwhile::Nothing:
                                 return "Nothing";
                             case Meanwhile::AsksForTheSameAccount:
                                 return "AsksForTheSameAccount";
                             case Meanwhile::OpensAnotherAccount:
                                 return "OpensAnotherAccount";
                             }
                             return {};
                         });

} // namespace
