// Serves a realistic Google Reader account on 127.0.0.1 for `make demo` and signs it in for the
// Quillfeed that runs in the same (temporary) home: the account entry is configured and its store
// marked valid, so the application starts straight into a sync. QUILLFEED_DEMO_THEME=black starts
// it in the dark theme. Prints the service's base URL on the first line of its output, then serves
// until it is stopped.
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "support/FakeGoogleReader.h"
#include "support/ReaderAccountSeed.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

bool signIn(const QString &email, const QString &password)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    if (!configuration->containsAccountByEmail(email))
        configuration->addAccount({{"AccountEmail", email}, {"AccountPassword", password}});
    configuration->setCurrentAccountEmail(email);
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
    if (!signIn(testsupport::FakeGoogleReader::DefaultEmail, testsupport::FakeGoogleReader::DefaultPassword)) {
        std::fprintf(stderr, "quillfeed-demo-service: the demo account's store cannot be opened\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(reader.server().baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
