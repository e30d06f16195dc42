#include "application/GRApplicationMain.h"

#include "application/GRiPadAppDelegate.h"
#include "mainscreen/GRErrorAlertScreenPresenter.h"
#include "platform/system/Application.h"
#include "platform/ui/views/Window.h"
#include "reader/GRErrorManager.h"

#include <QApplication>

int GRApplicationMain::run()
{
    GRErrorAlertScreenPresenter alertPresenter;
    GRErrorManager::sharedInstance().setAlertPresenter(&alertPresenter);

    // The window stands in for the tablet's screen: 1024×768 less the 20-point status bar.
    ui::Window window;
    GRiPadAppDelegate appDelegate(&window);
    sys::Application &application = sys::Application::sharedApplication();
    application.setDelegate(&appDelegate);
    application.finishLaunching();
    const int status = QApplication::exec();
    application.setDelegate(nullptr);
    GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    return status;
}
