#include "mainscreen/GRSlideSplitViewController.h"
#include "platform/system/Application.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <cstdlib>
#include <exception>

namespace {

// Gives the application delegate a last chance to save; the process then ends as usual.
[[noreturn]] void uncaughtExceptionHandler()
{
    if (sys::ApplicationDelegate *delegate = sys::Application::sharedApplication().delegate())
        delegate->terminateWithException(std::current_exception());
    std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    std::set_terminate(uncaughtExceptionHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    // The window stands in for the tablet's screen: 1024×768 less the 20-point status bar.
    ui::Window window;
    auto *splitVC = new GRSlideSplitViewController(&window);
    window.setRootViewController(splitVC);
    window.show();
    sys::Application::sharedApplication().finishLaunching();
    return app.exec();
}
