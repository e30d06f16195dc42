// Quitting with an account open, in a process of its own: the application's real run ends with
// status 0, no crash on the way out, and what was changed is in the store the next start opens.
#include "AppDelegateTest.h"

#include "application/GRApplicationMain.h"
#include "application/GRRunningCopy.h"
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
#include "platform/foundation/StandardPaths.h"
#include "support/ChildTestProcess.h"
#include "support/DiskWrites.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>
#include <csignal>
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
constexpr const char *LaunchesAsk = "a launch would ask this copy";
constexpr const char *LaunchesWait = "a launch would wait for the profile";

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
            // A launch now must wait for the profile, not ask a copy that will never answer.
            QLocalSocket launch;
            launch.connectToServer(foundation::StandardPaths::configPath() + QStringLiteral("/running.socket"));
            std::printf("%s\n", launch.waitForConnected(1000) ? LaunchesAsk : LaunchesWait);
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

// A desktop logout, Ctrl+C in the terminal, or the terminal closed: the signal the parent names.
constexpr const char *SignalVariable = "QUILLFEED_QUIT_SIGNAL";

TEST(QuitChild, Signal)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    quitLikeADesktopUser([](ui::Window *) { std::raise(qEnvironmentVariableIntValue(SignalVariable)); });
}

// Says, for every file it writes, whether the profile was still this copy's at that moment.
void reportWrite(const char *path)
{
    static const QString lock = foundation::StandardPaths::configPath() + QStringLiteral("/running.lock");
    std::printf("wrote %s, profile %s\n", path, QFileInfo::exists(lock) ? "held" : "free");
    std::fflush(stdout);
}

TEST(QuitChild, ReportsItsWritesAsItQuits)
{
    if (!ChildTestProcess::enterParentFolders())
        GTEST_SKIP() << "run by QuitProcessTest";
    testsupport::DiskWrites::setRenameWatcher(reportWrite);
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, qEnvironmentVariable(ServiceVariable));
    Endpoints::sharedInstance().setBaseURL(Endpoints::Analytics, QStringLiteral("http://127.0.0.1:1"));
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    EXPECT_EQ(GRApplicationMain::run(), 0);
    std::printf("session over\n");
    std::fflush(stdout);
    // The process now ends as usual: the account's settings, destroyed at exit, are saved again.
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
        EXPECT_TRUE(child.output.contains(LaunchesWait)) << child.output.toStdString();
    }
}

TEST_F(QuitProcessTest, TheQuitSignalsEndThroughTheTerminatePathWithStatusZero)
{
    configureAccount();
    GRConfiguration::sharedInstance()->synchronize();
    GRCoreData::closeDataBase();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const ChildTestProcess::Result child = ChildTestProcess::run(
            "QuitChild.Signal", {{ServiceVariable, reader->server().baseUrl()}, {SignalVariable, QString::number(signal)}});
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(WillTerminate)) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(LaunchesWait)) << child.output.toStdString();
    }
}

TEST_F(QuitProcessTest, AQuittingCopyHoldsTheProfileUntilItsLastWrite)
{
    configureAccount();
    GRConfiguration::sharedInstance()->synchronize();
    GRCoreData::closeDataBase();
    const ChildTestProcess::Result child =
        ChildTestProcess::run("QuitChild.ReportsItsWritesAsItQuits", {{ServiceVariable, reader->server().baseUrl()}});
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    const QByteArray afterSession = child.output.mid(child.output.indexOf("session over"));
    ASSERT_TRUE(afterSession.contains(".setting, profile")) << "the account's settings are written as the process ends: "
                                                            << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("profile free")) << child.output.toStdString();

    // Nothing is left that a launch on another machine sharing this home would have to wait for.
    const QString lock = foundation::StandardPaths::configPath() + QStringLiteral("/running.lock");
    EXPECT_FALSE(QFileInfo::exists(lock));
    if (QFile file(lock); file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("4242\nquillfeed\nanother-machine\n");
    GRRunningCopy next(foundation::StandardPaths::configPath(), std::chrono::milliseconds(0));
    EXPECT_EQ(next.claim(), GRRunningCopy::Claim::Claimed) << "the profile is free once the process ended";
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
