/*
 * An account is added to the configuration only when absent, then made current and reloaded.
 * Closing clears the current email, reloads, then closes the database. Removal goes through
 * GRAccount::removeAccount.
 */
#include "BenchAccount.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"

namespace benchaccount {

GRAccount *open(const QString &email)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    if (!configuration->containsAccountByEmail(email))
        configuration->addAccount({{"AccountEmail", email}, {"AccountPassword", Password}});
    configuration->setCurrentAccountEmail(email);
    return GRAccount::reloadCurrentAccount();
}

void close()
{
    GRConfiguration::sharedInstance()->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
}

void removeFiles(const QString &email)
{
    GRAccount::removeAccount(email);
}

} // namespace benchaccount
