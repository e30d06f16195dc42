// Edits are on disk from the moment they are made: a process killed while they fail for lack of
// network, or wait for a token, loses none of them, and the next launch sends them once the
// service is back.
#include "support/ReaderAccountSeed.h"
#include "SyncDriver.h"
#include "SyncedAccountTest.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/foundation/SerialFileWriter.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRTag.h"
#include "support/ManualClock.h"

#include <QProcess>
#include <QTest>
#include <csignal>

namespace {

using namespace std::chrono_literals;
using testsupport::FakeGoogleReader;

// The child runs in its parent's folders, against its parent's service.
constexpr const char *ParentFoldersVariable = "QUILLFEED_PARENT_FOLDERS";
// The parent publishes its fake service's base URL under this name, so the child points its Reader
// endpoint at the same service and the parent can check what the child queued.
constexpr const char *ServiceVariable = "QUILLFEED_PARENT_SERVICE";
// The order matters: the parent joins these variables' values with newlines in this order and the
// child splits them back by index. Both processes then share the home, config, data and cache
// folders, and so the same settings and store.
const QStringList Folders = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
constexpr const char *Email = "reader@example.com";

// The edits, by kind: feeds and items of the seeded account.
constexpr int RetitledFeed = 10;
// These are feed indexes for ReaderAccountSeed::feedId. Each kind of edit targets a different
// feed, so the checks after the restart can tell the edits apart.
constexpr int FeedToNewFolder = 3;
constexpr int FeedMarkedRead = 2; // none of its items on hand is kept unread
constexpr int ItemFeed = 1;       // its newest item is fresh and unread
const QString NewFolder = QStringLiteral("Offline");
// The seed adds this label itself in addFolders, so the child finds it as a tag to remove.
const QString RemovedFolder = QStringLiteral("Later");

// The child half skips unless the parent's variable holds exactly one entry per folder. An
// ordinary run of the suite therefore passes over it.
TEST(OfflineEditsChild, EditsOfflineThenIsKilled)
{
    const QStringList parentFolders = qEnvironmentVariable(ParentFoldersVariable).split('\n');
    if (parentFolders.size() != Folders.size())
        GTEST_SKIP() << "run by OfflineEditsCrashTest";
    // These variables must be set before the configuration and store are touched below, or the
    // child would read its own folders instead of the parent's.
    for (qsizetype i = 0; i < Folders.size(); ++i)
        qputenv(Folders.at(i).toUtf8(), parentFolders.at(i).toUtf8());
    const QString service = qEnvironmentVariable(ServiceVariable);
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, service);
    testsupport::ManualClock clock; // each edit a second after the one before

    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // The account is added only when the parent's flushed settings lack it.
    if (!configuration->containsAccountByEmail(Email))
        configuration->addAccount({{"AccountEmail", QString(Email)}, {"AccountPassword", FakeGoogleReader::DefaultPassword}});
    configuration->setCurrentAccountEmail(Email);
    // Reloading opens the account on the parent's store, which holds the items from the parent's
    // refresh.
    GRAccount *account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
    GRTag *itemFeed = account->getTagById(ReaderAccountSeed::feedId(service, ItemFeed));
    ASSERT_NE(itemFeed, nullptr);
    GRItem *readItem = itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 1));
    GRItem *starredItem = itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 2));
    // With the seed's rules, item 0 of feed 1 is unread and fresh, because (1 + 0) % 3 is not 0
    // and 0 < 3. Item 1 is unread, so marking it read changes it.
    GRItem *keptItem = itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 0));
    ASSERT_TRUE(readItem && starredItem && keptItem);
    // Keeping an item unread is expected to act on a fresh unread item, so the seed must still
    // provide one.
    ASSERT_TRUE(keptItem->fresh());

    // The edits are made in this order. The parent expects them sent in a different order, grouped
    // by kind (see the expected list).
    const QList<std::function<void()>> edits = {
        [&] { account->markItemAsRead(readItem, itemFeed); },
        [&] { account->markItemAsStarred(starredItem); },
        [&] { account->markItemAsKeepUnread(keptItem, itemFeed); },
        [&] { account->retitleFeed(account->getTagById(ReaderAccountSeed::feedId(service, RetitledFeed)), "Renamed offline"); },
        [&] { account->addFeedToNewFolder(account->getTagById(ReaderAccountSeed::feedId(service, FeedToNewFolder)), NewFolder); },
        [&] { account->markAllAsRead(account->getTagById(ReaderAccountSeed::feedId(service, FeedMarkedRead))); },
        [&] { account->removeFolder(account->getTagById(QStringLiteral("user/%1/label/%2").arg(account->userid(), RemovedFolder))); },
    };
    for (const auto &edit : edits) {
        // Advancing first gives every edit its own, later time on the manual clock.
        clock.advance(1s);
        edit();
    }
    // A failed operation leaves the queue, so an empty queue within ten seconds means all seven
    // failed and none is still waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->operations().isEmpty(); }, 10000)) << "each edit fails at once";
    // One more while a token request is out: it waits in the queue, unsent, when the end comes.
    account->suspendOperations();
    // This like is made after suspendOperations, so its operation stays queued and is never sent
    // before the kill.
    clock.advance(1s);
    account->markItemAsLike(starredItem);
    // SIGKILL cannot be caught, so no shutdown or save code runs. The parent then sees a crash
    // exit rather than a normal one.
    std::raise(SIGKILL);
}

