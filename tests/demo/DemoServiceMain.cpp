// Serves a realistic Google Reader account on 127.0.0.1 for `make demo`, with the web behind its
// items (article pages, pictures, icons and photos), and signs it in for the Quillfeed that runs in
// the same (temporary) home: the account entry is configured with pictures and full text always
// downloaded, its store marked valid, and the Google web pages pointed at this server, so the
// application starts straight into a sync. QUILLFEED_DEMO_THEME=black starts it in the dark theme.
// Prints the service's base URL on the first line of its output, then serves until it is stopped
// or its standard input ends (the script that started it has gone).
#include "appearance/theme/GRThemeManager.h"
#include "net/Endpoints.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "support/FakeGoogleReader.h"
#include "support/ReaderAccountSeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

// Download settings: 2 is "Always".
constexpr int AlwaysDownload = 2;

// The photos of people are asked of the Google web site; here that is this server.
bool pointGoogleWebAt(const QString &baseUrl)
{
    const QString config = foundation::StandardPaths::configPath();
    return QDir().mkpath(config)
        && foundation::PropertyList::writeFile(QVariantMap{{Endpoints::Google, baseUrl}},
                                               QDir(config).filePath(QStringLiteral("endpoints.plist")),
                                               foundation::PropertyList::Format::Xml);
}

// Ends the service when its standard input ends, so that it never outlives the script that reads it.
void quitAtEndOfInput(QCoreApplication &app)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [input, &app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input->setEnabled(false);
            app.quit();
        }
    });
}

bool signIn(const QString &email, const QString &password)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    if (!configuration->containsAccountByEmail(email))
        configuration->addAccount({{"AccountEmail", email}, {"AccountPassword", password}});
    configuration->setCurrentAccountEmail(email);
    configuration->setDownloadImages(AlwaysDownload);
    configuration->setDownloadFullPost(AlwaysDownload);
    configuration->setThemeStyle(qEnvironmentVariable("QUILLFEED_DEMO_THEME") == QLatin1String("black") ? GRThemeManager::BlackStyle
                                                                                         : GRThemeManager::DefaultStyle);
    configuration->synchronize();
    GRAccount *account = GRAccount::reloadCurrentAccount();
    if (!account)
        return false;
    account->setIsValid(true);
    GRCoreData::safeSave(account->context());
    GRCoreData::closeDataBase();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    testsupport::FakeGoogleReader reader;
    ReaderAccountSeed seed(reader);
    if (!pointGoogleWebAt(reader.server().baseUrl())) {
        std::fprintf(stderr, "quillfeed-demo-service: the demo's endpoints cannot be written\n");
        return 1;
    }
    if (!signIn(testsupport::FakeGoogleReader::DefaultEmail, testsupport::FakeGoogleReader::DefaultPassword)) {
        std::fprintf(stderr, "quillfeed-demo-service: the demo account's store cannot be opened\n");
        return 1;
    }
    quitAtEndOfInput(app);
    std::printf("%s\n", qPrintable(reader.server().baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
