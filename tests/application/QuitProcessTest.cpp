// Quitting with an account open, in a process of its own: the application's real run ends with
// status 0, no crash on the way out, and what was changed is in the store the next start opens.
#include "AppDelegateTest.h"

#include "application/GRApplicationMain.h"
#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRCoreData.h"
#include "support/ChildTestProcess.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

using testsupport::ChildTestProcess;

// The child talks to its parent's service.
constexpr const char *ServiceVariable = "QUILLFEED_PARENT_SERVICE";

TEST(QuitChild, ChangesTheAccountThenQuits)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, qEnvironmentVariable(ServiceVariable));
    // Usage reports go nowhere: a closed local port.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Analytics, QStringLiteral("http://127.0.0.1:1"));

    // Once the loop runs, the launch has opened the account and started its sign-in.
    QTimer::singleShot(0, [] {
        GRAccount *account = GRAccount::currentAccount();
        if (!account || account->status() != GRAccount::SigningIn)
            std::exit(3);
        account->suspendOperations(); // the edit waits, unsent, for a token
        auto edit = GROperation::create();
        edit->setForMarkAsStarred("tag:google.com,2005:reader/item/01");
        account->addOperatoin(edit);
        account->setShowUpdated(true);
        QCoreApplication::quit();
    });
    EXPECT_EQ(GRApplicationMain::run(), 0);
}

using QuitProcessTest = AppDelegateTest;

TEST_F(QuitProcessTest, QuittingWithTheAccountOpenEndsCleanlyWithEverythingSaved)
{
    configureAccount();
    GRConfiguration::sharedInstance()->synchronize();
    GRCoreData::closeDataBase(); // the child opens the store alone

    const ChildTestProcess::Result child =
        ChildTestProcess::run("QuitChild.*", {{ServiceVariable, reader->server().baseUrl()}});
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
    store::Context *stored = onDisk.managedObjectContext();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(GRCoreData::countForObjectsInContext(stored, "Account", store::Predicate::equals("showUpdated", true)), 1u);
    EXPECT_EQ(GRCoreData::countForObjectsInContext(stored, "RetryOperation"), 1u);
}

} // namespace
