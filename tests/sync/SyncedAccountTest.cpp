/*
 * Gives each test a new fake service, points the Reader endpoint at it, then adds and opens the
 * account. TearDown closes the account, removes it, deletes the documents folder so the next test
 * starts on an empty store, and drops the service last.
 */
#include "SyncedAccountTest.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"

#include <QDir>

void SyncedAccountTest::SetUp()
{
    reader = std::make_unique<testsupport::FakeGoogleReader>();
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader->server().baseUrl());
    GRConfiguration::sharedInstance()->addAccount(
        {{"AccountEmail", QString(Email)}, {"AccountPassword", testsupport::FakeGoogleReader::DefaultPassword}});
    openAccount();
}

void SyncedAccountTest::TearDown()
{
    // The store is closed before its folder is deleted below.
    closeAccount();
    GRConfiguration::sharedInstance()->removeAccountByEmail(Email);
    QDir(foundation::StandardPaths::documentsPath()).removeRecursively();
    reader.reset();
}

void SyncedAccountTest::closeAccount()
{
    // Clearing the current email and reloading ends the current account.
    GRConfiguration::sharedInstance()->setCurrentAccountEmail({});
    GRAccount::reloadCurrentAccount();
    GRCoreData::closeDataBase();
    account = nullptr;
}

void SyncedAccountTest::openAccount()
{
    GRConfiguration::sharedInstance()->setCurrentAccountEmail(Email);
    account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
}

GRTag *SyncedAccountTest::tag(const QString &id) const
{
    return account->getTagById(id);
}

QStringList SyncedAccountTest::ids(const QSet<GRTag *> &tags)
{
    QStringList list;
    for (const GRTag *tag : tags)
        list.append(tag->id());
    // The list is sorted so comparisons do not depend on set order.
    list.sort();
    return list;
}
