#include "application/GRApplicationMain.h"

#include "application/GRQuitKey.h"
#include "application/GRRunningCopy.h"
#include "application/GRiPadAppDelegate.h"
#include "mainscreen/GRErrorAlertScreenPresenter.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/system/Application.h"
#include "platform/system/QuitSignals.h"
#include "platform/ui/views/Window.h"
#include "reader/GRErrorManager.h"

#include <QApplication>
#include <cstdio>

namespace {

// The window, its delegate and the event loop; everything made here is gone when it returns.
int runSession(GRRunningCopy &runningCopy)
{
    // A logout, Ctrl+C or a closed terminal quits as the quit key does, through the terminate path.
    sys::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &sys::QuitSignals::quitRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);

    GRErrorAlertScreenPresenter alertPresenter;
    GRErrorManager::sharedInstance().setAlertPresenter(&alertPresenter);

    // The window stands in for the tablet's screen: 1024×768 less the 20-point status bar.
    ui::Window window;
    GRiPadAppDelegate appDelegate(&window);
    runningCopy.setActivationHandler([&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    // Quitting as a desktop program does. Ctrl+Q by name: the platform's standard quit key is
    // empty under some keyboard schemes.
    GRQuitKey quitKey;
    sys::Application &application = sys::Application::sharedApplication();
    application.setDelegate(&appDelegate);
    application.finishLaunching();
    const int status = QApplication::exec();
    application.setDelegate(nullptr);
    GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    runningCopy.setActivationHandler({});
    return status;
}

} // namespace

int GRApplicationMain::run()
{
    GRRunningCopy runningCopy(foundation::StandardPaths::configPath());
    switch (runningCopy.claim()) {
    case GRRunningCopy::Claim::Claimed:
        break;
    case GRRunningCopy::Claim::HandedOver:
        return 0;
    case GRRunningCopy::Claim::OtherCopySilent:
        std::fprintf(stderr, "%s\n", qPrintable(runningCopy.refusal()));
        return 1;
    }

    const int status = runSession(runningCopy);
    // What the session saved, as it ended too, is on disk before anyone may read it.
    foundation::SerialFileWriter::sharedInstance().flush();
    // Settings objects that live as long as the process still write as they go.
    runningCopy.holdUntilExit();
    return status;
}
