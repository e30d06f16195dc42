// Leaving the screen saves without waiting; a return after more than five minutes synchronises
// again; the network's changes sign out and run the account again; the quit stores the pending
// edits. What is saved is read back through a second, independent opening of the store file, as
// the next launch would read it; so are the settings files.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "core/GRPrivateUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRCoreData.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"

using namespace std::chrono_literals;
using testsupport::FakeNetworkReachability;

namespace {

class LeavingTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        account = configureAccount();
        ASSERT_TRUE(launchSynced());
    }

    // Counts what the file holds now, whatever the account's context still has unsaved.
    static int storedCount(const QString &entity, const store::Predicate &predicate = {})
    {
        GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        return int(GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), entity, predicate));
    }

    GRAccount *account = nullptr;
    const store::Predicate showUpdated = store::Predicate::equals("showUpdated", true);
};

TEST_F(LeavingTest, LeavingTheScreenSavesTheLocalChanges)
{
    account->setShowUpdated(true);
    ASSERT_EQ(storedCount("Account", showUpdated), 0);
    delegate().applicationWillResignActive();
    EXPECT_EQ(storedCount("Account", showUpdated), 1);
}

TEST_F(LeavingTest, LeavingTheScreenDuringAnImportsSaveDoesNotWaitForIt)
{
    testsupport::ManualClock clock;
    account->setShowUpdated(true);

    testsupport::OtherThreadSave import;
    delegate().applicationWillResignActive();
    EXPECT_EQ(storedCount("Account", showUpdated), 0) << "nothing is saved while the lock is taken";
    clock.advance(10ms);
    EXPECT_EQ(storedCount("Account", showUpdated), 0);
    import.release();

    clock.advance(10ms);
    EXPECT_EQ(storedCount("Account", showUpdated), 1) << "saved once the lock is free";
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(LeavingTest, QuittingStoresThePendingEditsWithTheLocalChangesAndClosesTheStore)
{
    account->suspendOperations(); // waiting for a token: nothing has been sent
    for (const char *item : {"tag:google.com,2005:reader/item/01", "tag:google.com,2005:reader/item/02"}) {
        auto edit = GROperation::create();
        edit->setForMarkAsStarred(item);
        account->addOperatoin(edit);
    }
    account->setShowUpdated(true);
    delegate().applicationWillTerminate();
    EXPECT_EQ(storedCount("RetryOperation"), 2);
    EXPECT_EQ(storedCount("Account", showUpdated), 1);
    EXPECT_EQ(GRCoreData::sharedInstance(), nullptr);
    EXPECT_EQ(GRAccount::currentAccount(), nullptr);
    EXPECT_EQ(tagList().account(), nullptr);
}

// Hidden or quit, the application may end at once: the settings are on disk when the delegate
// returns.
TEST_F(LeavingTest, LeavingTheScreenAndQuittingLeaveTheSettingsOnDisk)
{
    const QString file = foundation::StandardPaths::documentsPath() + "/" + GRPrivateUserDefaults::fileNameForEmail(Email);
    const struct {
        const char *moment;
        void (GRiPadAppDelegate::*leave)();
    } moments[] = {{"resign active", &GRiPadAppDelegate::applicationWillResignActive},
                   {"terminate", &GRiPadAppDelegate::applicationWillTerminate}};
    int fontSize = 20;
    for (const auto &m : moments) {
        GRConfiguration::sharedInstance()->setFontSize(++fontSize);
        (delegate().*m.leave)();
        EXPECT_TRUE(foundation::SerialFileWriter::sharedInstance().flush(0ms)) << m.moment << ": nothing left to write";
        EXPECT_EQ(foundation::PropertyList::readFile(file).toMap().value("GRFontSize").toInt(), fontSize) << m.moment;
    }
}

// Returns and network changes that run the account. The timers those runs start outlive the test
// body, so the stepped clock stands from before the launch to after the window.
class ReturnTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        account = configureAccount();
        ASSERT_TRUE(launchSynced());
    }

    testsupport::ManualClock clock;
    GRAccount *account = nullptr;
};

TEST_F(ReturnTest, OnlyAReturnAfterMoreThanFiveMinutesRunsTheAccount)
{
    const struct {
        std::chrono::seconds away;
        bool runs;
    } cases[] = {{1s, false}, {300s, false}, {301s, true}};
    for (const auto &c : cases) {
        delegate().applicationWillResignActive();
        clock.advance(c.away);
        delegate().applicationDidBecomeActive();
        // Signed in already: running asks for a new edit token.
        EXPECT_EQ(account->status(), c.runs ? GRAccount::Token : GRAccount::Idle) << c.away.count() << " s away";
    }
}

TEST_F(ReturnTest, LosingTheNetworkSignsOutAndRegainingItRunsTheAccount)
{
    ASSERT_TRUE(account->isLogin());
    network().setNetwork(FakeNetworkReachability::Network::Offline);
    EXPECT_FALSE(account->isLogin());
    EXPECT_EQ(account->status(), GRAccount::Idle);

    network().setNetwork(FakeNetworkReachability::Network::WiFi);
    EXPECT_EQ(account->status(), GRAccount::SigningIn);
    EXPECT_TRUE(waitForSync(reader->requestCount("/reader/api/0/unread-count")));
    EXPECT_TRUE(account->isLogin());
}

} // namespace