// The fixture runs the child half of this same binary as a separate process and counts the retry
// rows in the store.
class OfflineEditsCrashTest : public SyncedAccountTest {
protected:
    // Runs the child half, which makes the edits while the network is down and is killed; a
    // failure when it ended otherwise.
    ::testing::AssertionResult runChildUntilKilled()
    {
        // The values are gathered in Folders order, the order the child splits them back by.
        QStringList parentFolders;
        for (const QString &name : Folders)
            parentFolders.append(qEnvironmentVariable(name.toUtf8()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ParentFoldersVariable, parentFolders.join('\n'));
        environment.insert(ServiceVariable, reader->server().baseUrl());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The network goes down before the child starts, so every request it makes fails. It comes
        // back up once the child ends, whatever the outcome, before the result is judged.
        reader->setNetworkDown(true);
        foundation::SerialFileWriter::sharedInstance().flush(); // the child reads the settings saved here
        // The child is this test binary rerun with a filter, so only OfflineEditsChild runs.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OfflineEditsChild.*"});
        const bool ended = child.waitForFinished(60000);
        reader->setNetworkDown(false);
        // A normal exit counts as failure, including a skipped child or a failed assertion that
        // returned. The merged output becomes the failure message.
        if (!ended || child.exitStatus() != QProcess::CrashExit)
            return ::testing::AssertionFailure() << child.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

    // This counts "RetryOperation" rows in the store that openAccount reopened.
    static int storedEdits()
    {
        return int(GRCoreData::countForObjectsInContext(GRCoreData::sharedInstance()->managedObjectContext(),
                                                        "RetryOperation"));
    }
};

TEST_F(OfflineEditsCrashTest, EditsMadeOfflineSurviveAKillAndAreSentInPriorityOrderAfterTheNextToken)
{
    const ReaderAccountSeed seed(*reader);
    {
        // The driver lives in its own scope, so its destructor detaches it as delegate before the
        // account is closed.
        SyncDriver driver(*account);
        ASSERT_TRUE(driver.refresh()) << driver.failures().join(", ").toStdString();
    }
    // The parent closes the store before the child opens the same files.
    closeAccount();
    ASSERT_TRUE(runChildUntilKilled());

    // The local changes came back with the edits.
    openAccount();
    GRTag *itemFeed = tag(seed.feedId(ItemFeed));
    ASSERT_NE(itemFeed, nullptr);
    // Each check below reads the state the child changed before it was killed.
    EXPECT_TRUE(itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 1))->read());
    EXPECT_TRUE(itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 2))->starred());
    EXPECT_TRUE(itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 0))->keptUnread());
    EXPECT_EQ(tag(seed.feedId(RetitledFeed))->title(), "Renamed offline");
    GRTag *newFolder = tag(reader->labelId(NewFolder));
    ASSERT_NE(newFolder, nullptr);
    EXPECT_EQ(ids(newFolder->children()), QStringList{seed.feedId(FeedToNewFolder)});
    EXPECT_EQ(tag(seed.feedId(FeedMarkedRead))->unreadCount(), 0);
    EXPECT_EQ(tag(reader->labelId(RemovedFolder)), nullptr);
    // The like, queued but never sent, came back too.
    EXPECT_TRUE(itemFeed->getItemById(ReaderAccountSeed::itemId(ItemFeed, 2))->liked());
    // There are nine rows for eight edits: keeping item 0 unread adds a second call, as the
    // expected list shows.
    EXPECT_EQ(storedEdits(), 9) << "eight edits, one of them with a call that goes first";

    // The network is back: sign-in, token, then the stored edits one at a time.
    int mostRunningAtOnce = 0;
    // Running the account starts sign-in, fetches the token, then sends the stored edits.
    account->run();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto &queued = account->operations();
        // Each poll counts the operations executing at that moment and keeps the largest count
        // seen.
        mostRunningAtOnce = std::max(mostRunningAtOnce, int(std::count_if(queued.cbegin(), queued.cend(), [](const auto &op) {
                                                             return op->isExecuting();
                                                         })));
        // The wait ends only when the service has all nine edits, the queue is empty and the
        // account is idle again.
        return reader->edits().size() == 9 && queued.isEmpty() && account->status() == GRAccount::Idle;
    }, 20000)) << reader->edits().size();
    // Since the count is only sampled at poll times, this shows no two edits were seen executing
    // at once.
    EXPECT_EQ(mostRunningAtOnce, 1);

    // Item 0 gets two calls: removing the read state and adding kept-unread.
    const QString item = ReaderAccountSeed::itemId(ItemFeed, 0);
    // The expected order puts the subscription edits first, then the folder removal and
    // mark-all-as-read, then the item tags. The item tags go read, unread, starred, kept-unread
    // and like, which is not the order the edits were made.
    const QStringList expected = {
        "subscription/edit s=" + seed.feedId(RetitledFeed) + " t=Renamed offline",
        "subscription/edit s=" + seed.feedId(FeedToNewFolder) + " a=" + reader->labelId(NewFolder),
        "disable-tag s=" + reader->labelId(RemovedFolder),
        "mark-all-as-read s=" + seed.feedId(FeedMarkedRead),
        "edit-tag i=" + ReaderAccountSeed::itemId(ItemFeed, 1) + " a=user/-/state/com.google/read",
        "edit-tag i=" + item + " r=user/-/state/com.google/read",
        "edit-tag i=" + ReaderAccountSeed::itemId(ItemFeed, 2) + " a=user/-/state/com.google/starred",
        "edit-tag i=" + item + " a=user/-/state/com.google/kept-unread",
        "edit-tag i=" + ReaderAccountSeed::itemId(ItemFeed, 2) + " a=user/-/state/com.google/like",
    };
    QStringList sent;
    for (const QVariantMap &edit : reader->edits()) {
        // Every edit must carry the token the account holds after signing in again.
        EXPECT_EQ(edit.value("T").toString(), account->token());
        // Section 4 drops the first four '/'-separated parts. For example,
        // "/reader/api/0/edit-tag" splits into "", "reader", "api", "0", "edit-tag" and leaves
        // "edit-tag".
        QString line = edit.value("path").toString().section('/', 4);
        // The fields are appended in a fixed order, the same order the expected strings use.
        for (const char *field : {"i", "s", "t", "a", "r"}) {
            if (edit.contains(field))
                line += QStringLiteral(" %1=%2").arg(field, edit.value(field).toString());
        }
        sent.append(line);
    }
    // Comparing the joined strings shows the whole sequence when they differ.
    EXPECT_EQ(sent.join('\n').toStdString(), expected.join('\n').toStdString());
    // After sending, no retry row remains in the store.
    EXPECT_EQ(storedEdits(), 0);
}

} // namespace
