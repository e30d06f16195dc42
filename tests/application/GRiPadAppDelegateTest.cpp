// What the application keeps when it leaves the screen or quits: read back through a second,
// independent opening of the account's store file, as the next launch would read it.
#include "application/GRiPadAppDelegate.h"

#include "core/GRConfiguration.h"
#include "platform/ui/views/Window.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/edits/GROperation.h"
#include "support/ManualClock.h"
#include "support/OtherThreadSave.h"
#include "support/TestAccount.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

// The account's configuration entry and its store file name both come from this address, and
// TearDown removes the account by it.
const QString Email = QStringLiteral("quit@example.com");

// Launches the real delegate on an account entry made here, without the fake service or network of
// AppDelegateTest.
class GRiPadAppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->addAccount({{"AccountEmail", Email}, {"AccountPassword", "secret"}});
        configuration->setCurrentAccountEmail(Email);
        // The current account is loaded before the delegate exists, so the launch finds it and
        // opens it.
        GRAccount::reloadCurrentAccount();
        // Built only after the configuration is set. Declared after `window`, the delegate is
        // destroyed first, so it never outlives the window it was given.
        delegate.emplace(&window);
        delegate->applicationDidFinishLaunching();
        account = GRAccount::currentAccount();
        ASSERT_NE(account, nullptr) << "the launch opens the current account";
    }

    void TearDown() override
    {
        testsupport::removeTestAccount(Email);
    }

    // Counts what the file holds now, whatever the account's context still has unsaved.
    static int storedCount(const QString &entity, const store::Predicate &predicate = {})
    {
        // A second, independent GRCoreData on the same file sees only what has been committed, not
        // what the account's context holds in memory.
        GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        return int(GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), entity, predicate));
    }

    ui::Window window;
    std::optional<GRiPadAppDelegate> delegate;
    GRAccount *account = nullptr;
};

TEST_F(GRiPadAppDelegateTest, LeavingTheScreenSavesTheLocalChanges)
{
    const store::Predicate shown = store::Predicate::equals("showUpdated", true);
    account->setShowUpdated(true);
    // Nothing is on disk before the delegate call, so the 1 that follows can come only from
    // leaving the screen.
    ASSERT_EQ(storedCount("Account", shown), 0);
    delegate->applicationWillResignActive();
    EXPECT_EQ(storedCount("Account", shown), 1);
}

TEST_F(GRiPadAppDelegateTest, LeavingTheScreenDuringAnImportsSaveDoesNotWaitForIt)
{
    // The clock is stepped by hand: the 10 ms advances decide when a deferred save may run, and
    // pendingCount() of 0 at the end shows that none is left waiting.
    testsupport::ManualClock clock;
    const store::Predicate shown = store::Predicate::equals("showUpdated", true);
    account->setShowUpdated(true);

    // The save of another thread holds the store's lock until release(), as an import's save
    // would.
    testsupport::OtherThreadSave import;
    delegate->applicationWillResignActive();
    EXPECT_EQ(storedCount("Account", shown), 0) << "nothing is saved while the lock is taken";
    clock.advance(10ms);
    EXPECT_EQ(storedCount("Account", shown), 0);
    import.release();

    clock.advance(10ms);
    EXPECT_EQ(storedCount("Account", shown), 1) << "saved once the lock is free";
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(GRiPadAppDelegateTest, QuittingStoresThePendingEditsWithTheLocalChanges)
{
    account->suspendOperations(); // waiting for a token: nothing has been sent
    for (const char *item : {"tag:google.com,2005:reader/item/01", "tag:google.com,2005:reader/item/02"}) {
        auto edit = GROperation::create();
        edit->setForMarkAsStarred(item);
        // Both edits stay queued in memory because operations are suspended; only the quit can
        // write them out as RetryOperation rows, hence the count of 2.
        account->addOperatoin(edit);
    }
    account->setShowUpdated(true);
    delegate->applicationWillTerminate();
    EXPECT_EQ(storedCount("RetryOperation"), 2);
    EXPECT_EQ(storedCount("Account", store::Predicate::equals("showUpdated", true)), 1);
}

} // namespace
