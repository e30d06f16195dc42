#pragma once

#include "core/GRConfiguration.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"

#include <QDir>

namespace testsupport {

// The account a test works with, made current on a fresh store. Header-only, so that the shared
// test library needs no reader code.
inline GRAccount *openTestAccount(const QString &email, const QString &password)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->addAccount({{"AccountEmail", email}, {"AccountPassword", password}});
    configuration->setCurrentAccountEmail(email);
    return GRAccount::reloadCurrentAccount();
}

// Closes the current account and its store, then removes the account and its files, so the next
// test starts with none.
inline void removeTestAccount(const QString &email)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    configuration->removeAccountByEmail(email);
    QDir(foundation::StandardPaths::documentsPath()).removeRecursively();
}

} // namespace testsupport
