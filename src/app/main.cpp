#include "application/GRApplicationMain.h"
#include "net/Endpoints.h"
#include "platform/system/Application.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "sharing/GRSharingServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace {

// Gives the application delegate a last chance to save; the process then ends as usual.
[[noreturn]] void uncaughtExceptionHandler()
{
    if (sys::ApplicationDelegate *delegate = sys::Application::sharedApplication().delegate())
        delegate->terminateWithException(std::current_exception());
    std::abort();
}

// Reads the command line; false when it names an unusable value (the error is printed).
bool applyCommandLine(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillfeed, a reader for Google Reader API services."));
    parser.addHelpOption();
    const QCommandLineOption serviceUrl(
        QStringLiteral("service-url"),
        QStringLiteral("Base URL of the Google Reader API service and its sign-in, for example "
                       "http://127.0.0.1:8080/api/greader.php."),
        QStringLiteral("url"));
    parser.addOption(serviceUrl);
    parser.process(app);

    if (parser.isSet(serviceUrl)
        && !Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, parser.value(serviceUrl))) {
        std::fprintf(stderr, "quillfeed: --service-url needs an http or https URL, not \"%s\"\n",
                     qPrintable(parser.value(serviceUrl)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    std::set_terminate(uncaughtExceptionHandler);
    // The web engine's sandbox refuses to start as root; there it runs without it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The item pages' own scheme and the services' callback schemes must be known to the web
    // engine before anything of it exists.
    ui::WebDocumentScheme::registerScheme();
    GRSharingServices::registerWebSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));
    if (!applyCommandLine(app))
        return 2;
    return GRApplicationMain::run();
}
