// Quitting with an account open, in a process of its own: the application's real run ends with
// status 0, no crash on the way out, and what was changed is in the store the next start opens.
#include "AppDelegateTest.h"

#include "application/GRApplicationMain.h"
#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/system/Application.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRCoreData.h"
#include "support/ChildTestProcess.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

// The desktop ways out: the quit key and closing the window. Each ends through the terminate
// path, which says so on the output.
constexpr const char *WillTerminate = "will terminate";

// The key goes to the window the user works in.
void pressCtrlQIn(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        std::_Exit(6);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
}

void quitLikeADesktopUser(const std::function<void(ui::Window *)> &quit)
{
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, qEnvironmentVariable(ServiceVariable));
    Endpoints::sharedInstance().setBaseURL(Endpoints::Analytics, QStringLiteral("http://127.0.0.1:1"));
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(sys::Application::kWillTerminateNotification), nullptr, [](const foundation::Notification &) {
            std::printf("%s\n", WillTerminate);
            std::fflush(stdout);
        });
    QTimer::singleShot(0, [quit] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ui::Window *>(widget); window && window->isVisible())
                return quit(window);
        std::_Exit(4);
    });
    // A quit that does not happen fails the parent, not by hanging here.
    QTimer::singleShot(20000, [] { std::_Exit(5); });
    EXPECT_EQ(GRApplicationMain::run(), 0);
}

TEST(QuitChild, CtrlQ)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    quitLikeADesktopUser([](ui::Window *window) { pressCtrlQIn(window); });
}

TEST(QuitChild, CtrlQOverAnAlert)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    quitLikeADesktopUser([](ui::Window *) {
        // An alert holds the window: the key goes to the alert.
        auto *alert = new ui::AlertView(QStringLiteral("An alert"), QString(), nullptr, QStringLiteral("OK"), {});
        alert->show();
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            std::_Exit(7);
        pressCtrlQIn(box);
    });
}

TEST(QuitChild, ClosingTheWindow)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    quitLikeADesktopUser([](ui::Window *window) { window->close(); });
}

using QuitProcessTest = AppDelegateTest;

TEST_F(QuitProcessTest, CtrlQAndClosingTheWindowEndThroughTheTerminatePathWithStatusZero)
{
    configureAccount();
    GRConfiguration::sharedInstance()->synchronize();
    GRCoreData::closeDataBase();
    for (const char *way : {"QuitChild.CtrlQ", "QuitChild.CtrlQOverAnAlert", "QuitChild.ClosingTheWindow"}) {
        SCOPED_TRACE(way);
        const ChildTestProcess::Result child = ChildTestProcess::run(way, {{ServiceVariable, reader->server().baseUrl()}});
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(WillTerminate)) << child.output.toStdString();
    }
}

TEST_F(QuitProcessTest, QuittingWithTheAccountOpenEndsCleanlyWithEverythingSaved)
{
    configureAccount();
    GRConfiguration::sharedInstance()->synchronize();
    GRCoreData::closeDataBase(); // the child opens the store alone

    const ChildTestProcess::Result child =
        ChildTestProcess::run("QuitChild.ChangesTheAccountThenQuits", {{ServiceVariable, reader->server().baseUrl()}});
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
